#pragma once

#include "domain/VehicleInfo.h"

#include <functional>
#include <string>

// QA report records: one comma-separated line per record in a report file of the report folder
// (by default the home folder's "Applications/Vantello/logReport").

// The screens as a record's head reads them, given by the record's maker (the QA tools hand on the
// scene controller's side); its calls are made on the GUI thread (blocking queued calls from other
// threads). Without one the ids read 0 and the names are empty.
class IReportScenes {
public:
    virtual ~IReportScenes() = default;
    virtual int currentSceneId() = 0;
    virtual int previousSceneId() = 0;
    virtual std::string sceneName(int sceneId) = 0;
};

// The process-wide report context, shared by every thread that writes records under one lock
// together with the report files.
struct ReportContext {
    // The report folder; fewer than 3 characters stand for the default folder.
    std::string logPath;
    // Head values of the next records.
    std::string logRegion;
    std::string logBrand;
    std::string logUserType;
    // The file the last record went to.
    std::string logOutputPath;
    // Name parts of the scenario report file: the test's title and its start "%Y%m%d-%H%M".
    std::string testName;
    std::string startTimeDate;
};
ReportContext reportContext();
// Changes the context under its lock; `change` must not write records.
void changeReportContext(const std::function<void(ReportContext&)>& change);
// Logs region and brand, then makes them and the language the context's region, brand and user type.
void setCurrentRegionBrandLanguage(std::string& region, std::string& brand, std::string& language);

// The head of every record, read from `scenes` (may be null).
class report {
public:
    report(std::string const& kind, IReportScenes* scenes) : mScenes(scenes) { makeHead(kind); }
    virtual ~report() = default;

    // Kind, the context's region, brand and user type, and the names of the current and the
    // previous scene.
    void makeHead(std::string const& kind);
    // The screens the record's scene ids are read from when it is written.
    IReportScenes* scenes() const { return mScenes; }

    std::string strLogKind;
    std::string strRegion;
    std::string strBrand;
    std::string strUserType;
    std::string strScene;
    std::string strBefore;

private:
    IReportScenes* mScenes;
};

// A record of what was tested and what came back. Making one clears the context's brand and
// user type (and so its own): a maker that knows them sets both after construction.
class logReport : public report {
public:
    logReport(std::string const& kind, IReportScenes* scenes);

    std::string getResultYn() const { return resultYn; }
    std::string setResultYn(std::string const& value) { return resultYn = value; }
    std::string getServiceYn() const { return serviceYn; }
    std::string setServiceYn(std::string const& value) { return serviceYn = value; }
    std::string getEngDvcName() const { return engDvcName; }
    std::string setEngDvcName(std::string const& value) { return engDvcName = value; }
    std::string getSums() const { return Sums; }
    std::string setSums(std::string const& value) { return Sums = value; }
    std::string getMCode() const { return mCode; }
    std::string setMCode(std::string const& value) { return mCode = value; }
    std::string getDownloadCode() const { return downloadCode; }
    std::string setDownloadCode(std::string const& value) { return downloadCode = value; }
    std::string getExt1() const { return ext1; }
    std::string setExt1(std::string const& value) { return ext1 = value; }
    std::string getExt2() const { return ext2; }
    std::string setExt2(std::string const& value) { return ext2 = value; }
    std::string getExt3() const { return ext3; }
    std::string setExt3(std::string const& value) { return ext3 = value; }

    std::string respectYn;
    std::string userAuth;
    std::string headAuth;
    std::string inputUrl;
    std::string resStatus;
    std::string RespCode;
    std::string respMsg;
    std::string comment;
    std::string resultYn;
    std::string serviceYn;
    std::string engDvcName;
    std::string Sums;
    std::string mCode;
    std::string downloadCode;
    std::string ext1;
    std::string ext2;
    std::string ext3;
};

