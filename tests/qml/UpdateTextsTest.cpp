// The amount, speed and remaining-time texts of the download and copy pages, run from the pages'
// own script file.
#include "ScriptLibrary.h"

#include <QJSEngine>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

const QString kScript = QStringLiteral(VTL_QML_DIR "/scene/UpdateTexts.js");

class UpdateTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmltest::loadScriptLibrary(mEngine, kScript);
        mTexts = mEngine.toScriptValue(QVariantMap{{"downloading", "Downloading"},
                                                   {"extracting", "Extracting"},
                                                   {"copying", "Copying"},
                                                   {"allDownloaded", "Done"},
                                                   {"calculating", "Calculating"},
                                                   {"minutes", "min"},
                                                   {"seconds", "sec"},
                                                   {"thirtyOrMore", "30 minutes or more"}});
    }

    QString call(const char* function, const QJSValueList& arguments)
    {
        const QJSValue result = mEngine.globalObject().property(function).call(arguments);
        EXPECT_FALSE(result.isError()) << function << ": " << result.toString().toStdString();
        return result.toString();
    }

    QJSEngine mEngine;
    QJSValue mTexts;
};

TEST_F(UpdateTextsTest, SpeedInKilobytesBelowOneMegabyteAfterRounding)
{
    const struct {
        double speed;
        int status;
        const char* text;
    } cases[] = {
        {0.0, 2, "0 KB/s"},
        {0.5, 2, "500 KB/s"},
        // 0.94 rounds to 0.9: still below 1.
        {0.94, 2, "940 KB/s"},
        // 0.95 rounds to 1.0: megabytes.
        {0.95, 2, "1 MB/s"},
        {1.0, 2, "1 MB/s"},
        {1.26, 2, "1.3 MB/s"},
        {12.04, 9, "12 MB/s"},
        // Everything is downloaded: the text in place of the number.
        {3.5, 6, "Done"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("speedText", {c.speed, c.status, mTexts}), c.text) << c.speed << " status " << c.status;
}

TEST_F(UpdateTextsTest, RemainingTimeFromCalculatingToThirtyMinutesOrMore)
{
    const struct {
        int seconds;
        int progress;
        const char* text;
    } cases[] = {
        // Nothing known yet below 90 %.
        {0, 0, "Calculating"},
        {0, 89, "Calculating"},
        {-4, 50, "Calculating"},
        // From 90 % on, 0 seconds is shown as such.
        {0, 90, "0 sec"},
        {0, 100, "0 sec"},
        {59, 10, "59 sec"},
        {60, 10, "1 min"},
        {89, 10, "1 min"},
        {90, 10, "2 min"},
        {1799, 10, "30 min"},
        // Exactly 30 minutes and beyond.
        {1800, 10, "30 minutes or more"},
        {7200, 95, "30 minutes or more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("remainingText", {c.seconds, c.progress, mTexts}), c.text)
            << c.seconds << " s at " << c.progress << " %";
}

// A download that gets no byte (the run reports a speed of 0) waits for the server; the other
// phases and a running download do not.
TEST_F(UpdateTextsTest, ADownloadAtNoSpeedWaitsForTheServer)
{
    const struct {
        int status;
        double speed;
        bool waits;
    } cases[] = {
        {1, 0.0, true},  {2, 0.0, true},   {4, 0.0, true},   {2, 0.02, false}, {4, 1.5, false},
        {3, 0.0, false}, {6, 0.0, false},  {7, 0.0, false},  {9, 0.0, false},  {10, 0.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("waitsForServer", {c.status, c.speed}), c.waits ? "true" : "false")
            << "status " << c.status << " speed " << c.speed;
}

TEST_F(UpdateTextsTest, AmountLinesAndTheirHeadings)
{
    EXPECT_EQ(call("amountText", {0, 0}), "0 / 0 (MB)");
    EXPECT_EQ(call("amountText", {512, 4096}), "512 / 4096 (MB)");
    EXPECT_EQ(call("amountHeading", {2, mTexts}), "Downloading");
    EXPECT_EQ(call("amountHeading", {7, mTexts}), "Extracting");
    EXPECT_EQ(call("amountHeading", {9, mTexts}), "Copying");

    EXPECT_EQ(call("line", {"Size", "1 / 2 (MB)", true, false}), "▶ Size: 1 / 2 (MB)");
    EXPECT_EQ(call("line", {"Size", "1 / 2 (MB)", true, true}), "◀ Size: 1 / 2 (MB)");
    EXPECT_EQ(call("line", {"Size", "1 / 2 (MB)", false, false}), "Size: 1 / 2 (MB)");
    // Paused: the download page keeps its lines.
    EXPECT_EQ(call("redraws", {3}), "false");
    EXPECT_EQ(call("redraws", {2}), "true");
}

} // namespace
