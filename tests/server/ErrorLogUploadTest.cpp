/*
 * Runs the error-log store and its upload request against a local fake server, then checks the log
 * file, the request bodies and the program's own log. Records passed to add become lines written
 * by the store's thread; send asks for an upload of the file, and destroying the store waits for
 * that work. Tests therefore keep the store in a block or helper and look at the results
 * afterwards. A confirmed upload takes the sent part out of the file, while a failed one leaves
 * the file unchanged. The fixture supplies an empty starting point and fixed clock times.
 */
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"
#include "domain/ApplicationContext.h"
#include "server/LogReport.h"
#include "server/ProtectedField.h"
#include "server/errorlog/ErrorLogDownloadRequest.h"
#include "server/errorlog/ErrorLogRepository.h"
#include "support/Eventually.h"
#include "support/FakeServerTest.h"
#include "support/Files.h"
#include "support/LogReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

#include <cstdio>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace errorlog;
using namespace std::string_literals;
using testsupport::FakeServer;

namespace {

// Faults are registered and uploads are looked up under this path, so it has to equal the one the
// request posts to; the European host test compares the two.
constexpr char kUsagePath[] = "/api/v3/statistics/usage/program";
const QDateTime kStoreTime(QDate(2025, 3, 4), QTime(14, 2, 51));
const QDateTime kCallerTime(QDate(2025, 3, 4), QTime(1, 1, 1));

using testsupport::readFile;
using testsupport::writeFile;

class ErrorLogUploadTest : public testsupport::FakeServerTest<> {
protected:
    void SetUp() override
    {
        FakeServerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the setup would go on with a server that may not be there.
        if (HasFatalFailure()) return;
        useAsApiServer();
        ApplicationContext::getInstance()->setRegion("KR");
        // Lines left by an earlier test would otherwise be uploaded or compared together with this
        // test's own.
        QFile::remove(QString::fromStdString(path()));
        // Times taken on the store's thread read 14:02:51, on the test's own thread 01:01:01.
        const auto caller = std::this_thread::get_id();
        // Only the test's thread is singled out, so helper threads started by a test also read
        // 14:02:51. The id is captured by value because the lambda outlives SetUp.
        setLogClock([caller] { return std::this_thread::get_id() == caller ? kCallerTime : kStoreTime; });
        testsupport::clearLog();
    }
    // The clock is set outside the fixture object, so the fixed times would otherwise carry over
    // into later tests.
    void TearDown() override { setLogClock({}); }

    static const std::string& path() { return ErrorLogRepository::errorLogPath(); }
    // The bodies of every error-log upload so far.
    static std::vector<nlohmann::json> uploads()
    {
        // The server reports a request's body as text, so it is parsed separately here; a body
        // that is not valid JSON throws and fails the test.
        std::vector<nlohmann::json> bodies;
        for (const nlohmann::json& request : sServer->requestsTo(kUsagePath))
            bodies.push_back(nlohmann::json::parse(request["body"].get<std::string>()));
        return bodies;
    }
    // Sends the log as the program does at exit; returns when the store has finished.
    static void sendAtExit()
    {
        // The destructor at the end of this function is what waits for the upload, so callers can
        // inspect the file and the requests at once.
        ErrorLogRepository store;
        store.send();
    }
};

TEST_F(ErrorLogUploadTest, RecordsBecomeLinesWrittenOnTheStoreThread)
{
    setDebugLogEnable(true);
    {
        ErrorLogRepository store;
        // A record without parameters keeps the comma after its time, as in [D:9,T:14:02:51,].
        store.add(ErrorLog(0, 9));
        ErrorLog removed(1, 11);
        removed.addArgument(_ProcessState("3"))
            .addArgument(_ErrorDetail("REMOVE_USB"))
            .addArgument(_VolumnName("UNTITLED"));
        store.add(removed);
        // Only D:13 gets the [COMPLETE] mark. D:130 begins with the same characters and E:13 has
        // the same number, and both stay unmarked, so the letter and the whole code must match.
        ErrorLog completed(0, 13);
        completed.addArgument(_DeviceName("Unit 1"));
        store.add(completed);
        store.add(ErrorLog(0, 130));
        store.add(ErrorLog(1, 13));
        ErrorLog signIn(1, 4);
        signIn.addArgument(_UserID("driver@example.test"));
        store.add(signIn);
    }
    EXPECT_EQ(readFile(path()), "[D:9,T:14:02:51,]\n"
                                "[E:11,T:14:02:51,PS:3,ED:REMOVE_USB,VN:UNTITLED]\n"
                                "[D:13,T:14:02:51,NAME:Unit 1][COMPLETE]\n"
                                "[D:130,T:14:02:51,]\n"
                                "[E:13,T:14:02:51,]\n"
                                "[E:4,T:14:02:51,ID:" +
                                    protectedField("driver@example.test") + "]\n");
    setDebugLogEnable(false);
    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("[LOG][API][ADD] type: E:11, params: PS:3,ED:REMOVE_USB,VN:UNTITLED"), std::string::npos);
    EXPECT_NE(log.find("[LOG][API][ADD] type: E:4, params: ID:"), std::string::npos);
    // The plain account must be missing from the whole log, including the lines written because
    // debug logging was on.
    EXPECT_EQ(log.find("driver@example.test"), std::string::npos);
}

