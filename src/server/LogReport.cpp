/*
 * Turns a QA record into one comma-separated line and appends it to a report file chosen by the
 * record's dynamic type. A record takes its region and scene names when it is constructed; its
 * result, scene ids and kind columns are settled when it is sent. One mutex guards the shared
 * context and the files, and it is not held while a thread waits for the GUI thread. The context
 * remembers the file written last, which sendLogScenarioFinal turns into a CSV, so that call
 * belongs after the run's last record.
 */
#include "server/LogReport.h"

#include "core/file/FileUtils.h"
#include "core/file/PrivateFolder.h"
#include "core/log/Log.h"
#include "core/thread/GuiThread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The 24 names stand in the order in which sendLogReport appends its values; a column added or
// moved here must be added or moved there too.
constexpr char kHeader[] = "Date, LogKind, Region, Brand, UserType, Scene, Before, respectYn, resultYn, headAuth, "
                           "userAuth, inputUrl, resStatus, RespCode, respMsg, serviceYn, engDvcName, Sums, mCode, "
                           "downloadCode, ext1, ext2, ext3, comment";

// The context and the report files.
std::mutex sLock;
ReportContext sContext;

struct SceneHead {
    int current = 0;
    int previous = 0;
    std::string currentName;
    std::string previousName;
};

// The scene ids, and with `names` their names, read on the GUI thread. Called without the lock:
// the GUI thread may be writing a record itself.
SceneHead readScenes(IReportScenes* scenes, bool names)
{
    SceneHead head;
    if (!scenes) return head;
    // The call waits until the lambda has run, which is what makes capturing the local head by
    // reference valid.
    runOnGuiThreadAndWait([&] {
        head.current = scenes->currentSceneId();
        head.previous = scenes->previousSceneId();
        if (!names) return;
        head.currentName = scenes->sceneName(head.current);
        head.previousName = scenes->sceneName(head.previous);
    });
    return head;
}