// The record kinds. Their own texts go into the columns (and comment fragments) when the line is
// written; a text of the same name as a column hides that column here, so the maker sets the
// kind's own one.

// GUID request.
class logReportA1 : public logReport {
public:
    explicit logReportA1(IReportScenes* scenes) : logReport("VTL_001", scenes) {}
};

// Sign-in and car list: the car entry under test.
class logReportA2 : public logReport {
public:
    explicit logReportA2(IReportScenes* scenes) : logReport("VTL_002", scenes) {}
    VehicleInfo vehicle;
};

// Package descriptor download.
class logReportA3 : public logReport {
public:
    explicit logReportA3(IReportScenes* scenes) : logReport("VTL_003", scenes) {}
    std::string dvcName;
    std::string sums;
    std::string modelCode;
    std::string updateVersion;
    std::string extra;
};

// Vehicle notice.
class logReportA4 : public logReport {
public:
    explicit logReportA4(IReportScenes* scenes) : logReport("VTL_004", scenes) {}
    std::string serviceYn = "Y";
    std::string noticeCode;
    std::string noticeUrl;
    std::string extra1;
    std::string extra2;
};

// Language list.
class logReportA5 : public logReport {
public:
    explicit logReportA5(IReportScenes* scenes) : logReport("VTL_005", scenes) {}
};

// Notice.
class logReportA6 : public logReport {
public:
    explicit logReportA6(IReportScenes* scenes) : logReport("VTL_006", scenes) {}
    std::string noticeUrl;
    std::string pubDate;
    std::string noticeListUrl;
    std::string language;
    std::string title;
};

// Region check.
class logReportA7 : public logReport {
public:
    explicit logReportA7(IReportScenes* scenes) : logReport("VTL_007", scenes) {}
    std::string region;
    std::string serviceYn;
};

// Consent to the use of personal data.
class logReportA8 : public logReport {
public:
    explicit logReportA8(IReportScenes* scenes) : logReport("VTL_008", scenes) {}
};

// Download statistics.
class logReportA9 : public logReport {
public:
    explicit logReportA9(IReportScenes* scenes) : logReport("VTL_009", scenes) {}
};

// Error-log upload.
class logReportA10 : public logReport {
public:
    explicit logReportA10(IReportScenes* scenes) : logReport("VTL_010", scenes) {}
};

// Platform table.
class logReportA11 : public logReport {
public:
    explicit logReportA11(IReportScenes* scenes) : logReport("VTL_011", scenes) {}
    std::string plfCode;
    std::string plfFmt;
    std::string plfImgUrl;
    std::string mapImgUrl;
    std::string langCode;
    std::string plfName;
    std::string plfGuidUrl;
    std::string sysGuidUrl;
};

// One line of a scenario run.
class logReportScene : public logReport {
public:
    explicit logReportScene(IReportScenes* scenes) : logReport("SCENE", scenes) {}
};

// The Date and the hour texts of now: "%Y/%m/%d_%H:%M:%S.mmm" and "%Y.%m.%d_%H" (local time).
void getCurrentMillisAndHour(std::string& time, std::string& hour);
// A copy with every ",", tab, carriage return and line feed replaced by a blank: a value stays one column
// of one row.
std::string removeSeparators(std::string const& text);

// Sets the record's result ("Y" for status 200 with a numeric RespCode of 0, "N" for status 499, "E"
// otherwise), fills the columns of its kind and appends its line to its report file: API records
// to "API_Report.log", scenario records to "Scenario_Report_<test>_<start>.log", any other to
// the hour's "logReport_<hour>.log"; a new file starts with the header line. A file that cannot
// be written loses the line silently.
void sendLogReport(logReport& record);

// Copies the last report file to "<prefix><its name>.csv" in the report folder ("<prefix><name>
// (2).csv", "(3)" ... when taken) and, when that worked, removes it and forgets it.
void sendLogScenarioFinal(std::string const& prefix = std::string());
