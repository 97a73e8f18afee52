// Numbers, data amounts and the other figures in the interface language.
#include "domain/LocaleFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(LocaleFormatTest, NumbersAndAmountsFollowTheLanguage)
{
    struct Case {
        const char* language;
        const char* number;    // 1234.5 with two decimals
        const char* gigabytes; // 14.906 GB with two decimals
        const char* megabytes; // the unit's name
        const char* kilobytes;
    };
    const Case cases[] = {
        {"en_US", "1234.50", "14.91 GB", "MB", "kB"},
        {"en_UK", "1234.50", "14.91 GB", "MB", "kB"},
        // Korean writes a figure and its unit together.
        {"ko_KR", "1234.50", "14.91GB", "MB", "kB"},
        {"de_DE", "1234,50", "14,91 GB", "MB", "kB"},
        // French keeps a figure and its unit together.
        {"fr_EU", "1234,50", "14,91\u00A0Go", "Mo", "ko"},
        {"fr_CA", "1234,50", "14,91\u00A0Go", "Mo", "ko"},
        {"fi_FI", "1234,50", "14,91 Gt", "Mt", "kt"},
        {"ru_RU", "1234,50", "14,91 \u0413\u0411", "\u041C\u0411", "\u043A\u0411"},
        {"ja_JP", "1234.50", "14.91 GB", "MB", "KB"},
        // Arabic writes Arabic-Indic digits and its decimal separator.
        {"ar_ME", "\u0661\u0662\u0663\u0664\u066B\u0665\u0660", "\u0661\u0664\u066B\u0669\u0661 GB", "MB",
         "\u0643\u064A\u0644\u0648\u0628\u0627\u064A\u062A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(localeformat::number(1234.5, 2, c.language), QString::fromUtf8(c.number));
        EXPECT_EQ(localeformat::amount(14.906, 2, localeformat::GIGABYTES, c.language), QString::fromUtf8(c.gigabytes));
        EXPECT_EQ(localeformat::unitName(localeformat::MEGABYTES, c.language), QString::fromUtf8(c.megabytes));
        EXPECT_EQ(localeformat::unitName(localeformat::KILOBYTES, c.language), QString::fromUtf8(c.kilobytes));
    }
    // Whole numbers and zero.
    EXPECT_EQ(localeformat::number(0, 0, "de_DE"), "0");
    EXPECT_EQ(localeformat::amount(0, 2, localeformat::GIGABYTES, "en_US"), "0.00 GB");
    EXPECT_EQ(localeformat::number(4096, 0, "en_US"), "4096");
}

// Below a gigabyte a size shows in whole megabytes of its own kind of gigabyte, below a megabyte in
// kilobytes; from one gigabyte on in gigabytes with two decimals (also what rounds up to one).
TEST(LocaleFormatTest, SizesBelowAGigabyteShowInMegabytes)
{
    using localeformat::BINARY_GB;
    using localeformat::DECIMAL_GB;
    const struct {
        double gigabytes;
        localeformat::GigabyteBytes base;
        const char* language;
        const char* shown;
    } cases[] = {
        {14.906, BINARY_GB, "en_US", "14.91 GB"},   {1.0, BINARY_GB, "en_US", "1.00 GB"},
        {20.0 / 1024, BINARY_GB, "en_US", "20 MB"}, {0.5, BINARY_GB, "en_US", "512 MB"},
        {0.5, DECIMAL_GB, "en_US", "500 MB"},       {1023.6 / 1024, BINARY_GB, "en_US", "1.00 GB"},
        {0.25, BINARY_GB, "fr_EU", "256\u00A0Mo"},  {0.25, BINARY_GB, "ar_ME", "\u0662\u0665\u0666 MB"},
        {0.0, BINARY_GB, "en_US", "0 GB"},
        // Below a megabyte, kilobytes (at least one).
        {40.0 / 1024 / 1024, BINARY_GB, "en_US", "40 kB"},
        {0.4 / 1000 / 1000, DECIMAL_GB, "en_US", "1 kB"},
        {1023.6 / 1024 / 1024, BINARY_GB, "en_US", "1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gigabytes) + " " + c.language);
        EXPECT_EQ(localeformat::size(c.gigabytes, c.base, c.language), QString::fromUtf8(c.shown));
    }
}

// How a figure joins its unit word, a percentage its sign and a label its value, by language.
TEST(LocaleFormatTest, TheLanguageJoinsFiguresUnitsAndLabels)
{
    const struct {
        const char* language;
        const char* minutes;  // 5 with the language's word for minutes
        const char* percent;  // 45 %
        const char* labelled; // "Speed" and "5 MB/s"
    } cases[] = {
        {"en_US", "5\u00A0minutes", "45%", "Speed: 5 MB/s"},
        {"ko_KR", "5\uBD84", "45%", "Speed: 5 MB/s"},
        {"ja_JP", "5\u5206", "45%", "Speed: 5 MB/s"},
        {"de_DE", "5\u00A0Minuten", "45\u00A0%", "Speed: 5 MB/s"},
        {"fr_EU", "5\u00A0minutes", "45\u202F%", "Speed\u202F: 5 MB/s"},
        {"fr_CA", "5\u00A0minutes", "45\u00A0%", "Speed\u00A0: 5 MB/s"},
        {"tr_TR", "5\u00A0dakika", "%45", "Speed: 5 MB/s"},
        {"ar_ME", "\u0665\u00A0\u062F\u0642\u0627\u0626\u0642", "\u0664\u0665\u066A", "Speed: 5 MB/s"},
    };
    const std::map<std::string, const char*> words = {
        {"en_US", "minutes"}, {"ko_KR", "\uBD84"},  {"ja_JP", "\u5206"}, {"de_DE", "Minuten"},
        {"fr_EU", "minutes"}, {"fr_CA", "minutes"}, {"tr_TR", "dakika"}, {"ar_ME", "\u062F\u0642\u0627\u0626\u0642"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString five = localeformat::number(5, 0, c.language);
        EXPECT_EQ(localeformat::quantity(five, QString::fromUtf8(words.at(c.language)), c.language),
                  QString::fromUtf8(c.minutes));
        EXPECT_EQ(localeformat::percent(45, c.language), QString::fromUtf8(c.percent));
        EXPECT_EQ(localeformat::labelled("Speed", "5 MB/s", c.language), QString::fromUtf8(c.labelled));
    }
}

} // namespace
