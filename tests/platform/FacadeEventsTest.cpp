// The facade's listener registry and the fan-out of every service event.
#include "core/ini/INI.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "server/ServerResponse.h"
#include "server/responses/GuidResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records which callback reached it, on which thread.
class SlotRecorder : public IHPlatformListener {
public:
    // One callback received. The slot numbers tie three places together: the overrides below, the
    // order of the senders in send() and the rows of the receivers table. A new callback needs the
    // same number in all of them.
    struct Call {
        int slot;
        const SlotRecorder* listener;
        std::thread::id thread;
    };

    // The recorders of a test share one list and one mutex, so the list shows the order of calls
    // across listeners. Both are held by reference and must outlive the recorder.
    explicit SlotRecorder(std::vector<Call>& calls, std::mutex& lock) : mCalls(calls), mLock(lock) {}

    void onFinish(std::shared_ptr<IResponse>) override { record(0); }
    void onError(ErrorResponse const&) override { record(1); }
    void onDownloadState(eHUpdateManagerState const&, long long, long long, float, int, int) override { record(2); }
    void onDownloadError(UpdateError const&) override { record(3); }
    void onFileCopyState(eHUpdateManagerState const&, int const&, long long const&, long long const&, long long const&,
                         int const&, int const&, std::string const&) override
    {
        record(4);
    }
    void onFileArchiveState(eHUpdateManagerState const&, int const&, unsigned long long const&,
                            unsigned long long const&) override
    {
        record(5);
    }
    void onFileArchiveError(UpdateError const&) override { record(6); }
    void onFormatState(eHUpdateManagerState const&) override { record(7); }
    void onDetectDriverInfo(StorageDeviceList const&, eDetectRemovableDrive const&) override { record(8); }
    void onNewVtlVersionInfo(std::string const&, std::string const&) override { record(9); }
    void onVehicleImageDownload(std::string const&) override { record(10); }
    void onServerVersionCarInfo(std::string const&, std::string const&) override { record(11); }
    void onUpdateLimited(std::string const&) override { record(12); }

private:
    void record(int slot)
    {
        // Callbacks run on the sending thread while the test reads the list from its own, so both
        // sides take the lock.
        std::lock_guard<std::mutex> lock(mLock);
        mCalls.push_back({slot, this, std::this_thread::get_id()});
    }

    std::vector<Call>& mCalls;
    std::mutex& mLock;
};

// Sends callback `slot` through the facade.
void send(HPlatformInterface& facade, int slot)
{
    // Default values are enough, as the recorder ignores the arguments and notes only which
    // callback came.
    const UpdateError error;
    const StorageDeviceList drives;
    // The position in this list is the slot number, so the order must match SlotRecorder. The GUID
    // reply in slot 0 carries no GUID, only a response code.
    const std::vector<std::function<void()>> senders = {
        [&] { facade.onFinish(std::make_shared<GuidResponse>(R"({"respCode":"9999"})")); },
        [&] { facade.onError(ErrorResponse{}); },
        [&] { facade.onDownloadState(UpdateStateDownloading, 1, 2, 0.5f, 50, 3); },
        [&] { facade.onDownloadError(error); },
        [&] { facade.onFileCopyState(FileCopyStateStarted, 0, 1, 2, 3, 4, 5, "file"); },
        [&] { facade.onFileArchiveState(ArchiveStateProgress, 0, 1, 2); },
        [&] { facade.onFileArchiveError(error); },
        [&] { facade.onFormatState(FormatStateFinish); },
        [&] { facade.onDetectDriverInfo(drives, eDetectRemovableDrive::INSERT); },
        [&] { facade.onNewVtlVersionInfo("state", "1.0"); },
        [&] { facade.onVehicleImageDownload("/a.png"); },
        [&] { facade.onServerVersionCarInfo("info", "/save/path"); },
        [&] { facade.onUpdateLimited("limit"); },
    };
    // at() throws for a slot outside the list instead of calling something undefined.
    senders.at(static_cast<size_t>(slot))();
}

class FacadeEventsTest : public ::testing::Test {
protected:
    using Call = SlotRecorder::Call;

    void SetUp() override
    {
        HPlatformInterface* facade = HPlatformInterface::getInstance();
        for (SlotRecorder& manager : managers) {
            // Registration has to come first, because a subscription from an unregistered listener
            // is ignored.
            facade->setEventListener(&manager);
            // The distance from the start of the array gives the index: for the third recorder it
            // is 2, which picks masks[2].
            facade->subscribeEvent(masks[&manager - managers], &manager);
        }
    }
    void TearDown() override
    {
        // The facade outlives the fixture. An empty mask keeps later events from being sent to
        // recorders that no longer exist.
        for (SlotRecorder& manager : managers)
            HPlatformInterface::getInstance()->subscribeEvent(0, &manager);
    }

    // The callbacks that reached the managers, on `thread`, for one event sent from it.
    std::vector<Call> sendFromThread(int slot)
    {
        {
            // This lock ends with its block, before the sender starts. Held any longer, it would
            // stop record() on the sending thread, and the join below would wait forever.
            std::lock_guard<std::mutex> lock(mLock);
            mCalls.clear();
        }
        std::thread sender([&] { send(*HPlatformInterface::getInstance(), slot); });
        // Must be read before join(), after which the thread object no longer has an id to compare
        // with.
        senderThread = sender.get_id();
        // Callbacks made on the sending thread itself have all been recorded once this returns.
        sender.join();
        std::lock_guard<std::mutex> lock(mLock);
        return mCalls;
    }

