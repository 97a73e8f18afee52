/*
 * Converts byte strings to base64 text and back, in the standard and the URL alphabet. Encoding
 * turns three bytes at a time into four characters, and the PEM and MIME variants insert line
 * feeds into the finished standard text. Decoding looks characters up in one table, built at
 * compile time, that merges both alphabets. No state changes between calls, so threads can use
 * these functions side by side.
 */
#include "core/crypto/base64.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kInvalid = -1;

constexpr std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table{};
    for (int& value : table)
        value = kInvalid;
    for (int i = 0; i < 64; ++i) {
        // The alphabets differ only in their last two characters: '+' and '-' both get 62, '/' and
        // '_' both get 63, and the other entries are written twice with the same value.
        table[static_cast<unsigned char>(kStandard[i])] = i;
        table[static_cast<unsigned char>(kUrl[i])] = i;
    }
    return table;
}

constexpr std::array<int, 256> kDecode = makeDecodeTable();

[[noreturn]] void invalidInput()
{
    throw std::runtime_error("Input is not valid base64-encoded data.");
}

int valueOf(char c)
{
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed. Padding
    // characters have no value here, so one in the first or second place of a group throws.
    const int value = kDecode[static_cast<unsigned char>(c)];
    if (value == kInvalid) invalidInput();
    return value;
}

bool isPadding(char c)
{
    return c == '=' || c == '.';
}

std::string breakLines(std::string encoded, std::size_t lineLength)
{
    if (encoded.size() <= lineLength) return encoded;
    std::string lines;
    // Leaves room for the line feeds: 130 characters at 64 per line reserve 132 and give lines of
    // 64, 64 and 2.
    lines.reserve(encoded.size() + encoded.size() / lineLength);
    for (std::size_t start = 0; start < encoded.size(); start += lineLength) {
        if (start > 0) lines += '\n';
        lines.append(encoded, start, lineLength);
    }
    return lines;
}

} // namespace

std::string base64_encode(const unsigned char* bytes, uint64_t length, bool url)
{
    const char* alphabet = url ? kUrl : kStandard;
    const char pad = url ? '.' : '=';
    std::string encoded;
    encoded.reserve(4 * ((length + 2) / 3));
    for (uint64_t i = 0; i < length; i += 3) {
        const unsigned b0 = bytes[i];
        // Missing bytes count as zero bits. The single byte 77 ("M") gives the indexes 19 and 16,
        // then two paddings: "TQ==".
        const unsigned b1 = i + 1 < length ? bytes[i + 1] : 0;
        const unsigned b2 = i + 2 < length ? bytes[i + 2] : 0;
        encoded += alphabet[b0 >> 2];
        encoded += alphabet[((b0 & 3) << 4) | (b1 >> 4)];
        encoded += i + 1 < length ? alphabet[((b1 & 15) << 2) | (b2 >> 6)] : pad;
        encoded += i + 2 < length ? alphabet[b2 & 63] : pad;
    }
    return encoded;
}

std::string base64_encode(const std::string& text, bool url)
{
    return base64_encode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), url);
}

std::string base64_encode_pem(const std::string& text)
{
    return breakLines(base64_encode(text, false), 64);
}

std::string base64_encode_mime(const std::string& text)
{
    return breakLines(base64_encode(text, false), 76);
}

std::string base64_decode(const std::string& encoded, bool remove_linebreaks)
{
    if (remove_linebreaks) {
        std::string joined = encoded;
        // Only line feeds go; a carriage return stays and has no value in the table.
        joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
        return base64_decode(joined, false);
    }
    if (encoded.size() % 4 != 0) invalidInput();
    std::string decoded;
    decoded.reserve(3 * (encoded.size() / 4));
    for (std::size_t i = 0; i < encoded.size(); i += 4) {
        const int a = valueOf(encoded[i]);
        const int b = valueOf(encoded[i + 1]);
        decoded += static_cast<char>((a << 2) | (b >> 4));
        // Padding ends this group, not the text, so encodings joined end to end decode in one
        // call: "TQ==TQ==" gives "MM".
        if (isPadding(encoded[i + 2])) continue;
        const int c = valueOf(encoded[i + 2]);
        decoded += static_cast<char>(((b & 15) << 4) | (c >> 2));
        if (isPadding(encoded[i + 3])) continue;
        const int d = valueOf(encoded[i + 3]);
        decoded += static_cast<char>(((c & 3) << 6) | d);
    }
    return decoded;
}
