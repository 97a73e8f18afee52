#pragma once

#include <string>

// The Windows forms of the catalogue's text conversions: the program keeps its texts (paths too)
// in UTF-8, the system takes UTF-16. An empty text, or one the system cannot convert, gives an
// empty result.
class INFFileData {
public:
    INFFileData() = delete;

    // UTF-8 to UTF-16, for every path and text handed to a system call.
    static std::wstring Utf8ToUtf16(std::string text);
    // UTF-16 from the system (names, labels, environment values) to UTF-8.
    static std::string Utf16ToUtf8(const std::wstring& text);
    // UTF-8 to the ANSI code page by way of UTF-16; a character the code page lacks becomes its
    // default character. Only for a C-library call that takes no other form.
    static std::string fromUTF8toANSI(const std::string& text);
    // Text in the ANSI code page to UTF-8 by way of UTF-16.
    static std::string multiByteToUtf8(std::string text);
};