// The records name the account: the file is the user's alone, whatever the umask lets others see.
TEST_F(ErrorLogUploadTest, TheFileIsTheUsersAlone)
{
    // Under umask 022 an ordinary create gives 0644 for a file and 0755 for a directory, so the
    // expected 0600 and 0700 cannot come from the umask alone. The umask belongs to the whole
    // process and is restored only after the store's thread has finished writing.
    const mode_t umaskBefore = ::umask(022);
    {
        ErrorLogRepository store;
        store.add(ErrorLog(1, 4).addArgument(_UserID("driver@example.test")));
    }
    ::umask(umaskBefore);
    struct stat info {};
    // lstat describes the entry itself and does not follow a symbolic link to some other file.
    ASSERT_EQ(::lstat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::lstat(FileUtils::dirname(path().c_str()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ErrorLogUploadTest, RecordsFromTwoThreadsAppearInPostingOrder)
{
    {
        ErrorLogRepository store;
        std::thread first([&] { store.add(ErrorLog(0, 1)); });
        // Joining before the second thread starts fixes the posting order; with both running at
        // once either line could come first.
        first.join();
        std::thread second([&] { store.add(ErrorLog(1, 2)); });
        second.join();
    }
    EXPECT_EQ(readFile(path()), "[D:1,T:14:02:51,]\n[E:2,T:14:02:51,]\n");
}

TEST_F(ErrorLogUploadTest, UploadAtExitCarriesTheLinesAndTheLatestRecordValues)
{
    ApplicationContext* context = ApplicationContext::getInstance();
    context->addGUID("KR", "KR250131235959ab");
    {
        ErrorLogRepository store;
        ErrorLog signIn(0, 2);
        signIn.addArgument(_UserType("M")).addArgument(_Brand("TV")).addArgument(_UserID("driver@example.test"));
        store.add(signIn);
        ErrorLog vehicle(0, 5);
        // The last two arguments reuse line keys of other kinds. They appear in the line as BR:LM
        // and NAME:Other unit, yet the body keeps brand TV and carName Unit 1, so a body field
        // follows the kind of argument and not its line key.
        vehicle.addArgument(_DeviceName("Unit 1"))
            .addArgument(_DeviceMCode("MC0001"))
            .addArgument(_OldSwVersion("1.0"))
            .addArgument(_OldMapVersion("M1"))
            .addArgument(_NewSwVersion("2.0"))
            .addArgument(_NewMapVersion("M2"))
            .addArgument(_MatchedBrand("LM"))
            .addArgument(_ProductName("Other unit"));
        store.add(vehicle);
        store.add(ErrorLog(0, 13));
        // The upload is requested after the three adds and must find all their lines in the file,
        // so the store has to work in posting order.
        store.send();
        // Leaving the scope ends the store: the upload runs before its thread stops.
    }
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    const nlohmann::json& body = sent[0];
    const std::string id = protectedField("driver@example.test");
    EXPECT_EQ(body["errorLog"], "[D:2,T:14:02:51,LT:M,BR:TV,ID:" + id +
                                    "][D:5,T:14:02:51,NAME:Unit 1,mcode:MC0001,SWV:1.0,oldMapVer:M1,newSwVer:2.0,"
                                    "newMapVer:M2,BR:LM,NAME:Other unit][D:13,T:14:02:51,][COMPLETE]");
    // The record fields hold the values from the arguments above, and lastCode that of the last
    // record added. userLocalTime is the clock as year to second without separators; read on the
    // test's thread it would end in 010101.
    const nlohmann::json expected = {
        {"lastCode", "D:13"},
        {"userType", "M"},
        {"brand", "TV"},
        {"userId", id},
        {"carName", "Unit 1"},
        {"mcode", "MC0001"},
        {"oldSwVer", "1.0"},
        {"oldMapVer", "M1"},
        {"newSwVer", "2.0"},
        {"newMapVer", "M2"},
        {"clientVer", "260.109.0.215"},
        {"clientId", "KR250131235959ab"},
        {"region", "KR"},
        {"language", context->getLanguage().code()},
        {"osType", context->osType()},
        {"osVer", context->osVersion()},
        {"userLocalTime", "20250304140251"},
    };
    for (const auto& [name, value] : expected.items())
        EXPECT_EQ(body[name], value) << name;
    // The 17 fields above plus errorLog make 18, so an additional field fails here even though the
    // loop would not notice it.
    EXPECT_EQ(body.size(), 18u);

    const nlohmann::json request = sServer->requests().back();
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["headers"]["Content-Type"], "application/json");
    EXPECT_FALSE(request["headers"].contains("Authorization"));
    // Compact, with the fields in byte order of their names.
    EXPECT_EQ(request["body"], body.dump());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path())));

    // The body (user, volume names, GUID) stays out of the INFO lines.
    std::istringstream log(testsupport::readLog());
    for (std::string line; std::getline(log, line);) {
        // The rule is checked for INFO lines only; lines of other levels are skipped.
        if (line.find("[LOG_INFO]") == std::string::npos) continue;
        EXPECT_EQ(line.find("KR250131235959ab"), std::string::npos) << line;
    }
}

