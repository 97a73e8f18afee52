// Saved passwords against a real Secret Service (gnome-keyring in a D-Bus session of the test's own).
#include "IniTestSupport.h"
#include "core/ini/CredentialStore.h"
#include "support/Eventually.h"

#include <future>
#include <thread>

using namespace inihelper;

namespace {

using Status = CredentialStore::Status;
using Secret = CredentialStore::Secret;

// The store's answer to one call, waited for.
Secret answerOf(const std::function<void(CredentialStore::Answer)>& call)
{
    auto promise = std::make_shared<std::promise<Secret>>();
    std::future<Secret> answer = promise->get_future();
    call([promise](Secret const& secret) { promise->set_value(secret); });
    if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        return {Status::Unavailable, "no answer"};
    return answer.get();
}

// The credential store, each call waiting for its answer.
struct WaitingStore {
    static CredentialStore& store() { return CredentialStore::getInstance(); }
    Secret read(const std::string& entry) const
    {
        return answerOf([&](CredentialStore::Answer answer) { store().read(entry, std::move(answer)); });
    }
    Status write(const std::string& entry, const std::string& secret) const
    {
        return answerOf([&](CredentialStore::Answer answer) { store().write(entry, secret, std::move(answer)); })
            .status;
    }
    Status remove(const std::string& entry) const
    {
        return answerOf([&](CredentialStore::Answer answer) { store().remove(entry, std::move(answer)); }).status;
    }
};

// The value a store gives for a key once its read from the credential store has come back.
bool eventuallyHolds(INI& ini, eKeyOfINI key, eSection section, const std::string& expected)
{
    return testsupport::eventually([&] { return ini.getValue(key, section) == expected; }, std::chrono::seconds(10));
}

class IniKeyringTest : public initest::IniTest {
protected:
    static WaitingStore store() { return {}; }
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
    EXPECT_TRUE(eventuallyHolds(reread, KEY_SAVED_PASSWORD, SECTION_LM, password));
    EXPECT_TRUE(eventuallyHolds(reread, KEY_DEALER_SAVED_PASSWORD, SECTION_CV, "dealer"));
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
    INI reread;
    EXPECT_TRUE(eventuallyHolds(reread, KEY_DEEP_LINK, SECTION_COMMON, link));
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

// The store is read without waiting: a password the user clears before the read came back is
// still removed, and the late answer does not bring it back.
TEST_F(IniKeyringTest, AClearMadeWhileTheReadIsUnderWayWins)
{
    INI().submit();
    ASSERT_EQ(store().write("vtl.ini/LM/SavedPassword", "old"), Status::Ok);
    INI ini;
    ini.setValue(KEY_SAVED_PASSWORD, "", SECTION_LM, true);
    EXPECT_EQ(store().read("vtl.ini/LM/SavedPassword").status, Status::NotFound);
    EXPECT_EQ(ini.getValue(KEY_SAVED_PASSWORD, SECTION_LM), "");
}

TEST_F(IniKeyringTest, OldPasswordInTheFileMovesToTheStore)
{
    testsupport::writeFile(dataPath("vtl.ini"), "[TV]\nSavedPassword=b2xkIHB3\n");
    INI().submit();
    EXPECT_TRUE(
        contains(testsupport::readFile(dataPath("vtl.ini")), "SavedID=\nSavedPassword=\nisAllowToGuide=\n[common]"));
    EXPECT_FALSE(contains(testsupport::readFile(dataPath("vtl.ini")), "b2xkIHB3"));
    EXPECT_EQ(store().read("vtl.ini/TV/SavedPassword").value, "old pw");
    INI reread;
    EXPECT_TRUE(eventuallyHolds(reread, KEY_SAVED_PASSWORD, SECTION_TV, "old pw"));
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
