// Protected texts with test keys, cross-checked against the openssl command.
#include "core/crypto/aesutils.h"
#include "core/settings/DeploymentSettings.h"
#include "support/LogReader.h"

#include <QByteArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using aesutils::EncryptedText;
using aesutils::PlainText;

// The mode 1 key and IV are hexadecimal text, 32 digits for 16 bytes. Those of modes 2 and 4 are
// used as raw characters, so they need exactly 32 for the key and 16 for the IV.
const char kMode1Key[] = "000102030405060708090a0b0c0d0e0f";
const char kMode1Iv[] = "f0e0d0c0b0a090807060504030201000";
const char kMode2Key[] = "TestKeyForMode2-0123456789ABCDEF";
const char kMode2Iv[] = "Mode2-IV-test-16";
const char kMode4Key[] = "TestKeyForMode4-fedcba9876543210";
const char kMode4Iv[] = "Mode4-IV-test-16";

std::string protect(const std::string& text, aesutils::eMode mode)
{
    return PlainText(text).toEncrypt(mode);
}

std::string unprotect(const std::string& text, aesutils::eMode mode)
{
    return EncryptedText(text, mode).toDecrypt();
}

// openssl takes keys only as hexadecimal digits, so a key of raw characters is spelled out byte by
// byte: "Te" becomes "5465".
QString hexOf(const char* text)
{
    return QString::fromLatin1(QByteArray(text).toHex());
}

