#pragma once

#include <cstdint>
#include <string>

// Protected, printable forms of texts: base64 of the text, or of its AES-CBC encryption.
// The AES keys and IVs come from the deployment settings; a mode whose key is missing or
// malformed logs an error and gives an empty protected text.
namespace aesutils {

enum eMode : int32_t {
    base64Only = 0,
    aes128Cbc = 1,
    aes256Cbc = 2,
    aes256CbcVcrm = 4,
};

class EncryptedText;

class PlainText {
public:
    explicit PlainText(std::string text);
    operator std::string() const { return mText; }

    // Never throws. The AES modes give 24 or more characters, or the empty text when the
    // mode's key is not configured. An unknown mode is a programming error.
    EncryptedText toEncrypt(eMode mode) const;

private:
    std::string mText;
};

class EncryptedText {
public:
    EncryptedText(std::string text, eMode mode);
    operator std::string() const { return mText; }

    // Modes 0 and 2 only (any other is a programming error). Text that is not base64 throws
    // std::runtime_error "Input is not valid base64-encoded data.".
    PlainText toDecrypt() const;

    // The mode-2 decryption of `text`; the empty text when the bytes do not decrypt or the
    // mode-2 key is not configured. Throws like toDecrypt for text that is not base64.
    static std::string decryptAsUpdate(const std::string& text);

private:
    std::string mText;
    eMode mMode;
};

} // namespace aesutils
