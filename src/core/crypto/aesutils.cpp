/*
 * Turns plain texts into printable protected texts and back: the cipher runs first and base64
 * wraps its bytes, decryption goes the other way, and mode 0 skips the cipher. The mode selects
 * one entry of a key set that is built from the deployment settings on first use and then kept, so
 * later changes of the settings have no effect here. A key that fails its checks is logged and
 * marked invalid, and callers then return an empty text without running the cipher. Encryption
 * calls run one at a time under a shared lock; decryption takes no lock.
 */
#include "core/crypto/aesutils.h"

#include "core/crypto/TinyAES.h"
#include "core/crypto/TinyAES256.h"
#include "core/crypto/base64.h"
#include "core/log/Log.h"
#include "core/settings/DeploymentSettings.h"
#include "core/settings/DeploymentValue.h"

#include <cassert>
#include <mutex>
#include <stdexcept>

namespace aesutils {
namespace {

using Bytes = HexBytes::Bytes;

// One mode's key and IV; `valid` is false when a setting is missing or malformed.
// The values themselves never go into the log.
struct ModeKey {
    bool valid = false;
    Bytes key;
    Bytes iv;
};

struct KeyMaterial {
    ModeKey mode1;
    ModeKey mode2;
    ModeKey mode4;
};

void reportBadSetting(const char* keySetting, const char* ivSetting)
{
    __brdebug(LOG_ERROR, "aesutils", "[SYSTEM][CRYPTO][ERROR] deployment settings %s and %s: missing or malformed",
              keySetting, ivSetting);
}

// Mode 1: the deployment's two texts of 32 hexadecimal digits.
ModeKey hexKey(const DeploymentValue& keySetting, const DeploymentValue& ivSetting)
{
    ModeKey mode;
    try {
        mode.key = TinyAES::from_hex_string(keySetting.value());
        mode.iv = TinyAES::from_hex_string(ivSetting.value());
        TinyAES::validate_key_and_iv(mode.key, mode.iv);
        // Reached only when both texts were parsed and the validation did not throw. A
        // std::logic_error from one of these calls leaves `valid` false, even if `key` is already
        // filled.
        mode.valid = true;
    } catch (const std::logic_error&) {
        reportBadSetting(keySetting.key(), ivSetting.key());
    }
    return mode;
}

// Modes 2 and 4: the bytes of a 32-character key and a 16-character IV.
ModeKey textKey(const char* keySetting, const char* ivSetting)
{
    ModeKey mode;
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    const std::string key = settings.value(keySetting);
    const std::string iv = settings.value(ivSetting);
    mode.key.assign(key.begin(), key.end());
    mode.iv.assign(iv.begin(), iv.end());
    // The sizes count bytes, so a character that UTF-8 stores in several bytes counts more than
    // once.
    mode.valid = mode.key.size() == TinyAES256::KEY_SIZE && mode.iv.size() == TinyAES256::IV_SIZE;
    if (!mode.valid) reportBadSetting(keySetting, ivSetting);
    return mode;
}

const KeyMaterial& keyMaterial()
{
    // The static is built once, even when threads arrive together. All three modes load at that
    // moment, so the first use of one AES mode also logs bad settings of the others.
    static const KeyMaterial material{
        hexKey(DeploymentValue{DeploymentSettings::MODE1_KEY}, DeploymentValue{DeploymentSettings::MODE1_IV}),
        textKey(DeploymentSettings::MODE2_KEY, DeploymentSettings::MODE2_IV),
        textKey(DeploymentSettings::MODE4_KEY, DeploymentSettings::MODE4_IV),
    };
    return material;
}

const ModeKey* keyOf(eMode mode)
{
    switch (mode) {
    case aes128Cbc: return &keyMaterial().mode1;
    case aes256Cbc: return &keyMaterial().mode2;
    case aes256CbcVcrm: return &keyMaterial().mode4;
    // base64Only also ends here because it has no key; toEncrypt deals with it before asking.
    default: return nullptr;
    }
}

std::mutex sEncryptLock;

} // namespace

PlainText::PlainText(std::string text) : mText(std::move(text)) {}

EncryptedText PlainText::toEncrypt(eMode mode) const
{
    std::lock_guard<std::mutex> lock(sEncryptLock);
    if (mode == base64Only) return EncryptedText(base64_encode(mText, false), mode);

    const ModeKey* key = keyOf(mode);
    assert(key && "toEncrypt: unknown mode");
    if (!key->valid) {
        __brdebug(LOG_ERROR, "toEncrypt", "[SYSTEM][CRYPTO][ERROR] mode %d has no key: text not protected",
                  static_cast<int>(mode));
        return EncryptedText(std::string(), mode);
    }
    const std::string ciphertext = mode == aes128Cbc ? TinyAES::cbc_encrypt(mText, key->key, key->iv)
                                                     : TinyAES256::cbc_encrypt(mText, key->key, key->iv);
    // The cipher gives raw bytes, which base64 makes printable: one block of 16 bytes becomes 24
    // characters, the last group being two characters and "==".
    return EncryptedText(base64_encode(ciphertext, false), mode);
}

EncryptedText::EncryptedText(std::string text, eMode mode) : mText(std::move(text)), mMode(mode) {}

PlainText EncryptedText::toDecrypt() const
{
    assert((mMode == base64Only || mMode == aes256Cbc) && "toDecrypt: mode cannot be decrypted");
    if (mMode == aes256Cbc) return PlainText(decryptAsUpdate(mText));
    return PlainText(base64_decode(mText, false));
}

std::string EncryptedText::decryptAsUpdate(const std::string& text)
{
    // An empty text, such as toEncrypt returns without a key, comes back empty before any decoding
    // or key lookup.
    if (text.empty()) return std::string();
    // Decoding stays outside the try block so that malformed base64 reaches the caller as an
    // exception, while a failure of the cipher below becomes the empty text.
    const std::string ciphertext = base64_decode(text, false);
    const ModeKey& key = keyMaterial().mode2;
    if (!key.valid) {
        __brdebug(LOG_ERROR, "decryptAsUpdate", "[SYSTEM][CRYPTO][ERROR] mode 2 has no key: text not decrypted");
        return std::string();
    }
    try {
        return TinyAES256::cbc_decrypt(ciphertext, key.key, key.iv);
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace aesutils