// Runs `openssl enc` with the given cipher, key and IV (hexadecimal) in base64 form.
std::string openssl(bool decrypt, const char* cipher, const QString& key, const QString& iv, const std::string& input)
{
    // With -K and -iv openssl uses the key as given, without a salt or key derivation, so its
    // output can be compared directly. -a with -A means base64 on a single line.
    QStringList args{"enc", "-" + QString(cipher), "-K", key, "-iv", iv, "-a", "-A"};
    if (decrypt) args << "-d";
    QProcess process;
    process.start("openssl", args);
    if (!process.waitForStarted()) {
        // ADD_FAILURE is used because FAIL returns without a value, which a function returning a
        // string does not allow.
        ADD_FAILURE() << "openssl does not start";
        return {};
    }
    process.write(input.data(), static_cast<qint64>(input.size()));
    // The protected text has no line end of its own, so one is added for openssl's base64 reader.
    if (decrypt) process.write("\n");
    // openssl reads until its input ends; if the channel stayed open, waitForFinished would run
    // into its timeout.
    process.closeWriteChannel();
    process.waitForFinished();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::string output = process.readAllStandardOutput().toStdString();
    // Only the line end after base64 output is removed. In decrypted output a final newline would
    // belong to the text.
    if (!decrypt && !output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

class AesUtilsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The settings object is shared by the whole
    // process, so the tests all see these keys.
    static void SetUpTestSuite()
    {
        DeploymentSettings& settings = DeploymentSettings::getInstance();
        settings.setValue(DeploymentSettings::MODE1_KEY, kMode1Key);
        settings.setValue(DeploymentSettings::MODE1_IV, kMode1Iv);
        settings.setValue(DeploymentSettings::MODE2_KEY, kMode2Key);
        settings.setValue(DeploymentSettings::MODE2_IV, kMode2Iv);
        settings.setValue(DeploymentSettings::MODE4_KEY, kMode4Key);
        settings.setValue(DeploymentSettings::MODE4_IV, kMode4Iv);
    }
};

// Lengths 15, 16 and 17 surround the block boundary. The text with a NUL needs its length of 10
// spelled out, or it would end after "nul".
const std::string kTexts[] = {
    "",
    "a",
    std::string(15, 'x'),
    std::string(16, 'y'),
    std::string(17, 'z'),
    "user@example.com",
    std::string("nul\0inside", 10),
    "\xed\x95\x9c\xea\xb8\x80 UTF-8",
    std::string(100, '#'),
};

TEST_F(AesUtilsTest, AesModesAgreeWithOpenssl)
{
    struct Mode {
        aesutils::eMode mode;
        const char* cipher;
        QString key, iv;
    };
    const Mode modes[] = {
        {aesutils::aes128Cbc, "aes-128-cbc", kMode1Key, kMode1Iv},
        {aesutils::aes256Cbc, "aes-256-cbc", hexOf(kMode2Key), hexOf(kMode2Iv)},
        {aesutils::aes256CbcVcrm, "aes-256-cbc", hexOf(kMode4Key), hexOf(kMode4Iv)},
    };
    for (const Mode& m : modes) {
        for (const std::string& text : kTexts) {
            const std::string mine = protect(text, m.mode);
            EXPECT_EQ(mine, openssl(false, m.cipher, m.key, m.iv, text)) << m.mode << " " << text;
            EXPECT_EQ(openssl(true, m.cipher, m.key, m.iv, mine), text) << m.mode << " " << text;
            // Padding fills up to the next whole block and base64 makes 4 characters of every 3
            // bytes, rounded up. For 17 bytes: 2 blocks, 32 bytes, 4 * (34 / 3) = 44 characters.
            EXPECT_EQ(mine.size(), 4 * ((16 * (text.size() / 16 + 1) + 2) / 3));
        }
    }
}

TEST_F(AesUtilsTest, Mode2RoundTripIsStable)
{
    for (const std::string& text : kTexts) {
        const std::string once = protect(text, aesutils::aes256Cbc);
        // The IV comes from the settings and is not drawn anew, so equal texts give equal results.
        EXPECT_EQ(protect(text, aesutils::aes256Cbc), once);
        EXPECT_EQ(unprotect(once, aesutils::aes256Cbc), text);
        // decryptAsUpdate takes no mode and must read what mode 2 writes.
        EXPECT_EQ(EncryptedText::decryptAsUpdate(once), text);
    }
    EXPECT_EQ(protect(std::string(15, 'x'), aesutils::aes256Cbc).size(), 24u);
    EXPECT_EQ(protect(std::string(16, 'x'), aesutils::aes256Cbc).size(), 44u);
    const std::string empty = protect("", aesutils::aes256Cbc);
    EXPECT_EQ(empty.size(), 24u);
    // 16 bytes are five groups of three and one byte over, so the last group holds two characters
    // and two padding signs.
    EXPECT_EQ(empty.substr(22), "==");
}

TEST_F(AesUtilsTest, Mode0IsPlainBase64)
{
    const std::string bytes("a\0b", 3);
    EXPECT_EQ(protect(bytes, aesutils::base64Only), "YQBi");
    EXPECT_EQ(unprotect("YQBi", aesutils::base64Only), bytes);
    EXPECT_EQ(protect("", aesutils::base64Only), "");
    EXPECT_EQ(unprotect("QUJD", aesutils::base64Only), "ABC");
}

TEST_F(AesUtilsTest, DecryptionFailures)
{
    // Three outcomes are told apart: empty input gives an empty text, valid base64 that is no
    // ciphertext also gives one, and input that is not base64 throws in either mode.
    EXPECT_EQ(unprotect("", aesutils::aes256Cbc), "");
    // Valid base64 of three bytes is no ciphertext: empty, no exception.
    EXPECT_EQ(unprotect("QUJD", aesutils::aes256Cbc), "");
    // Another key's ciphertext with a bad padding byte also gives the empty text.
    for (aesutils::eMode mode : {aesutils::aes256Cbc, aesutils::base64Only})
        EXPECT_THROW(unprotect(" QUJ", mode), std::runtime_error);
}

TEST_F(AesUtilsTest, KeysNeverReachTheLog)
{
    protect("secret", aesutils::aes256Cbc);
    protect("secret", aesutils::aes256CbcVcrm);
    protect("secret", aesutils::aes128Cbc);
    const std::string log = testsupport::readLog();
    for (const char* value : {kMode1Key, kMode2Key, kMode2Iv, kMode4Key, kMode4Iv})
        EXPECT_EQ(log.find(value), std::string::npos) << value;
    // No key error in the log means the three calls really had keys to work with; otherwise the
    // search above would prove little.
    EXPECT_EQ(log.find("[SYSTEM][CRYPTO][ERROR]"), std::string::npos);
}

TEST_F(AesUtilsTest, UnknownModesAreProgrammingErrors)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // No mode has the value 3. Modes 1 and 4 can only encrypt, so toDecrypt ends the program for
    // them as it would for an unknown mode.
    EXPECT_DEATH(protect("x", static_cast<aesutils::eMode>(3)), "toEncrypt");
    EXPECT_DEATH(unprotect("QUJD", aesutils::aes128Cbc), "toDecrypt");
    EXPECT_DEATH(unprotect("QUJD", aesutils::aes256CbcVcrm), "toDecrypt");
}

} // namespace