TEST_F(ErrorLogUploadTest, WithoutLogTheUploadCarriesOneD0Line)
{
    sendAtExit();
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    // A missing file does not cancel the upload. The line sent in its place has no comma after the
    // time and keeps its line break, unlike the lines of real records.
    EXPECT_EQ(sent[0]["errorLog"], "[D:0,T:14:02:51]\n");
    EXPECT_EQ(sent[0]["lastCode"], "D:0");
    EXPECT_EQ(sent[0]["mcode"], "0");
    for (const char* field :
         {"brand", "carName", "userId", "userType", "oldSwVer", "oldMapVer", "newSwVer", "newMapVer"})
        EXPECT_EQ(sent[0][field], "") << field;
    // Removal is still attempted after the confirmed upload and logs a warning because there is no
    // file.
    EXPECT_NE(testsupport::readLog().find("[REMOVE][FILE][WARNING] " + path() + " is not exist"), std::string::npos);
}

struct ReplyCase {
    const char* name;
    nlohmann::json fault; // null for the normal reply
    bool refused;         // nothing listens at the host
    // Whether the log must be gone afterwards; if not, its content must be unchanged too.
    bool removed;
    const char* logLine;
};

// What counts as confirmed is a reply with a respCode string, not a successful result: 9999
// removes the log just as 0000 does, and status 499 with a respCode does too. Status 404 or 500,
// an empty or null body, and a missing or numeric respCode all keep the log for a later attempt.
TEST_F(ErrorLogUploadTest, LogIsDeletedOnlyAfterTheServerConfirmedTheUpload)
{
    const ReplyCase cases[] = {
        {"confirmed", nullptr, false, true, "[VTL_010][REQUEST] r: HTTP/1.1 200 OK, r.status_code(200)"},
        {"partial status", {{"status", 499}, {"body", R"({"respCode":"0000"})"}}, false, true, "r.status_code(499)"},
        {"server result code",
         {{"status", 200}, {"body", R"({"respCode":"9999","respMsg":"fail"})"}},
         false,
         true,
         "[VTL_010][REQUEST][ERROR] resCode error: 9999"},
        {"not found",
         {{"status", 404}, {"body", "<html>missing</html>"}, {"headers", {{"Content-Type", "text/html"}}}},
         false,
         false,
         "[VTL_010][REQUEST][ERROR] upload not confirmed, status_code(404)"},
        {"server failure",
         {{"status", 500}, {"body", "<html>oops</html>"}, {"headers", {{"Content-Type", "text/html"}}}},
         false,
         false,
         "upload not confirmed, status_code(500)"},
        {"empty reply",
         {{"status", 200}, {"body", ""}},
         false,
         false,
         "[VTL_010][REQUEST][ERROR] json_root parse error"},
        {"null reply",
         {{"status", 200}, {"body", "null"}},
         false,
         false,
         "[VTL_010][REQUEST][ERROR] json_root is null"},
        {"no respCode",
         {{"status", 200}, {"body", R"({"respMsg":"ok"})"}},
         false,
         false,
         "[VTL_010][REQUEST][ERROR] respCode error"},
        {"numeric respCode", {{"status", 200}, {"body", R"({"respCode":0})"}}, false, false, "respCode error"},
        {"refused", nullptr, true, false, "[VTL_010][REQUEST][ERRORLOG][ERROR] ErrorLogDownloadRequest: "},
    };
    const std::string content = "[E:1,T:10:00:00,ED:1000]\n[D:9,T:10:00:01,]\n";
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        sServer->reset();
        // Several cases expect similar text, such as the two with respCode error, so a line left
        // from the previous case could satisfy the search below.
        testsupport::clearLog();
        if (!c.fault.is_null()) sServer->addFault(kUsagePath, c.fault);
        useApiHost(c.refused ? FakeServer::closedUrl() : sServer->httpUrl());
        writeFile(path(), content);
        sendAtExit();
        // A refused connection does not reach the fake server, so it records no request at all.
        EXPECT_EQ(uploads().size(), c.refused ? 0u : 1u);
        EXPECT_EQ(QFile::exists(QString::fromStdString(path())), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(readFile(path()), content);
        }
        EXPECT_NE(testsupport::readLog().find(c.logLine), std::string::npos) << c.logLine;
    }
}

