#pragma once

#include <QString>

#include <functional>

// The API-test page's run of the server API self-test: the regions chosen (each region's GUID and
// languages asked for at once), the whole test with the typed account, the information box when it
// has ended and the report filed as "<region>_<report>.csv" (" (2)", " (3)" ... when taken). GUI
// thread; the requests block it.
class ApiTestRun {
public:
    // Shows a modal information box (title, text) and returns when it is closed.
    using InfoBox = std::function<void(QString const& title, QString const& text)>;

    // The box of the program; without one the text goes to the log.
    void setInfoBox(InfoBox box) { mInfoBox = std::move(box); }

    // "ALL" with `all`, else the region text ("KR" or "KR|US"); an empty text changes nothing.
    void setAPITestRegion(QString const& regions, bool all);
    QString apiTestRegion() const { return mRegion; }
    // The languages found for a region, joined with "|".
    QString getLanguageListFromUnitTest(QString const& region) const;
    // Runs every other test (the scenario runner paused meanwhile), shows the box and files the
    // report. The password is passed on, never kept.
    void startAPITest(QString const& language, QString const& brand, QString const& id, QString const& password);

private:
    QString mRegion;
    InfoBox mInfoBox;
};
