// UTF-8 and UTF-16 at the system calls, and the ANSI code-page conversions under a Western and a
// Korean code page (the Korean run has its own CTest entry with a Korean locale).
#include "windows/text/INFFileData.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(TextEncoding, Utf8AndUtf16RoundTrip)
{
    const std::string utf8 = u8"Grüße 한글 \U0001F697";
    const std::wstring utf16 = L"Gr\u00fc\u00dfe \ud55c\uae00 \U0001F697";
    EXPECT_EQ(INFFileData::Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(INFFileData::Utf16ToUtf8(utf16), utf8);
}

TEST(TextEncoding, EmptyOrUnconvertibleGivesEmpty)
{
    EXPECT_EQ(INFFileData::Utf8ToUtf16(""), L"");
    EXPECT_EQ(INFFileData::Utf16ToUtf8(L""), "");
    EXPECT_EQ(INFFileData::Utf8ToUtf16("abc\xff\xfe"), L"");
    EXPECT_EQ(INFFileData::fromUTF8toANSI("abc\xff"), "");
    EXPECT_EQ(INFFileData::multiByteToUtf8(""), "");
}

TEST(WesternCodePage, AnsiConversions)
{
    ASSERT_EQ(GetACP(), 1252u) << "the default test run uses the Western code page";
    EXPECT_EQ(INFFileData::fromUTF8toANSI(u8"Grüße"), "Gr\xfc\xdf"
                                                      "e");
    EXPECT_EQ(INFFileData::multiByteToUtf8("Gr\xfc\xdf"
                                           "e"),
              u8"Grüße");
    // A character the code page lacks becomes its default character.
    EXPECT_EQ(INFFileData::fromUTF8toANSI(u8"a한b"), "a?b");
}

TEST(KoreanCodePage, AnsiConversions)
{
    ASSERT_EQ(GetACP(), 949u) << "this case runs under the Korean locale compiled into the build folder";
    EXPECT_EQ(INFFileData::fromUTF8toANSI(u8"한글"), "\xc7\xd1\xb1\xdb");
    EXPECT_EQ(INFFileData::multiByteToUtf8("\xc7\xd1\xb1\xdb.txt"), u8"한글.txt");
    EXPECT_EQ(INFFileData::fromUTF8toANSI(u8"a\u0905b"), "a?b");
}

} // namespace