TEST_F(ErrorLogUploadTest, LineBreaksAndNulsOfEveryWriterAreRemoved)
{
    // The s suffix keeps the trailing NUL in the string; a plain literal converted to std::string
    // would end before it.
    writeFile(path(), "[D:9,T:10:00:00,]\n[D:1,T:10:00:05,][QL-SUCCESS]\r\n\0"s);
    sendAtExit();
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["errorLog"], "[D:9,T:10:00:00,][D:1,T:10:00:05,][QL-SUCCESS]");
    // The file contains codes, but this store was given no record, so lastCode is empty. It is not
    // read out of the lines.
    EXPECT_EQ(sent[0]["lastCode"], "");
}

TEST_F(ErrorLogUploadTest, LongLogIsSentInPartsWithoutLosingAnything)
{
    // Without line breaks: the first 65,535 bytes, then the rest.
    writeFile(path(), std::string(70000, 'x'));
    sendAtExit();
    // The first upload takes 65,535 of the 70,000 bytes and leaves 4,465 in the file for the next
    // one.
    EXPECT_EQ(readFile(path()), std::string(70000 - ErrorLogRepository::MAX_UPLOAD_BYTES, 'x'));
    sendAtExit();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path())));
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["errorLog"], std::string(ErrorLogRepository::MAX_UPLOAD_BYTES, 'x'));
    EXPECT_EQ(sent[1]["errorLog"], std::string(70000 - ErrorLogRepository::MAX_UPLOAD_BYTES, 'x'));

    // With lines: a part ends with its last whole line.
    sServer->reset();
    std::string lines;
    for (int i = 0; i < 700; ++i) {
        char line[128];
        // Every line is exactly 100 bytes: 6 for the bracket and code, 11 for the time, 4 for the
        // ED label, 77 for the padded number and 2 for the end. The offsets below depend on this.
        std::snprintf(line, sizeof line, "[E:%03d,T:10:00:00,ED:%-77d]\n", i, i);
        lines += line;
    }
    ASSERT_EQ(lines.size(), 70000u);
    writeFile(path(), lines);
    sendAtExit();
    // 65,535 bytes hold 655 whole lines, or 65,500 bytes, so the cut moves back to that line end
    // and 45 lines stay. The limit counts line breaks, although they are not sent.
    EXPECT_EQ(readFile(path()), lines.substr(655 * 100));
    // A failed upload of the remainder must not shorten it further.
    sServer->addFault(kUsagePath, {{"status", 500}, {"body", "busy"}});
    sendAtExit();
    EXPECT_EQ(readFile(path()), lines.substr(655 * 100));
    sServer->reset();
    sendAtExit();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path())));
    sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    std::string joined;
    for (char c : lines)
        if (c != '\n') joined += c;
    // Without its line break a line is 99 bytes, so the unsent part starts at 655 * 99 in the
    // joined text.
    EXPECT_EQ(sent[0]["errorLog"], joined.substr(655 * 99));
}

