/*
 * Pins down base64 encoding and decoding with fixed texts, sizes and round trips. The encoder's
 * flag selects the URL alphabet, while the decoder accepts both alphabets and its flag removes
 * line breaks first. Further tests draw the line between input that is tolerated and input that
 * throws, and check where the line-breaking encoders split.
 */
#include "core/crypto/base64.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// RFC 4648 section 10.
TEST(Base64Test, Rfc4648TestVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64_encode(plain, false), encoded);
        EXPECT_EQ(base64_decode(encoded, false), plain);
    }
}

TEST(Base64Test, UrlAlphabetUsesMinusUnderscoreAndFullStop)
{
    // The bits of fb ff split into 62, 63 and 60, so this short input hits both characters that
    // differ between the alphabets, and needs one padding sign as well.
    const std::string bytes("\xfb\xff", 2);
    EXPECT_EQ(base64_encode(bytes, false), "+/8=");
    EXPECT_EQ(base64_encode(bytes, true), "-_8.");
    EXPECT_EQ(base64_decode("+/8=", false), bytes);
    EXPECT_EQ(base64_decode("-_8.", false), bytes);
}

TEST(Base64Test, EveryByteRoundTripsInBothAlphabets)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    for (bool url : {false, true}) {
        const std::string encoded = base64_encode(all, url);
        // 256 bytes are 85 groups of three and one byte over, so 86 groups of four characters.
        EXPECT_EQ(encoded.size(), 4u * 86);
        EXPECT_EQ(base64_decode(encoded, false), all);
    }
    EXPECT_EQ(base64_encode(std::string(16, '\0'), false), "AAAAAAAAAAAAAAAAAAAAAA==");
}

TEST(Base64Test, LenientDecoding)
{
    // Padding closes only its own group, so QQ==QQ== gives A twice, and the character after a
    // first padding sign is not checked.
    const std::pair<std::string, std::string> cases[] = {
        {"QUJD", "ABC"}, {"QQ==", "A"}, {"QQ..", "A"}, {"QQ=x", "A"}, {"QQ==QQ==", "AA"}, {"QUJD-_8.", "ABC\xfb\xff"},
    };
    for (const auto& [encoded, plain] : cases)
        EXPECT_EQ(base64_decode(encoded, false), plain) << encoded;
    EXPECT_EQ(base64_decode("QUJD\n", true), "ABC");
    EXPECT_EQ(base64_decode("QU\nJD\n", true), "ABC");
}

TEST(Base64Test, InvalidInputFailsAsAWhole)
{
    // Removing line breaks takes out \n only, so \r\n still fails. A valid first group does not
    // help: QUJDQ gives no partial result.
    const std::pair<std::string, bool> cases[] = {
        {"QUJ", false},  {"=QUJ", false}, {"QUJD\n", false}, {"QUJD\r\n", true},
        {" QUJ", false}, {"Q===", false}, {"QUJDQ", false},  {std::string("QU\0D", 4), false},
    };
    for (const auto& [encoded, removeLineBreaks] : cases) {
        try {
            base64_decode(encoded, removeLineBreaks);
            ADD_FAILURE() << "decoded " << encoded;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Input is not valid base64-encoded data.");
        }
    }
}

TEST(Base64Test, LineBreakingEncoders)
{
    EXPECT_EQ(base64_encode_pem(""), "");
    // 48 bytes fill one line of 64 characters. Byte 49 adds a newline and four characters, making
    // 69; 96 bytes make 64 + 1 + 64 = 129, with no newline at the end.
    const std::string pem48 = base64_encode_pem(std::string(48, 'x'));
    EXPECT_EQ(pem48, base64_encode(std::string(48, 'x'), false));
    EXPECT_EQ(pem48.size(), 64u);
    const std::string pem49 = base64_encode_pem(std::string(49, 'x'));
    EXPECT_EQ(pem49.size(), 69u);
    EXPECT_EQ(pem49.find('\n'), 64u);
    const std::string pem96 = base64_encode_pem(std::string(96, 'x'));
    EXPECT_EQ(pem96.size(), 129u);
    EXPECT_NE(pem96.back(), '\n');

    // MIME lines hold 76 characters, which is 57 bytes, so byte 58 starts a second line.
    EXPECT_EQ(base64_encode_mime(std::string(57, 'x')).size(), 76u);
    const std::string mime58 = base64_encode_mime(std::string(58, 'x'));
    EXPECT_EQ(mime58.find('\n'), 76u);
    EXPECT_EQ(base64_decode(mime58, true), std::string(58, 'x'));
}

} // namespace
