#pragma once

#include "AppTestSupport.h"
#include "app/scenecontroller/SceneController.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "support/Eventually.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace apptest {

// The scene controller on a facade of its own, in region US with brand LM and English, the
// region's file loaded and the mode-2 test key in place.
class AccountScreensFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testsupport::useMode2TestKey();
        sFacade = HPlatformInterface::create().release();
        sFacade->setVtlINI(inihelper::KEY_REGION, "US", inihelper::SECTION_COMMON);
        ApplicationContext::getInstance()->setRegion("US");
        sFacade->initSystem();
    }
    static void TearDownTestSuite()
    {
        sFacade->release();
        delete sFacade;
        sFacade = nullptr;
    }
    void SetUp() override
    {
        scenes.setPlatform(sFacade);
        scenes.setRegionType(Region(std::string("US")));
        scenes.setBrandNumber(0);
        scenes.setCurrentLanguage("en_US");
        ApplicationContext::getInstance()->setRegion("US");
    }
    void TearDown() override { scenes.setPlatform(nullptr); }

    static std::string common(inihelper::eKeyOfINI key)
    {
        std::string value;
        sFacade->getVtlINI(key, value, inihelper::SECTION_COMMON);
        return value;
    }
    static std::string regional(inihelper::eKeyOfINI key, inihelper::eSection section)
    {
        std::string value;
        sFacade->getVtlINIRegion(key, value, section);
        return value;
    }
    // Waits for `line` in the error log: its writes are made on the log's thread.
    static bool errorLogHas(std::string const& line)
    {
        return testsupport::eventually([&] { return errorLog().find(line) != std::string::npos; });
    }

    SceneController& scenes = *SceneController::getInstance();
    static inline HPlatformInterface* sFacade = nullptr;
};

} // namespace apptest