// Another writer changes the log between the moment it is read for upload and the moment the reply
// arrives. The store may then drop only the bytes it sent, and nothing from a file that has taken
// the old one's place.
struct WriteDuringUploadCase {
    const char* name;
    std::string before; // empty: no log
    bool replace;       // the log is removed and written anew instead of appended to
    std::string kept;   // the log after the confirmed upload; the written line follows it
};

TEST_F(ErrorLogUploadTest, LinesWrittenWhileTheUploadRunsAreKept)
{
    // The self-update program's line, written while the server holds its reply.
    const std::string line = "[D:1,T:10:00:03,LOV:1.0.0,LNV:1.0.1][QL-SUCCESS]\r\n";
    const std::string longLog(70000, 'x');
    const WriteDuringUploadCase cases[] = {
        {"appended to a log sent whole", "[E:1,T:10:00:00,ED:1000]\n", false, ""},
        {"appended to a log sent in part", longLog, false, longLog.substr(ErrorLogRepository::MAX_UPLOAD_BYTES)},
        {"written to a log that was removed", "[E:1,T:10:00:00,ED:1000]\n", true, ""},
        {"written to a log that was long and removed", longLog, true, ""},
        {"written where there was no log", "", false, ""},
    };
    for (const WriteDuringUploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        sServer->reset();
        // The held reply leaves half a second in which the file can be changed before the store
        // acts on the confirmation.
        sServer->addFault(kUsagePath, {{"delay", 0.5}});
        QFile::remove(QString::fromStdString(path()));
        if (!c.before.empty()) writeFile(path(), c.before);
        {
            ErrorLogRepository store;
            store.send();
            // Once the request has arrived, its content is settled. A line written earlier could
            // have become part of the upload, and the case would prove nothing.
            ASSERT_TRUE(testsupport::eventually([] { return !sServer->requestsTo(kUsagePath).empty(); }));
            if (c.replace) QFile::remove(QString::fromStdString(path()));
            // Declared after the store, so it is destroyed first: the buffered line is flushed and
            // the file closed before the store's destructor waits for the reply. Append creates
            // the file where there is none.
            QFile log(QString::fromStdString(path()));
            ASSERT_TRUE(log.open(QIODevice::Append));
            log.write(line.data(), static_cast<qint64>(line.size()));
        }
        ASSERT_EQ(uploads().size(), 1u);
        // For the removed long log kept is empty: cutting 65,535 bytes from the new file would
        // lose the written line.
        EXPECT_EQ(readFile(path()), c.kept + line);
    }
}

