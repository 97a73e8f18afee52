// The vehicle list page's OK: the selected vehicle's package descriptor from the fake update
// server, or the error record and page when there is no network or the server refuses it.
#include "AppTestSupport.h"
#include "FacadeServerTest.h"
#include "support/Eventually.h"

#include "app/scenecontroller/SceneController.h"
#include "domain/ApplicationContext.h"
#include "domain/SceneIds.h"
#include "download/DownloadRunFakes.h"
#include "platform/HPlatformInterface.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "support/FakeServerTest.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

using apptest::errorLog;
using testsupport::eventually;

// Presses OK through sendSelectVehicleInfo() and compares its return value, the scene reached, the
// requests the fake server counted and the error log. The fixture stores one vehicle, DL1, as both
// list and selection; the tests then script the server's descriptor or take the network away
// before the call. Error records are awaited through eventually(), with count() telling how many
// times a record's opening occurs in the log text.
size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

class SelectVehicleInfoTest : public apptest::FacadeServerTest {
protected:
    void SetUp() override
    {
        FacadeServerTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so without this
        // check the vehicle would be set on an unfinished fixture.
        if (HasFatalFailure()) return;
        const VehicleInfo vehicle = downloadtest::packageVehicle("DL1");
        mScenes.setVehicleInfoListLastMode({vehicle}, vehicle);
    }
};

TEST_F(SelectVehicleInfoTest, LoadsTheSelectedVehiclesDescriptor)
{
    sServer->setDescriptor({{"code", "DL1"}});
    EXPECT_TRUE(mScenes.sendSelectVehicleInfo());
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL1"), 1u);
    EXPECT_EQ(mScenes.getSceneID(), SCENE_VEHICLE_SELECT);
    EXPECT_EQ(errorLog(), "");
}

TEST_F(SelectVehicleInfoTest, WithoutNetworkRecordsE1AndShowsTheNetworkPageOnce)
{
    mNetwork->setOnline(false);
    // Created after the fixture's set-up, so only scene changes caused by the two presses are
    // counted.
    QSignalSpy scenes(&mScenes, &SceneController::sceneIdChanged);
    EXPECT_FALSE(mScenes.sendSelectVehicleInfo());
    // The second press fails and is recorded again, but the error page is already the current
    // scene, hence two records and one scene change.
    EXPECT_FALSE(mScenes.sendSelectVehicleInfo());
    EXPECT_EQ(mScenes.getSceneID(), SCENE_NETWORK_VEHICLE_ERROR);
    EXPECT_EQ(scenes.count(), 1);
    EXPECT_EQ(sServer->requestCount("/api/v3/car/download/DL1"), 0u);
    ASSERT_TRUE(eventually([] { return count(errorLog(), "[E:1,") == 2; })) << errorLog();
    // The closing bracket is part of the check: this record ends after ED:1000, while a refusal's
    // goes on with downloadCode.
    EXPECT_NE(errorLog().find("PS:1,ED:1000]"), std::string::npos) << errorLog();
}

struct RefusalCase {
    const char* name;
    nlohmann::json script;
    int scene;
};

class SelectVehicleRefusalTest : public SelectVehicleInfoTest,
                                 public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SelectVehicleRefusalTest, RecordsE2AndShowsThePageOfTheCode)
{
    nlohmann::json script = GetParam().script;
    // Each case holds only what spoils the answer; the code is added here and must be that of the
    // fixture's vehicle.
    script["code"] = "DL1";
    sServer->setDescriptor(script);
    EXPECT_FALSE(mScenes.sendSelectVehicleInfo());
    EXPECT_EQ(mScenes.getSceneID(), GetParam().scene);
    ASSERT_TRUE(eventually([] { return count(errorLog(), "[E:2,") == 1; })) << errorLog();
    EXPECT_NE(errorLog().find("PS:1,ED:1000,downloadCode:DL1]"), std::string::npos) << errorLog();
}

// The last argument names each case, as in RecordsE2AndShowsThePageOfTheCode/Refused, so the names
// must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(Codes, SelectVehicleRefusalTest,
                         ::testing::Values(RefusalCase{"SystemFailure", {{"respCode", "9001"}}, SCENE_LOGIN_SYSTEM_ERROR},
                                           RefusalCase{"Unreadable", {{"raw", "not a descriptor"}},
                                                       SCENE_UPDATE_NETWORK_ERROR},
                                           RefusalCase{"Refused", {{"respCode", "9003"}}, SCENE_INF_DOWNLOAD_ERROR}),
                         [](const ::testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

} // namespace
