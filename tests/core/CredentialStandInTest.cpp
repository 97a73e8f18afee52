// Saved passwords against a Secret Service stand-in on a D-Bus session of the test's own
// (tests/support/with-secret-standin.sh): one that never answers, one that refuses every call.
// Neither holds the caller up, the store is asked no more once it failed, and the user is told once.
#include "IniTestSupport.h"
#include "core/ini/CredentialStore.h"
#include "support/Eventually.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace inihelper;
using namespace std::chrono_literals;

namespace {

class CredentialStandInTest : public initest::IniTest {
protected:
    void SetUp() override
    {
        IniTest::SetUp();
        store().setAnswerLimit(3s);
        store().setUnsavedHandler([this] { ++mTold; });
    }
    void TearDown() override { store().setUnsavedHandler({}); }
    static CredentialStore& store() { return CredentialStore::getInstance(); }
    // How many calls the stand-in has had.
    static size_t calls()
    {
        const std::string text = testsupport::readFile(std::getenv("VTL_STANDIN_CALLS"));
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    // Saves passwords as a sign-in does; how long the calls held this thread. A store that held its
    // caller would take the whole answer limit.
    static std::chrono::steady_clock::duration saveTwice(const std::string& password)
    {
        const auto start = std::chrono::steady_clock::now();
        INI ini(REGION_US);
        ini.setValue(KEY_SAVED_PASSWORD, password, SECTION_LM, true);
        ini.setValue(KEY_DEEP_LINK, "com.tev.update.vtl://password=" + password, SECTION_LM, true);
        return std::chrono::steady_clock::now() - start;
    }
    void expectAskedNoMore()
    {
        ASSERT_TRUE(testsupport::eventually([&] { return mTold > 0; }, 20s));
        const size_t asked = calls();
        EXPECT_GT(asked, 0u) << "the stand-in was asked";
        EXPECT_LT(saveTwice("second"), 1s);
        INI again(REGION_EU);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(calls(), asked) << "a store that failed is not asked again";
        EXPECT_EQ(mTold, 1) << "the user is told once";
        EXPECT_EQ(testsupport::readFile(dataPath("vtl_US.ini")).find("second"), std::string::npos);
    }

    std::atomic<int> mTold{0};
};

TEST_F(CredentialStandInTest, SilentStoreNeverHoldsTheCallerUp)
{
    EXPECT_LT(saveTwice("first"), 1s);
    expectAskedNoMore();
    EXPECT_TRUE(contains(testsupport::readLog(), "[INI][CREDENTIAL][WARNING] credential store does not answer"));
}

TEST_F(CredentialStandInTest, RefusingStoreIsNotAskedAgain)
{
    EXPECT_LT(saveTwice("first"), 1s);
    expectAskedNoMore();
    EXPECT_TRUE(contains(testsupport::readLog(), "[INI][CREDENTIAL][WARNING] credential store error"));
}

} // namespace