TEST_F(ErrorLogUploadTest, LineThatCannotBeWrittenIsLoggedAndLost)
{
    QTemporaryDir dir;
    // The parent directory does not exist and the store does not create it for this path, so
    // opening the file fails.
    const std::string missing = dir.filePath("missing/error_log1.log").toStdString();
    {
        ErrorLogRepository store(missing);
        store.add(ErrorLog(0, 9));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
    EXPECT_NE(testsupport::readLog().find("[LOG][API][OPEN][PATH] " + missing +
                                          " writeFile open Exception: No such file or directory"),
              std::string::npos);
}

TEST_F(ErrorLogUploadTest, UnreadableLogIsNeitherSentNorRemoved)
{
    // A directory at the log's own path makes reading fail whatever the user's rights are. Unlike
    // a missing file, this must not lead to an upload with a D:0 line.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path())));
    sendAtExit();
    EXPECT_TRUE(uploads().empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path())).isDir());
    EXPECT_NE(testsupport::readLog().find("[LOG][API][OPEN][SEND][ERROR] " + path() + " readFile open Exception: "),
              std::string::npos);
    // SetUp removes only a file at this path, so the directory would stay in the way of later
    // tests.
    QDir(QString::fromStdString(path())).removeRecursively();
}

TEST_F(ErrorLogUploadTest, EuropeanRegionUsesTheDeveloperEuropeanHost)
{
    ApplicationContext::getInstance()->setDeveloperApiHosts("", sServer->httpUrl());
    // The deployment setting points to a closed address, so the post below can succeed only if the
    // developer host takes precedence.
    DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_EUROPE, FakeServer::closedUrl());
    ApplicationContext::getInstance()->setRegion("EU");
    ErrorLogDownloadRequest request;
    EXPECT_EQ(request.getHost(), sServer->httpUrl());
    EXPECT_EQ(request.getPath(), kUsagePath);
    EXPECT_TRUE(request.post("[D:9,T:10:00:00,]"));
    // Cleared before the next ASSERT, which could leave the test early and pass the developer host
    // on to later tests.
    ApplicationContext::getInstance()->setDeveloperApiHosts("", "");
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["region"], "EU");
}

TEST_F(ErrorLogUploadTest, SelfTestSendsTheBodyAsSetAndWritesItsReport)
{
    ErrorLogDownloadRequest request;
    request.setArgument(_Brand("CV"));
    // The request is used without a store, so nothing fills in the environment fields: osType
    // stays empty here, while an upload through the store carries it.
    request.testPost("CV", nullptr);
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["brand"], "CV");
    EXPECT_EQ(sent[0]["osType"], "");
    EXPECT_EQ(reportContext().logBrand, "CV");

    QFile report(QDir::homePath() + "/Applications/Vantello/logReport/API_Report.log");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = report.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The second line holds the result of this call. It is split at every comma, so the count of
    // 24 also guards the fixed column numbers used below.
    const QList<QByteArray> columns = lines[1].split(',');
    ASSERT_EQ(columns.size(), 24);
    EXPECT_EQ(columns[1].trimmed(), "VTL_010");
    EXPECT_EQ(columns[3].trimmed(), "CV");
    EXPECT_EQ(columns[8].trimmed(), "Y");
    // The row combines the address called, the HTTP status and the server's own result code, which
    // are separate columns.
    EXPECT_EQ(columns[11].trimmed().toStdString(), sServer->httpUrl() + kUsagePath);
    EXPECT_EQ(columns[12].trimmed(), "200");
    EXPECT_EQ(columns[13].trimmed(), "0000");
    EXPECT_EQ(columns[14].trimmed(), "success");
}

} // namespace