    std::vector<Call> mCalls;
    std::mutex mLock;
    // The sign-in, vehicle, update, self-update and settings managers.
    SlotRecorder managers[5] = {SlotRecorder(mCalls, mLock), SlotRecorder(mCalls, mLock), SlotRecorder(mCalls, mLock),
                                SlotRecorder(mCalls, mLock), SlotRecorder(mCalls, mLock)};
    // Runs parallel to managers, entry by entry. The third mask leaves out PE_SERVER, for example,
    // so onFinish and onError pass the update manager by.
    const int masks[5] = {PE_SERVER, PE_SERVER | PE_DOWNLOAD | PE_STORAGE,
                          PE_ARCHIVE | PE_DOWNLOAD | PE_COPY | PE_STORAGE, PE_LIVEUPDATE, PE_SETTING};
    std::thread::id senderThread;
};

TEST_F(FacadeEventsTest, EachEventReachesTheSubscribedManagersInAddressOrderOnTheSendersThread)
{
    // Indexes into managers. The other two managers need no name, because no row below expects
    // them.
    enum { login = 0, vehicle = 1, update = 2 };
    // Row n lists the managers that must receive slot n. An empty row means that none of the five
    // may be called.
    const std::vector<std::vector<int>> receivers = {
        {login, vehicle},  // 0 onFinish
        {login, vehicle},  // 1 onError
        {vehicle, update}, // 2 onDownloadState
        {vehicle, update}, // 3 onDownloadError
        {update},          // 4 onFileCopyState
        {update},          // 5 onFileArchiveState
        {update},          // 6 onFileArchiveError
        {vehicle, update}, // 7 onFormatState
        {vehicle, update}, // 8 onDetectDriverInfo
        {},                // 9 onNewVtlVersionInfo
        {},                // 10 onVehicleImageDownload
        {vehicle, update}, // 11 onServerVersionCarInfo
        {},                // 12 onUpdateLimited
    };
    for (int slot = 0; slot < static_cast<int>(receivers.size()); ++slot) {
        std::vector<const SlotRecorder*> expected;
        for (int manager : receivers[static_cast<size_t>(slot)])
            expected.push_back(&managers[manager]);
        // The facade is expected to call listeners in the order of their addresses, so the
        // expected list is put in that order whatever way a row is written.
        std::sort(expected.begin(), expected.end());

        const std::vector<Call> calls = sendFromThread(slot);
        std::vector<const SlotRecorder*> reached;
        for (const Call& call : calls) {
            EXPECT_EQ(call.slot, slot);
            EXPECT_EQ(call.thread, senderThread) << "slot " << slot;
            reached.push_back(call.listener);
        }
        // Comparing whole lists catches a missing listener, an extra one, a double call and a
        // wrong order alike.
        EXPECT_EQ(reached, expected) << "slot " << slot;
    }
}

TEST_F(FacadeEventsTest, RegistrationKeepsOneEntryAndASubscriptionReplacesTheMask)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    // Shares the fixture's list, so a callback that wrongly reached it would raise the counts
    // below.
    SlotRecorder late(mCalls, mLock);
    // Never registered: the subscription is ignored.
    facade->subscribeEvent(PE_COPY, &late);
    EXPECT_TRUE(sendFromThread(4).size() == 1u); // the update manager only

    // SetUp() has already registered this one, so here and below the same listener is registered
    // again.
    facade->setEventListener(&managers[0]);
    facade->subscribeEvent(PE_COPY, &managers[0]);
    facade->setEventListener(&managers[0]); // a second registration keeps the mask
    std::vector<Call> calls = sendFromThread(4);
    // The update manager and the first manager, once each. A duplicate entry would give 3, and a
    // mask lost on the second registration would give 1.
    EXPECT_EQ(calls.size(), 2u);
    // The sign-in manager's PE_SERVER bit was replaced, not merged.
    calls = sendFromThread(0);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].listener, &managers[1]);
    facade->subscribeEvent(0, &late);
}

TEST(FacadeGuidTest, AGuidReplyIsStoredWithoutListenersAndOnlyWhenAccepted)
{
    HPlatformInterface* facade = HPlatformInterface::getInstance();
    auto accepted = std::make_shared<GuidResponse>(R"({"respCode":"0000","data":{"guid":"MX250101000000aa"}})");
    ASSERT_EQ(accepted->resultCode, 200);
    facade->onFinish(accepted);
    // The reply's GUID is filed under its first two letters: MX250101000000aa is found under "MX".
    // A new INI object reads it back.
    EXPECT_EQ(INI().getTable(inihelper::SECTION_GUID)["MX"], "MX250101000000aa");

    // Same shape as the accepted reply. Only the result code is changed by hand, so the refusal
    // can rest on nothing else.
    auto refused = std::make_shared<GuidResponse>(R"({"respCode":"0000","data":{"guid":"BR250101000000aa"}})");
    refused->resultCode = 905;
    facade->onFinish(refused);
    EXPECT_EQ(INI().getTable(inihelper::SECTION_GUID).count("BR"), 0u);

    // A GUID too long to be one is a bad reply: nothing of it is stored.
    auto tooLong = std::make_shared<GuidResponse>(R"({"respCode":"0000","data":{"guid":"TR)" +
                                                  std::string(200000, '7') + R"("}})");
    // Here the response sets 905 itself while reading the text, unlike the case above.
    ASSERT_EQ(tooLong->resultCode, 905);
    facade->onFinish(tooLong);
    EXPECT_EQ(INI().getTable(inihelper::SECTION_GUID).count("TR"), 0u);
}

} // namespace
