#pragma once

#include "app/scenecontroller/SceneController.h"
#include "domain/ApplicationContext.h"
#include "download/DownloadRunFakes.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "support/FakeServerTest.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace apptest {

// The fake update server as the API host (both hosts), an empty error log, the program's facade on
// a stand-in network state and the scene controller on the facade, in the region "CA" with its
// GUID.
class FacadeServerTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mDir.isValid());
        useAsEveryApiServer();
        QFile::remove(QString::fromStdString(ErrorLogRepository::errorLogPath()));
        mNetwork = std::make_unique<downloadtest::FakeNetwork>(mDir.path().toStdString() + "/net");
        mFacade = HPlatformInterface::create();
        ApplicationContext::getInstance()->setRegion("CA");
        ApplicationContext::getInstance()->addGUID("CA", "CA240101000000zz");
        mScenes.setPlatform(mFacade.get());
    }
    void TearDown() override
    {
        mScenes.setPlatform(nullptr);
        if (mFacade) mFacade->release();
        mFacade.reset();
        mNetwork.reset();
    }

    QTemporaryDir mDir;
    std::unique_ptr<downloadtest::FakeNetwork> mNetwork;
    std::unique_ptr<HPlatformInterface> mFacade;
    SceneController& mScenes = *SceneController::getInstance();
};

} // namespace apptest
