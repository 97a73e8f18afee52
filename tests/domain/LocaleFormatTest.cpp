// Numbers and data amounts in the interface language.
#include "domain/LocaleFormat.h"

#include <gtest/gtest.h>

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
        {"ko_KR", "1234.50", "14.91 GB", "MB", "kB"},
        {"de_DE", "1234,50", "14,91 GB", "MB", "kB"},
        {"fr_EU", "1234,50", "14,91 Go", "Mo", "ko"},
        {"fr_CA", "1234,50", "14,91 Go", "Mo", "ko"},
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

} // namespace
