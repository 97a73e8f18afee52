// The picture and descriptor downloader against the fake update server.
#include "download/ImageDownloader.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Gives each test its own temporary root and a downloader that works in a "pictures" folder below
// it. Keeping the downloads one level down lets a test look at the root for files that escaped.
class ImageDownloaderTest : public testsupport::FakeServerTest<> {
protected:
    // A fatal failure in the base SetUp() returns only from that function, so it is checked here
    // before going on. The folder path ends with a slash because contentOf() and writeFile()
    // append the bare name to it.
    void SetUp() override
    {
        FakeServerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(root.isValid());
        folder = root.path().toStdString() + "/pictures/";
        useAsApiServer();
    }

    // The tests that need a time-out use a server delay of 1, which only the 300 ms value is short
    // enough to catch. Tests that must not time out call setTimeouts() again before they queue
    // anything.
    std::unique_ptr<ImageDownloader> downloader(bool replaceExisting = false)
    {
        auto made = std::make_unique<ImageDownloader>(folder, replaceExisting);
        made->setTimeouts({2000ms, 2000ms, 300ms});
        return made;
    }
    std::string url(const std::string& path) const { return sServer->httpUrl() + path; }
    QByteArray contentOf(const std::string& name) const
    {
        return QByteArray::fromStdString(testsupport::readFile(folder + name));
    }
    // The folder must exist already, since opening the file creates no directories. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    void writeFile(const std::string& name, int size) const
    {
        QFile file(QString::fromStdString(folder + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    // Sorted by name, so lists can be compared directly whatever order the transfers ended in.
    // Folders are listed too, so a stray subfolder would also fail a comparison.
    QStringList entries() const
    {
        return QDir(QString::fromStdString(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
    }

    QTemporaryDir root;
    std::string folder;
};

TEST_F(ImageDownloaderTest, PicturesAreWrittenIntoTheFolder)
{
    auto pictures = downloader();
    // Nothing has been queued yet, so the folder must come from setting up the downloader and not
    // from the first picture.
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists());
    for (int i = 0; i < 7; ++i)
        pictures->download(url("/images/p" + std::to_string(i) + ".png"), "p" + std::to_string(i) + ".png", {});
    // An empty address together with an empty name is skipped without a trace: the checks below
    // find no error and still seven files.
    pictures->download("", "", {});
    // Results are read only after requestDone(), because download() merely queues and the
    // transfers run on beside the test.
    pictures->requestDone();
    EXPECT_FALSE(pictures->isInterrupted());
    EXPECT_FALSE(pictures->error());
    EXPECT_EQ(pictures->errorDetails(), "");
    EXPECT_EQ(entries().size(), 7);
    EXPECT_TRUE(contentOf("p6.png").startsWith("IMG:p6.png:"));
    // 6000 bytes lies above the 5000-byte limit of the next test, so a picture served here would
    // count as complete on a later run.
    EXPECT_EQ(contentOf("p6.png").size(), 6000);
    // Queue order is transfer order.
    const std::vector<std::string> paths = sServer->paths();
    EXPECT_EQ(paths.front(), "/images/p0.png");
    EXPECT_EQ(paths.back(), "/images/p6.png");
}

TEST_F(ImageDownloaderTest, SmallPicturesAreFetchedAgainLargerOnesKept)
{
    FileUtils::mkpath(folder.c_str());
    // The two sizes sit on either side of the limit: a file of 5000 bytes is still fetched again,
    // one of 5001 is kept.
    writeFile("small.png", 5000);
    writeFile("large.png", 5001);
    auto pictures = downloader();
    pictures->download(url("/images/small.png"), "small.png", {});
    pictures->download(url("/images/large.png"), "large.png", {});
    pictures->requestDone();
    EXPECT_EQ(sServer->requestCount("/images/small.png"), 1u);
    EXPECT_EQ(sServer->requestCount("/images/large.png"), 0u);
    EXPECT_TRUE(contentOf("small.png").startsWith("IMG:small.png:"));
    EXPECT_EQ(contentOf("large.png"), QByteArray(5001, 'x'));

    // Replacing downloaders fetch every file.
    auto replacing = downloader(true);
    // This is the same 5001-byte file that was just kept, so only the replaceExisting argument can
    // explain the new content.
    replacing->download(url("/images/large.png"), "large.png", {});
    replacing->requestDone();
    EXPECT_TRUE(contentOf("large.png").startsWith("IMG:large.png:"));
}

TEST_F(ImageDownloaderTest, FailedPicturesAreRecordedAndLeaveNoFile)
{
    FileUtils::mkpath(folder.c_str());
    writeFile("kept.png", 100);
    sServer->addFault("/images/missing.png", {{"status", 404}, {"body", "not here"}});
    sServer->addFault("/images/broken.png", {{"status", 500}, {"body", "server error"}});
    sServer->addFault("/images/kept.png", {{"status", 403}, {"body", "forbidden"}});
    sServer->addFault("/images/dropped.png", {{"drop", true}});
    auto pictures = downloader();
    // The good picture is queued last to show that a refused or dropped transfer does not stop
    // those behind it.
    for (const char* name : {"missing.png", "broken.png", "kept.png", "dropped.png", "fine.png"})
        pictures->download(url(std::string("/images/") + name), name, {});
    pictures->requestDone();
    EXPECT_FALSE(pictures->isInterrupted());
    EXPECT_TRUE(pictures->error());
    // Failed addresses are listed in queue order and each one is followed by a semicolon, the last
    // included.
    EXPECT_EQ(pictures->errorDetails(), url("/images/missing.png") + ";" + url("/images/broken.png") + ";" +
                                            url("/images/kept.png") + ";" + url("/images/dropped.png") + ";");
    // The small file was removed before the fetch; no error body became a picture.
    EXPECT_EQ(entries(), QStringList{"fine.png"});
}

TEST_F(ImageDownloaderTest, TimeOutsAreRetriedABoundedNumberOfTimes)
{
    // Without "times" the fault hits every request for slow.png. For late.png it hits the first
    // two, so the third request gets the picture.
    sServer->addFault("/images/slow.png", {{"delay", 1}});
    sServer->addFault("/images/late.png", {{"delay", 1}, {"times", 2}});
    auto pictures = downloader();
    pictures->download(url("/images/slow.png"), "slow.png", {});
    pictures->download(url("/images/late.png"), "late.png", {});
    pictures->requestDone();
    // One first try plus the retries. The three requests for late.png also mean that
    // MAX_TIMEOUT_RETRIES must be at least 2.
    EXPECT_EQ(sServer->requestCount("/images/slow.png"), 1u + ImageDownloader::MAX_TIMEOUT_RETRIES);
    EXPECT_EQ(sServer->requestCount("/images/late.png"), 3u);
    // However many tries timed out, the address is recorded once, and late.png, which succeeded in
    // the end, is not recorded at all.
    EXPECT_EQ(pictures->errorDetails(), url("/images/slow.png") + ";");
    EXPECT_EQ(entries(), QStringList{"late.png"});
}

TEST_F(ImageDownloaderTest, InterruptAbortsTheRunningTransfer)
{
    sServer->addFault("/images/slow.png", {{"delay", 10}});
    auto pictures = downloader();
    // With 20 s time-outs and a delay of 10, neither a time-out nor the server's answer can end
    // the transfer within the 3 s allowed below. Only the interrupt can.
    pictures->setTimeouts({20s, 20s, 20s});
    pictures->download(url("/images/slow.png"), "slow.png", {});
    pictures->download(url("/images/next.png"), "next.png", {});
    // Waiting until the server has seen the request makes sure a running transfer is interrupted,
    // not one still in the queue.
    ASSERT_TRUE(sServer->waitForRequests("/images/slow.png", 1));
    const auto start = std::chrono::steady_clock::now();
    pictures->interrupt();
    pictures->requestDone();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(pictures->isInterrupted());
    // An aborted transfer is reported as interrupted and not as an error, and the picture queued
    // behind it is never requested.
    EXPECT_FALSE(pictures->error());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(sServer->requestCount("/images/next.png"), 0u);
}

TEST_F(ImageDownloaderTest, QueuingDoesNotWaitForTheRunningTransfer)
{
    sServer->addFault("/images/slow.png", {{"delay", 3}});
    auto pictures = downloader();
    pictures->setTimeouts({20s, 20s, 20s});
    pictures->download(url("/images/slow.png"), "slow.png", {});
    ASSERT_TRUE(sServer->waitForRequests("/images/slow.png", 1));
    // Both download() and error() fall inside the measured second while slow.png still needs about
    // three, so neither may wait for the transfer.
    const auto start = std::chrono::steady_clock::now();
    pictures->download(url("/images/next.png"), "next.png", {});
    EXPECT_FALSE(pictures->error());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    pictures->requestDone();
    // slow.png was transferred first; next.png leads here only because entries() sorts by name.
    EXPECT_EQ(entries(), (QStringList{"next.png", "slow.png"}));
}

TEST_F(ImageDownloaderTest, NamesThatLeaveTheFolderAreRefused)
{
    auto pictures = downloader();
    // A backslash is an ordinary character in a Linux file name, yet it is refused just like a
    // slash.
    const char* refused[] = {"", ".", "..", "../up.png", "sub/in.png", "sub\\in.png", "/abs.png"};
    std::string expected;
    for (const char* name : refused) {
        pictures->download(url("/images/x.png"), name, {});
        // All seven names share one address, so it is expected seven times: a refusal is recorded
        // per call, without removing duplicates.
        expected += url("/images/x.png") + ";";
    }
    pictures->download(url("/images/ok.png"), "ok.png", {});
    pictures->requestDone();
    EXPECT_EQ(pictures->errorDetails(), expected);
    EXPECT_EQ(sServer->requestCount("/images/x.png"), 0u);
    EXPECT_EQ(entries(), QStringList{"ok.png"});
    // A file written for "../up.png" would have landed beside the pictures folder, which is why
    // the root is listed as well.
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries) == QStringList{"pictures"});
    for (const char* name : refused)
        EXPECT_FALSE(ImageDownloader::isPlainFileName(name)) << name;
    // Two leading dots alone do not make a name unsuitable; only the exact names "." and ".." are
    // refused for their dots.
    EXPECT_TRUE(ImageDownloader::isPlainFileName("..png"));
}

TEST_F(ImageDownloaderTest, DescriptorsAreKeptInTheSession)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    // The context is one instance for the whole process, so descriptors left by other tests would
    // spoil the count of two below.
    context->clearMapInfFiles();
    // Status 499 is the exception among the faults: its body is kept as the descriptor and no
    // error is recorded, while 404 and 500 are recorded and store nothing.
    sServer->addFault("/api/v3/car/download/PARTIAL", {{"status", 499}, {"body", "partial text"}});
    sServer->addFault("/api/v3/car/download/GONE", {{"status", 404}, {"body", "{}"}});
    sServer->addFault("/api/v3/car/download/FAIL", {{"status", 500}, {"body", "{}"}});
    auto descriptors = downloader(true);
    descriptors->download(url("/api/v3/car/download/A"), "a.inf", {});
    // The second descriptor uses a name already taken. The first one stays, as the code "A" below
    // shows, even though this downloader replaces existing files.
    descriptors->download(url("/api/v3/car/download/B"), "a.inf", {});
    descriptors->download(url("/api/v3/car/download/PARTIAL"), "partial.inf", {});
    descriptors->download(url("/api/v3/car/download/GONE"), "gone.inf", {});
    descriptors->download(url("/api/v3/car/download/FAIL"), "fail.inf", {});
    descriptors->download(url("/images/upper.INF"), "upper.INF", {});
    descriptors->requestDone();

    std::string text;
    context->getMapInfFiles("a.inf", text);
    EXPECT_EQ(json::parse(text)["environment"]["downloadCode"], "A");
    context->getMapInfFiles("partial.inf", text);
    EXPECT_EQ(text, "partial text");
    EXPECT_EQ(context->getMapInfFileCount(), 2u);
    EXPECT_FALSE(descriptors->isInterrupted());
    EXPECT_EQ(descriptors->errorDetails(),
              url("/api/v3/car/download/GONE") + ";" + url("/api/v3/car/download/FAIL") + ";");
    EXPECT_TRUE(sServer->requests()[0]["headers"].contains("Authorization"));
    // Only a name ending in ".inf" exactly is a descriptor.
    EXPECT_EQ(entries(), QStringList{"upper.INF"});
}

TEST_F(ImageDownloaderTest, AnIdleDownloaderFinishesAtOnce)
{
    // The clock is read again only after the inner scope has closed, so the destructor of an idle
    // downloader has to be quick as well.
    const auto start = std::chrono::steady_clock::now();
    {
        auto idle = downloader();
        idle->requestDone();
        EXPECT_FALSE(idle->error());
        EXPECT_EQ(idle->errorDetails(), "");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(sServer->requests().empty());
}

} // namespace
