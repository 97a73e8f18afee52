// A QML document sees the scene controller as the context object "SceneController": it reads
// its properties, calls its operations with and without their default arguments and hears its
// signals.
#include "app/scenecontroller/SceneController.h"
#include "support/LogReader.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The three properties are bindings, so they follow the controller's change signals. The two
// Connections listen to the same signal with separate counters, which shows whether each receiver
// is reached.
const char kDocument[] = R"(
import QtQuick 2.15

Item {
    id: page
    property bool downloadSW: SceneController.nDownloadSW
    property int deletingStatus: SceneController.nTempFileDeletingStatus
    property string loaderUrl: SceneController.qsSceneQmlUrl
    property int firstHeard: 0
    property int secondHeard: 0

    Connections {
        target: SceneController
        function onVehicleTextFieldOff() { page.firstHeard++ }
    }
    Connections {
        target: SceneController
        function onVehicleTextFieldOff() { page.secondHeard++ }
    }

    function closeWithDefaults() { SceneController.sendFinishComplete() }
    function raiseTextFieldOff() { SceneController.vehicleTextFieldOff() }
    function scenarioFlags() {
        SceneController.setTrueScenarioStarted()
        var started = SceneController.isScenarioStarted()
        SceneController.setQtTimeStart()
        return started && SceneController.getQtTimeElapsed() === 0
    }
}
)";

class SceneControllerQml : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context property has to be set before create(), which evaluates the bindings that
        // name SceneController.
        mEngine.rootContext()->setContextProperty("SceneController", SceneController::getInstance());
        QQmlComponent component(&mEngine);
        component.setData(kDocument, QUrl("qrc:/test/Page.qml"));
        mPage.reset(component.create());
        ASSERT_TRUE(mPage) << component.errorString().toStdString();
    }

    // QML functions without declared types return a QVariant to C++, so the return argument must
    // be exactly that type, also for functions that return nothing.
    QVariant call(const char* function)
    {
        QVariant result;
        EXPECT_TRUE(QMetaObject::invokeMethod(mPage.get(), function, Q_RETURN_ARG(QVariant, result)));
        return result;
    }

    // The engine is declared before the page, so the page is destroyed first, while its engine
    // still exists.
    QQmlEngine mEngine;
    std::unique_ptr<QObject> mPage;
};

TEST_F(SceneControllerQml, ReadsPropertiesAndFollowsTheirChanges)
{
    // These are values the controller holds before this test changes anything, so an earlier test
    // in the same process must not alter them.
    EXPECT_TRUE(mPage->property("downloadSW").toBool());
    EXPECT_EQ(mPage->property("deletingStatus").toInt(), -1);

    SceneController::getInstance()->setSceneQmlUrl("qrc:/qml/Next.qml");
    // No event loop runs in between: the binding has to be updated during the setter call.
    EXPECT_EQ(mPage->property("loaderUrl").toString(), "qrc:/qml/Next.qml");
}

TEST_F(SceneControllerQml, CallsAnOperationWithItsDefaultArgument)
{
    testsupport::clearLog();
    call("closeWithDefaults");
    // The document passes no argument; the 0 in the log is the default filled in by the call.
    EXPECT_NE(testsupport::readLog().find("SceneController::sendFinishComplete: 0\n"), std::string::npos);
    EXPECT_TRUE(call("scenarioFlags").toBool());
}

TEST_F(SceneControllerQml, ASignalRaisedByAScreenReachesEveryConnectedPage)
{
    call("raiseTextFieldOff");
    // SetUp() builds a new page for each test, so the counters start at 0 and 1 means exactly one
    // delivery.
    EXPECT_EQ(mPage->property("firstHeard").toInt(), 1);
    EXPECT_EQ(mPage->property("secondHeard").toInt(), 1);
}

} // namespace