// A reply code that is there and a number ("0000"): a missing or other code is no success.
bool isNumericCode(std::string const& code)
{
    // all_of is true for an empty string, hence the separate test. The unsigned char parameter
    // keeps bytes above 127 from reaching isdigit as negative values.
    return !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string resultOf(logReport const& record)
{
    // strtol yields 0 for text without digits, so RespCode "abc" would pass as 0 without
    // isNumericCode. Status "200" with "0000" gives "Y", "200" with "0101" or an empty code gives
    // "E", and "499" gives "N" whatever the code.
    const long status = std::strtol(record.resStatus.c_str(), nullptr, 10);
    if (status == 200 && isNumericCode(record.RespCode) && std::strtol(record.RespCode.c_str(), nullptr, 10) == 0)
        return "Y";
    return status == 499 ? "N" : "E";
}

void appendFragment(std::string& comment, const char* label, std::string const& text)
{
    // The label brings its own opening parenthesis: "region(" with "EU" appends "region(EU) ".
    // Fragments are added to the comment the maker set, so sending the same record twice would
    // repeat them.
    if (!text.empty()) comment += label + text + ") ";
}

enum class ReportFile { Api, Scenario, Hourly };

// Fills the columns and comment fragments of the record's kind; which file its line goes to.
ReportFile applyKind(logReport& record)
{
    if (auto* r = dynamic_cast<logReportA2*>(&record)) {
        r->setServiceYn(r->vehicle.serviceYn);
        r->setEngDvcName(r->vehicle.deviceNameEng);
        r->setMCode(r->vehicle.mcode);
        r->setDownloadCode(r->vehicle.infDownloadPath);
        r->setExt1(r->vehicle.swVersion);
        r->setExt2(r->vehicle.swVersionIndex);
    } else if (auto* r3 = dynamic_cast<logReportA3*>(&record)) {
        r3->setEngDvcName(r3->dvcName);
        r3->setSums(r3->sums);
        r3->setMCode(r3->modelCode);
        r3->setExt1(r3->updateVersion);
        r3->setExt2(r3->extra);
    } else if (auto* r4 = dynamic_cast<logReportA4*>(&record)) {
        // The member read here is the kind's own; the setter copies it into the base column of the
        // same name, which is the one the line is built from.
        r4->setServiceYn(r4->serviceYn);
        r4->setExt1(r4->extra1);
        r4->setExt2(r4->extra2);
        appendFragment(r4->comment, "noticeCode(", r4->noticeCode);
        appendFragment(r4->comment, "noticeUrl(", r4->noticeUrl);
    } else if (auto* r6 = dynamic_cast<logReportA6*>(&record)) {
        r6->setExt1(r6->language);
        r6->setExt2(r6->title);
        appendFragment(r6->comment, "language(", r6->language);
        appendFragment(r6->comment, "pubDate(", r6->pubDate);
        appendFragment(r6->comment, "noticeUrl(", r6->noticeUrl);
        appendFragment(r6->comment, "noticeListUrl(", r6->noticeListUrl);
    } else if (auto* r7 = dynamic_cast<logReportA7*>(&record)) {
        r7->setServiceYn(r7->serviceYn);
        appendFragment(r7->comment, "region(", r7->region);
    } else if (auto* r11 = dynamic_cast<logReportA11*>(&record)) {
        r11->setExt1(r11->plfCode);
        r11->setExt2(r11->plfGuidUrl);
        r11->setExt3(r11->sysGuidUrl);
        appendFragment(r11->comment, "plfImgUrl(", r11->plfImgUrl);
        appendFragment(r11->comment, "mapImgUrl(", r11->mapImgUrl);
        appendFragment(r11->comment, "plfFmt(", r11->plfFmt);
        appendFragment(r11->comment, "lanCode(", r11->langCode);
        appendFragment(r11->comment, "plfName(", r11->plfName);
    } else if (dynamic_cast<logReportScene*>(&record)) {
        // A scenario record has no texts of its own, so its columns stay as the maker set them.
        return ReportFile::Scenario;
    } else if (!dynamic_cast<logReportA1*>(&record) && !dynamic_cast<logReportA5*>(&record) &&
               !dynamic_cast<logReportA8*>(&record) && !dynamic_cast<logReportA9*>(&record) &&
               !dynamic_cast<logReportA10*>(&record)) {
        // Reached by a record that is of none of the listed kinds, such as a plain logReport; its
        // line is still written.
        std::printf("Not Exist\n");
        return ReportFile::Hourly;
    }
    // Kinds without own texts, such as logReportA1, also arrive here with their columns untouched.
    return ReportFile::Api;
}

// The report folder, made the default one while it holds fewer than 3 characters, and created
// when missing (also when it was removed since the last record).
std::string settleFolder(ReportContext& context)
{
    // The default is stored in the context, not just returned, because sendLogScenarioFinal takes
    // its target folder from there. The caller must hold sLock.
    if (context.logPath.size() < 3) context.logPath = FileUtils::homePath() + "/Applications/Vantello/logReport";
    // A failure here is only logged; the file then cannot be opened and sendLogReport drops the
    // line.
    if (!PrivateFolder::makeFolders(context.logPath))
        __logutil_log(LOG_ERROR, "mkdir", ("Unable to create directory " + context.logPath).c_str());
    return context.logPath;
}

// A title's "/" would name a folder: the file name part keeps it as "_".
std::string fileNamePart(std::string text)
{
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

} // namespace

ReportContext reportContext()
{
    // Returns a copy, so the caller can read it after the lock is released.
    std::lock_guard<std::mutex> lock(sLock);
    return sContext;
}

void changeReportContext(const std::function<void(ReportContext&)>& change)
{
    // The mutex is not recursive: a change that calls reportContext or changeReportContext would
    // block on itself.
    std::lock_guard<std::mutex> lock(sLock);
    change(sContext);
}

void setCurrentRegionBrandLanguage(std::string& region, std::string& brand, std::string& language)
{
    __logutil_log(LOG_DEBUG, "setCurrentRegionBrandLanguage",
                  ("[SCENARIO][LOG][REPORT][REGION] Region [ " + region + " ] ").c_str());
    __logutil_log(LOG_DEBUG, "setCurrentRegionBrandLanguage",
                  ("[SCENARIO][LOG][REPORT][BRAND] Brand [ " + brand + " ]").c_str());
    // One change for all three values, so another thread cannot copy a context with the new region
    // and the old brand.
    changeReportContext([&](ReportContext& context) {
        context.logRegion = region;
        context.logBrand = brand;
        context.logUserType = language;
    });
}

void report::makeHead(std::string const& kind)
{
    // Scenes are read before the context is copied, and with no lock held, since this may wait for
    // the GUI thread.
    const SceneHead scenes = readScenes(mScenes, true);
    const ReportContext context = reportContext();
    strLogKind = kind;
    strRegion = context.logRegion;
    strBrand = context.logBrand;
    strUserType = context.logUserType;
    strScene = scenes.currentName;
    strBefore = scenes.previousName;
}

logReport::logReport(std::string const& kind, IReportScenes* scenes) : report(kind, scenes)
{
    changeReportContext([](ReportContext& context) {
        context.logBrand.clear();
        context.logUserType.clear();
    });
    // The base constructor has already copied both values from the context, so clearing the
    // context alone would leave them in this record. The region is kept in both.
    strBrand.clear();
    strUserType.clear();
}

void getCurrentMillisAndHour(std::string& time, std::string& hour)
{
    // Both texts come from one reading of the clock, so a record's Date and the hour in its file
    // name cannot disagree.
    const QDateTime now = QDateTime::currentDateTime();
    time = now.toString("yyyy/MM/dd_HH:mm:ss.zzz").toStdString();
    hour = now.toString("yyyy.MM.dd_HH").toStdString();
}

std::string removeSeparators(std::string const& text)
{
    // Each separator becomes exactly one blank, so "a,b" turns into "a b" and the length stays the
    // same.
    std::string cleaned = text;
    for (char& c : cleaned)
        if (c == ',' || c == '\t' || c == '\r' || c == '\n') c = ' ';
    return cleaned;
}

void sendLogReport(logReport& record)
{
    std::string time, hour;
    getCurrentMillisAndHour(time, hour);
    // Overwrites any result the maker set; status and RespCode must be final before the record is
    // sent.
    record.setResultYn(resultOf(record));
    // The ids are those at the time of writing, while the names put beside them date from
    // construction. This must stay ahead of the lock below, because it can wait for the GUI
    // thread.
    const SceneHead scenes = readScenes(record.scenes(), false);

    std::string line = time;
    for (const std::string* column : {&record.strLogKind, &record.strRegion, &record.strBrand, &record.strUserType})
        line += ", " + removeSeparators(*column);
    line += ", " + std::to_string(scenes.current) + "(" + record.strScene + ")";
    line += ", " + std::to_string(scenes.previous) + "(" + record.strBefore + ")";
    for (const std::string& column : {record.respectYn, record.getResultYn(), record.headAuth, record.userAuth,
                                      record.inputUrl, record.resStatus, record.RespCode, record.respMsg})
        line += ", " + removeSeparators(column);
    // Has to run before the next loop, which reads the columns and the comment that it fills.
    const ReportFile kind = applyKind(record);
    for (const std::string& column :
         {record.getServiceYn(), record.getEngDvcName(), record.getSums(), record.getMCode(), record.getDownloadCode(),
          record.getExt1(), record.getExt2(), record.getExt3(), record.comment})
        line += ", " + removeSeparators(column);
    line += "\n";

    // Held to the end of the function, so that choosing the path, testing for a new file and
    // appending are one step; otherwise two threads could both write the header.
    std::lock_guard<std::mutex> lock(sLock);
    std::string prefix;
    switch (kind) {
    case ReportFile::Api: prefix = "API_Report"; break;
    case ReportFile::Scenario:
        prefix = "Scenario_Report_" + fileNamePart(sContext.testName) + "_" + fileNamePart(sContext.startTimeDate);
        break;
    case ReportFile::Hourly: prefix = "logReport_" + hour; break;
    }
    const std::string path = settleFolder(sContext) + "/" + prefix + ".log";
    // Set before the file is opened, so the path is remembered even when the write fails.
    sContext.logOutputPath = path;

    QFile file(QString::fromStdString(path));
    // Must be asked before open, which creates the file.
    const bool isNew = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    if (isNew) file.write(QByteArray(kHeader) + "\n");
    file.write(line.data(), static_cast<qint64>(line.size()));
}

void sendLogScenarioFinal(std::string const& prefix)
{
    std::lock_guard<std::mutex> lock(sLock);
    // Empty until a record is sent, and again after a successful move, so a repeated call does
    // nothing.
    if (sContext.logOutputPath.empty()) return;
    const QString source = QString::fromStdString(sContext.logOutputPath);
    // completeBaseName drops only the last suffix, so the dots inside an hourly file's name
    // survive.
    const QString base = QString::fromStdString(prefix) + QFileInfo(source).completeBaseName();
    const QDir folder(QString::fromStdString(sContext.logPath));
    QString target = folder.filePath(base + ".csv");
    // Looks for the first free name, since QFile::copy refuses to overwrite an existing file.
    for (int number = 2; QFileInfo::exists(target); ++number)
        target = folder.filePath(base + QString(" (%1).csv").arg(number));
    // On a failed copy the source and its remembered path both stay, so a later call can try
    // again.
    if (!QFile::copy(source, target)) return;
    QFile::remove(source);
    sContext.logOutputPath.clear();
}
