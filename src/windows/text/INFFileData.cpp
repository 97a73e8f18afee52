/*
 * Converts texts between UTF-8, UTF-16 and the ANSI code page, each time with one system call that
 * measures and one that fills. The public methods only choose code page and flags; the ANSI
 * conversions pass through UTF-16 as the common form. A failure at either step comes out as an
 * empty text.
 */
#include "windows/text/INFFileData.h"

#include <windows.h>

#include <climits>

namespace {

std::wstring toUtf16(UINT codePage, DWORD flags, const std::string& text)
{
    if (text.empty() || text.size() > INT_MAX) return {};
    // The length is passed explicitly, so nulls inside the text survive and the result gets no
    // extra one at its end.
    const int source = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, flags, text.data(), source, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, flags, text.data(), source, wide.data(), length) != length) return {};
    return wide;
}

std::string fromUtf16(UINT codePage, DWORD flags, const std::wstring& text)
{
    if (text.empty() || text.size() > INT_MAX) return {};
    const int source = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(codePage, flags, text.data(), source, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(codePage, flags, text.data(), source, narrow.data(), length, nullptr, nullptr) != length)
        return {};
    return narrow;
}

} // namespace

std::wstring INFFileData::Utf8ToUtf16(std::string text)
{
    // The flag makes malformed UTF-8 fail as a whole instead of putting replacement characters
    // into a path.
    return toUtf16(CP_UTF8, MB_ERR_INVALID_CHARS, text);
}

std::string INFFileData::Utf16ToUtf8(const std::wstring& text)
{
    return fromUtf16(CP_UTF8, 0, text);
}

std::string INFFileData::fromUTF8toANSI(const std::string& text)
{
    return fromUtf16(CP_ACP, 0, Utf8ToUtf16(text));
}

std::string INFFileData::multiByteToUtf8(std::string text)
{
    return Utf16ToUtf8(toUtf16(CP_ACP, 0, text));
}
