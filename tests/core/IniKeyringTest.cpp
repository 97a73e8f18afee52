// Saved passwords against a real Secret Service (gnome-keyring in a D-Bus session of the test's own).
#include "IniTestSupport.h"
#include "core/ini/CredentialStore.h"

#include <thread>

using namespace inihelper;

namespace {

using Status = CredentialStore::Status;

class IniKeyringTest : public initest::IniTest {
protected:
    static CredentialStore& store() { return CredentialStore::getInstance(); }
};

TEST_F(IniKeyringTest, PasswordsRoundTripThroughTheStoreAndNeverReachTheFile)
{
    const std::string password = "p\xc3\xa4ss w=rd\n2";
    {
        INI ini(REGION_US);
        ini.setValue(KEY_SAVED_PASSWORD, password, SECTION_LM, false);
        ini.setValue(KEY_DEALER_SAVED_PASSWORD, "dealer", SECTION_CV, true);
    }
    EXPECT_EQ(testsupport::readFile(dataPath("vtl_US.ini")), fixture("vtl_region_fresh.ini"));
    EXPECT_EQ(store().read("vtl_US.ini/LM/SavedPassword").value, password);
    EXPECT_EQ(store().read("vtl_US.ini/CV/DealerSavedPassword").value, "dealer");

    INI reread(REGION_US);
    EXPECT_EQ(reread.getValue(KEY_SAVED_PASSWORD, SECTION_LM), password);
    EXPECT_EQ(reread.getValue(KEY_DEALER_SAVED_PASSWORD, SECTION_CV), "dealer");
    EXPECT_EQ(reread.getValue(KEY_SAVED_PASSWORD, SECTION_TV), "");
    // Another store file has entries of its own.
    EXPECT_EQ(INI(REGION_EU).getValue(KEY_SAVED_PASSWORD, SECTION_LM), "");
    EXPECT_FALSE(contains(testsupport::readLog(), "dealer"));
}

// A deeplink carries the account's e-mail and password: it is kept where saved passwords are.
TEST_F(IniKeyringTest, TheDeeplinkLivesInTheStoreNotInTheFile)
{
    const std::string link = "com.tev.update.vtl://email=m@x&password=Pw-Secret-42";
    INI().setValue(KEY_DEEP_LINK, link, SECTION_COMMON, true);
    EXPECT_TRUE(contains(testsupport::readFile(dataPath("vtl.ini")), "\nDeepLink=\n"));
    EXPECT_FALSE(contains(testsupport::readFile(dataPath("vtl.ini")), "Pw-Secret-42"));
    EXPECT_EQ(store().read("vtl.ini/common/DeepLink").value, link);
    EXPECT_EQ(INI().getValue(KEY_DEEP_LINK, SECTION_COMMON), link);
    EXPECT_FALSE(contains(testsupport::readLog(), "Pw-Secret-42"));
}

TEST_F(IniKeyringTest, ClearedPasswordLeavesTheStore)
{
    INI ini;
    ini.setValue(KEY_SAVED_PASSWORD, "pw", SECTION_COMMON, true);
    ASSERT_EQ(store().read("vtl.ini/common/SavedPassword").value, "pw");
    ini.setValue(KEY_SAVED_PASSWORD, "", SECTION_COMMON, true);
    EXPECT_EQ(store().read("vtl.ini/common/SavedPassword").status, Status::NotFound);
    EXPECT_EQ(INI().getValue(KEY_SAVED_PASSWORD, SECTION_COMMON), "");
}

TEST_F(IniKeyringTest, OldPasswordInTheFileMovesToTheStore)
{
    testsupport::writeFile(dataPath("vtl.ini"), "[TV]\nSavedPassword=b2xkIHB3\n");
    INI().submit();
    EXPECT_TRUE(
        contains(testsupport::readFile(dataPath("vtl.ini")), "SavedID=\nSavedPassword=\nisAllowToGuide=\n[common]"));
    EXPECT_FALSE(contains(testsupport::readFile(dataPath("vtl.ini")), "b2xkIHB3"));
    EXPECT_EQ(store().read("vtl.ini/TV/SavedPassword").value, "old pw");
    EXPECT_EQ(INI().getValue(KEY_SAVED_PASSWORD, SECTION_TV), "old pw");
}

// A store made afresh (its file was deleted) does not bring back an old password.
TEST_F(IniKeyringTest, FreshStoreDropsStaleEntries)
{
    ASSERT_EQ(store().write("vtl_JP.ini/LM/SavedPassword", "stale"), Status::Ok);
    INI ini(REGION_JP);
    EXPECT_EQ(ini.getValue(KEY_SAVED_PASSWORD, SECTION_LM), "");
    EXPECT_EQ(store().read("vtl_JP.ini/LM/SavedPassword").status, Status::NotFound);
}

TEST_F(IniKeyringTest, StoreAnswersCallersOnAnyThread)
{
    std::vector<std::thread> threads;
    std::vector<std::string> values(4);
    for (size_t i = 0; i < values.size(); ++i)
        threads.emplace_back([i, &values] {
            const std::string entry = "thread/" + std::to_string(i);
            if (store().write(entry, "secret " + std::to_string(i)) == Status::Ok)
                values[i] = store().read(entry).value;
            store().remove(entry);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], "secret " + std::to_string(i));
    EXPECT_EQ(store().remove("thread/none"), Status::Ok);
    EXPECT_EQ(store().read("thread/none").status, Status::NotFound);
}

} // namespace
