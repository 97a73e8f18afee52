// The amount, speed and remaining-time texts of the download and copy pages, run from the pages'
// own script file.
#include "ScriptLibrary.h"

#include "managers/update/RunStatus.h"

#include <QJSEngine>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

const QString kScript = QStringLiteral(VTL_QML_DIR "/scene/UpdateTexts.js");

class UpdateTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script's import of the run statuses, from the program's list.
        QJSValue statuses = mEngine.newObject();
#define VTL_STATUS_PROPERTY(name, value) statuses.setProperty(QStringLiteral(#name), value);
        VTL_RUN_STATUSES(VTL_STATUS_PROPERTY)
#undef VTL_STATUS_PROPERTY
        QJSValue controller = mEngine.newObject();
        controller.setProperty(QStringLiteral("RunStatus"), statuses);
        mEngine.globalObject().setProperty(QStringLiteral("Controller"), controller);
        qmltest::loadScriptLibrary(mEngine, kScript);
        mTexts = mEngine.toScriptValue(QVariantMap{{"downloading", "Downloading"},
                                                   {"extracting", "Extracting"},
                                                   {"copying", "Copying"},
                                                   {"allDownloaded", "Done"},
                                                   {"calculating", "Calculating"},
                                                   {"minutes", "min"},
                                                   {"seconds", "sec"},
                                                   {"thirtyOrMore", "30 minutes or more"},
                                                   {"megabytes", "MB"}});
        // The language's way with figures as LocaleFormat has it in English.
        mTexts.setProperty("number",
                           mEngine.evaluate("(function(value, decimals) { return value.toFixed(decimals) })"));
        mTexts.setProperty("amount", mEngine.evaluate("(function(value, decimals, unit) {"
                                                      " return value.toFixed(decimals) + ' '"
                                                      " + (unit === 'kilobytes' ? 'KB' : unit === 'gigabytes' ? 'GB' : 'MB') })"));
        mTexts.setProperty("quantity", mEngine.evaluate("(function(figure, word) { return figure + ' ' + word })"));
        mTexts.setProperty("labelled", mEngine.evaluate("(function(label, value) { return label + ': ' + value })"));
    }

    // The texts of a language that writes decimal commas, its own units and joins figures and
    // labels its own way.
    QJSValue french()
    {
        QJSValue texts = mEngine.toScriptValue(QVariantMap{{"calculating", "Calcul en cours"},
                                                           {"minutes", "min"},
                                                           {"seconds", "s"},
                                                           {"thirtyOrMore", "30 minutes ou plus"},
                                                           {"megabytes", "Mo"}});
        texts.setProperty("number", mEngine.evaluate("(function(value, decimals) {"
                                                     " return value.toFixed(decimals).replace('.', ',') })"));
        texts.setProperty("amount", mEngine.evaluate("(function(value, decimals, unit) {"
                                                     " return value.toFixed(decimals).replace('.', ',') + '\\u00a0'"
                                                     " + (unit === 'kilobytes' ? 'ko' : unit === 'gigabytes' ? 'Go' : 'Mo') })"));
        texts.setProperty("quantity",
                          mEngine.evaluate("(function(figure, word) { return figure + '\\u00a0' + word })"));
        texts.setProperty("labelled",
                          mEngine.evaluate("(function(label, value) { return label + '\\u202f: ' + value })"));
        return texts;
    }
    // Korean: a figure and its unit word go together.
    QJSValue korean()
    {
        QJSValue texts = mEngine.toScriptValue(QVariantMap{
            {"calculating", "계산 중"}, {"minutes", "분"}, {"seconds", "초"}, {"thirtyOrMore", "30분 이상"}});
        texts.setProperty("number", mTexts.property("number"));
        texts.setProperty("quantity", mEngine.evaluate("(function(figure, word) { return figure + word })"));
        return texts;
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
        // Nothing known yet before the end.
        {0, 0, "Calculating"},
        {0, 89, "Calculating"},
        {-4, 50, "Calculating"},
        {0, 90, "Calculating"},
        {0, 99, "Calculating"},
        // At the end, 0 seconds is shown as such.
        {0, 100, "0 sec"},
        {59, 10, "59 sec"},
        {60, 10, "1 min"},
        // Rounded up: never less than what is left.
        {61, 10, "2 min"},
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

// The numbers, units and their joining come from the language.
TEST_F(UpdateTextsTest, NumbersAndUnitsFollowTheLanguage)
{
    const QJSValue texts = french();
    EXPECT_EQ(call("speedText", {0.5, 2, texts}), QString::fromUtf8("500\u00A0ko/s"));
    EXPECT_EQ(call("speedText", {1.26, 2, texts}), QString::fromUtf8("1,3\u00A0Mo/s"));
    EXPECT_EQ(call("speedText", {12.04, 9, texts}), QString::fromUtf8("12\u00A0Mo/s"));
    EXPECT_EQ(call("remainingText", {90, 10, texts}), QString::fromUtf8("2\u00A0min"));
    EXPECT_EQ(call("remainingText", {0, 10, texts}), "Calcul en cours");
    EXPECT_EQ(call("remainingText", {42, 95, texts}), QString::fromUtf8("42\u00A0s"));
    EXPECT_EQ(call("line", {"Vitesse", "1 Mo/s", texts}), QString::fromUtf8("Vitesse\u202F: \u200E"
                                                                            "1 Mo/s"));
    const QJSValue korean = this->korean();
    EXPECT_EQ(call("remainingText", {300, 10, korean}), QString::fromUtf8("5분"));
    EXPECT_EQ(call("remainingText", {42, 95, korean}), QString::fromUtf8("42초"));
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

// The amounts tell the percentage within one point: as many decimals as keep a step within half a
// percent of the total; the amount done is cut, the total rounded up, both equal only at the end.
TEST_F(UpdateTextsTest, AmountLinesAndTheirHeadings)
{
    const double MB = 1048576.0;
    const double GB = 1024 * MB;
    const struct {
        double done;
        double total;
        const char* text;
    } amounts[] = {
        {0, 50 * MB, "0.0 / 50.0 MB"},
        {3.96 * MB, 50 * MB, "3.9 / 50.0 MB"},
        {29.3 * MB, 29.91 * MB, "29.3 / 30.0 MB"},
        // Just below the total, and the total itself.
        {29.999 * MB, 30 * MB, "29.9 / 30.0 MB"},
        {30 * MB, 30 * MB, "30.0 / 30.0 MB"},
        {512 * MB, 900 * MB, "512 / 900 MB"},
        {512.9 * MB, 899.2 * MB, "512 / 900 MB"},
        {5 * MB, 8 * MB, "5.00 / 8.00 MB"},
        {0.5 * MB, 1.5 * MB, "0.500 / 1.500 MB"},
        {3.4 * GB, 20 * GB, "3.4 / 20.0 GB"},
        {0.2 * GB, 1.5 * GB, "0.200 / 1.500 GB"},
        {250 * GB, 250 * GB, "250 / 250 GB"},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(call("amountText", {a.done, a.total, mTexts}), a.text) << a.done << " of " << a.total;
    EXPECT_EQ(call("amountText", {512.7 * MB, 4096 * MB, french()}), QString::fromUtf8("0,50 / 4,00\u00a0Go"));
    // The heading is the phase's: all downloaded is still the download, all unpacked the unpacking.
    const struct {
        int status;
        const char* heading;
    } phases[] = {{0, "Downloading"}, {2, "Downloading"}, {3, "Downloading"}, {6, "Downloading"},
                  {7, "Extracting"},  {8, "Extracting"},  {9, "Copying"},     {10, "Copying"}};
    for (const auto& p : phases)
        EXPECT_EQ(call("phaseName", {call("phaseOf", {p.status}).toInt(), mTexts}), p.heading) << "status " << p.status;

    // No arrow before a line; the value reads left to right (a left-to-right mark before it).
    EXPECT_EQ(call("line", {"Size", "1 / 2 (MB)", mTexts}), QString::fromUtf8("Size: \xE2\x80\x8E"
                                                                              "1 / 2 (MB)"));
}

} // namespace
