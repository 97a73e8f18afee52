#pragma once

#include <string>

// QA report records: one comma-separated line per record in a report file under the home
// folder's "Applications/Vantello/logReport".

// The brand of the current test; a new record takes it as its Brand.
extern std::string logBrand;

// The head of every record.
class report {
public:
    explicit report(std::string const& kind) { makeHead(kind); }
    virtual ~report() = default;

    void makeHead(std::string const& kind);

    std::string strLogKind;
    std::string strRegion;
    std::string strBrand;
    std::string strUserType;
    std::string strScene;
    std::string strBefore;
};

// A record of one request under test and what came back.
class logReport : public report {
public:
    explicit logReport(std::string const& kind) : report(kind) {}

    std::string getResultYn() const { return resultYn; }
    std::string setResultYn(std::string const& value) { return resultYn = value; }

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

// The error-log upload test (API 010).
class logReportA10 : public logReport {
public:
    logReportA10() : logReport("VTL_010") {}
};

// Sets the record's result ("Y" for status 200 with RespCode 0, "N" for status 499, "E"
// otherwise) and appends its line to the API report file, with the header line first in a new
// file. A file that cannot be written loses the line silently.
void sendLogReport(logReport& record);
