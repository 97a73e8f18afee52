// Protected texts when the deployment settings lack usable keys: an error line, no empty key.
#include "core/crypto/aesutils.h"
#include "core/settings/DeploymentSettings.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

namespace {

using aesutils::EncryptedText;
using aesutils::PlainText;

TEST(AesUtilsNoKeyTest, MissingOrMalformedKeysFailLoudly)
{
    // Each mode fails in its own way: the mode 1 key has 32 characters that are not hexadecimal
    // digits, the mode 2 key has 31 characters instead of 32, and mode 4 has neither key nor IV.
    // The first two IVs are well formed, so a bad key alone must disable its mode.
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    settings.setValue(DeploymentSettings::MODE1_KEY, "not hexadecimal text at all 1234");
    settings.setValue(DeploymentSettings::MODE1_IV, "f0e0d0c0b0a090807060504030201000");
    settings.setValue(DeploymentSettings::MODE2_KEY, "ShortKeyForMode2-0123456789ABCD");
    settings.setValue(DeploymentSettings::MODE2_IV, "Mode2-IV-test-16");
    settings.setValue(DeploymentSettings::MODE4_KEY, "");
    settings.setValue(DeploymentSettings::MODE4_IV, "");
    testsupport::clearLog();

    for (aesutils::eMode mode : {aesutils::aes128Cbc, aesutils::aes256Cbc, aesutils::aes256CbcVcrm})
        EXPECT_EQ(std::string(PlainText("secret").toEncrypt(mode)), "") << mode;
    // This is the base64 form of one whole 16-byte block, so its length is no reason to refuse it.
    // The "not decrypted" line checked below ties the empty result to the missing key.
    EXPECT_EQ(EncryptedText::decryptAsUpdate("AAAAAAAAAAAAAAAAAAAAAA=="), "");
    // Mode 0 needs no key.
    EXPECT_EQ(std::string(PlainText("ABC").toEncrypt(aesutils::base64Only)), "QUJD");

    const std::string log = testsupport::readLog();
    EXPECT_NE(log.find("deployment settings crypto/mode1Key and crypto/mode1Iv: missing or malformed"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("deployment settings crypto/mode2Key and crypto/mode2Iv"), std::string::npos);
    EXPECT_NE(log.find("deployment settings crypto/mode4Key and crypto/mode4Iv"), std::string::npos);
    EXPECT_NE(log.find("[SYSTEM][CRYPTO][ERROR] mode 2 has no key: text not protected"), std::string::npos);
    EXPECT_NE(log.find("[SYSTEM][CRYPTO][ERROR] mode 2 has no key: text not decrypted"), std::string::npos);
    // The errors may name the settings but not quote them: neither key values nor the text to
    // protect may appear.
    EXPECT_EQ(log.find("not hexadecimal"), std::string::npos);
    EXPECT_EQ(log.find("ShortKeyForMode2"), std::string::npos);
    EXPECT_EQ(log.find("secret"), std::string::npos);
}

} // namespace
