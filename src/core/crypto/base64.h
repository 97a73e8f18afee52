#pragma once

#include <cstdint>
#include <string>

// Base64 of RFC 4648. The url flag selects the URL alphabet ("-" and "_", padding ".");
// otherwise the standard alphabet with "=" padding. Texts are byte strings (NUL allowed).
std::string base64_encode(const unsigned char* bytes, uint64_t length, bool url);
std::string base64_encode(const std::string& text, bool url);
// Standard alphabet, a line feed after every 64 (PEM) or 76 (MIME) characters but the last line.
std::string base64_encode_pem(const std::string& text);
std::string base64_encode_mime(const std::string& text);

// Accepts both alphabets, mixed. Each group of four ends at a padding character in its third
// or fourth place. Throws std::runtime_error "Input is not valid base64-encoded data." on an
// invalid character or a length that is not a multiple of four. With remove_linebreaks the
// line feeds are dropped first.
std::string base64_decode(const std::string& encoded, bool remove_linebreaks);
