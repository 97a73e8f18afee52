#pragma once

#include <string>

// The numeric result codes that server replies carry as text.
namespace servercodes {

// The leading decimal number of `text` as atoi reads it (blanks and a sign allowed, 0 when there
// is none); values beyond int are clamped.
int leadingNumber(const std::string& text);
// Whether `text` begins, after blanks and a sign, with a decimal digit.
bool startsWithNumber(const std::string& text);
// The server's system-failure codes 9001, 9002 and 9999.
bool isSystemFailure(int code);
// Whether an HTTP status comes with a server reply to read: 200 or 499.
bool isAnsweredStatus(long status);

} // namespace servercodes
