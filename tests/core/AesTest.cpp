// Block cipher and CBC wrappers against FIPS-197 and SP 800-38A known answers.
#include "core/crypto/aes.h"
#include "core/crypto/TinyAES.h"
#include "core/crypto/TinyAES256.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Bytes = std::vector<uint8_t>;

// fromHex skips characters that are not hexadecimal digits and reports nothing, so a mistyped
// vector shows up only later, as a wrong length or a failed comparison. Two digits make one byte:
// 32 digits give a 16-byte block.
Bytes hex(const char* text)
{
    const QByteArray bytes = QByteArray::fromHex(text);
    return Bytes(bytes.begin(), bytes.end());
}

// SP 800-38A F.1 to F.5: the four plaintext blocks shared by every example.
const Bytes kPlain = hex("6bc1bee22e409f96e93d7e117393172a"
                         "ae2d8a571e03ac9c9eb76fac45af8e51"
                         "30c81c46a35ce411e5fbc1191a0a52ef"
                         "f69f2445df4f9b17ad2b417be66c3710");
const Bytes kKey128 = hex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kKey256 = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = hex("000102030405060708090a0b0c0d0e0f");
const Bytes kZeroIv(16, 0);

using CbcEntryPoint = void (*)(uint8_t*, const uint8_t*, uint32_t, const uint8_t*, const uint8_t*);

// Calls an entry point whose arguments are output, input, length, key and IV, in that order. The
// output is exactly as long as the input because these functions add no padding. The CBC ones need
// a multiple of 16 bytes, while the CTR one also takes a partial last block.
Bytes run(CbcEntryPoint entry, const Bytes& input, const Bytes& key, const Bytes& iv)
{
    Bytes output(input.size());
    entry(output.data(), input.data(), static_cast<uint32_t>(input.size()), key.data(), iv.data());
    return output;
}

TEST(AesBlockTest, Fips197AppendixC)
{
    const Bytes plain = hex("00112233445566778899aabbccddeeff");
    const Bytes key128 = hex("000102030405060708090a0b0c0d0e0f");
    Bytes out(16);
    // The ECB functions take input, key, output and length, whereas the CBC functions begin with
    // the output. Mixing up the two orders would overwrite the wrong buffer.
    AES_ECB_encrypt(plain.data(), key128.data(), out.data(), 16);
    EXPECT_EQ(out, hex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    Bytes back(16);
    AES_ECB_decrypt(out.data(), key128.data(), back.data(), 16);
    EXPECT_EQ(back, plain);

    // The 256-bit build has only CBC: one block with a zero IV is the plain cipher.
    const Bytes key256 = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const Bytes cipher256 = hex("8ea2b7ca516745bfeafc49904b496089");
    EXPECT_EQ(run(AES_256_CBC_encrypt_buffer, plain, key256, kZeroIv), cipher256);
    EXPECT_EQ(run(AES_256_CBC_decrypt_buffer, cipher256, key256, kZeroIv), plain);
}

TEST(AesBlockTest, Sp80038aEcbFirstBlock)
{
    Bytes out(16);
    AES_ECB_encrypt(kPlain.data(), kKey128.data(), out.data(), 16);
    EXPECT_EQ(out, hex("3ad77bb40d7a3660a89ecaf32466ef97"));
}

// The key member points at one of the constants above, which live as long as the program, so
// copying a case copies no key bytes. The ciphertext stays as text until the test body converts
// it.
struct CbcVector {
    const char* name;
    CbcEntryPoint encrypt;
    CbcEntryPoint decrypt;
    const Bytes* key;
    const char* cipher;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside
// CbcVector. Without it a failing case would be printed as the raw bytes of the struct, mostly
// pointers.
void PrintTo(const CbcVector& v, std::ostream* os)
{
    *os << v.name;
}

class AesCbcVectorTest : public ::testing::TestWithParam<CbcVector> {};

TEST_P(AesCbcVectorTest, EncryptsAndDecryptsTheExample)
{
    const CbcVector& v = GetParam();
    const Bytes cipher = hex(v.cipher);
    // Each direction is compared with the published text and not only with the other, so an error
    // made alike in both cannot cancel out. Four blocks also exercise the chaining, where each
    // block after the first depends on the ciphertext before it.
    EXPECT_EQ(run(v.encrypt, kPlain, *v.key, kIv), cipher);
    EXPECT_EQ(run(v.decrypt, cipher, *v.key, kIv), kPlain);
}

// The lambda turns the name into the test's suffix, as in
// Sp80038a/AesCbcVectorTest.EncryptsAndDecryptsTheExample/F21_F22_Aes128. GoogleTest demands
// unique names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sp80038a, AesCbcVectorTest,
    ::testing::Values(CbcVector{"F21_F22_Aes128", AES_CBC_encrypt_buffer, AES_CBC_decrypt_buffer, &kKey128,
                                "7649abac8119b246cee98e9b12e9197d"
                                "5086cb9b507219ee95db113a917678b2"
                                "73bed6b8e3c1743b7116e69e22229516"
                                "3ff1caa1681fac09120eca307586e1a7"},
                      CbcVector{"F25_F26_Aes256", AES_256_CBC_encrypt_buffer, AES_256_CBC_decrypt_buffer, &kKey256,
                                "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                "9cfc4e967edb808d679f777bc6702c7d"
                                "39f23369a9d9bacfa530e26304231461"
                                "b2eb05e2c39be9fcda6c19078c6a9d1b"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AesCbcTest, ZeroLengthWritesNothing)
{
    // The filler 0xaa makes a stray write visible; in a buffer of zeros, written zeros would go
    // unnoticed. The raw functions add no padding block for empty input, unlike the TinyAES
    // wrappers below.
    Bytes output(16, 0xaa);
    AES_CBC_encrypt_buffer(output.data(), kPlain.data(), 0, kKey128.data(), kIv.data());
    AES_256_CBC_decrypt_buffer(output.data(), kPlain.data(), 0, kKey256.data(), kIv.data());
    EXPECT_EQ(output, Bytes(16, 0xaa));
}

TEST(AesCbcDeathTest, PartialBlockIsAProgrammingError)
{
    // The fast style forks and runs just the statement in the child, without starting the test
    // program anew. GoogleTest restores the flag after the test.
    GTEST_FLAG_SET(death_test_style, "fast");
    Bytes output(20);
    // 20 bytes are one block and 4 bytes over. The text must appear in the child's error output,
    // so dying for some other reason does not pass.
    EXPECT_DEATH(AES_CBC_encrypt_buffer(output.data(), kPlain.data(), 20, kKey128.data(), kIv.data()), "whole blocks");
}

TEST(AesCtrTest, Sp80038aF51AndF52)
{
    const Bytes counter = hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const Bytes cipher = hex("874d6191b620e3261bef6864990db6ce"
                             "9806f66b7970fdff8617187bb9fffdff"
                             "5ae4df3edbd5d35e5b4f09020db03eab"
                             "1e031dda2fbe03d1792170a0f3009cee");
    // Counter mode XORs the data with encrypted counter blocks, so one function serves for both
    // directions as long as both start from the same counter.
    EXPECT_EQ(run(AES_CTR_xcrypt_buffer, kPlain, kKey128, counter), cipher);
    EXPECT_EQ(run(AES_CTR_xcrypt_buffer, cipher, kKey128, counter), kPlain);

    // 20 bytes: the whole first key-stream block and 4 bytes of the second.
    const Bytes part(kPlain.begin(), kPlain.begin() + 20);
    EXPECT_EQ(run(AES_CTR_xcrypt_buffer, part, kKey128, counter), Bytes(cipher.begin(), cipher.begin() + 20));
}

// The key stream of the second block is the encryption of the incremented counter.
TEST(AesCtrTest, CounterCarriesAndWraps)
{
    struct Case {
        const char* nonce;
        const char* next;
    };
    // The counter is one 128-bit number with its last byte lowest. In the first case ffff + 1
    // carries past two bytes and turns 0d into 0e; in the second the carry runs through all 16
    // bytes and is dropped, leaving zero.
    for (const Case& c : {Case{"000102030405060708090a0b0c0dffff", "000102030405060708090a0b0c0e0000"},
                          Case{"ffffffffffffffffffffffffffffffff", "00000000000000000000000000000000"}}) {
        // Zero input XORed with the key stream is the key stream itself, so bytes 16 to 31 are the
        // encrypted second counter.
        const Bytes stream = run(AES_CTR_xcrypt_buffer, Bytes(32, 0), kKey128, hex(c.nonce));
        Bytes expected(16);
        // The temporary that hex returns lives until the end of this statement, which is long
        // enough for the call to read it.
        AES_ECB_encrypt(hex(c.next).data(), kKey128.data(), expected.data(), 16);
        EXPECT_EQ(Bytes(stream.begin() + 16, stream.end()), expected) << c.nonce;
    }
}

// ---- CBC wrappers with PKCS #7 padding

TEST(TinyAESTest, PaddingAddsOneToSixteenBytes)
{
    // Empty text is padded to sixteen bytes of value 16, so the wrapper must match the raw cipher
    // run on that block.
    EXPECT_EQ(TinyAES::cbc_encrypt(Bytes(), kKey128, kIv), run(AES_CBC_encrypt_buffer, Bytes(16, 16), kKey128, kIv));
    // The padding is 16 - n % 16 bytes: 15 bytes get one more, and 16 bytes get a whole extra
    // block, so the last byte can always tell how many to strip.
    EXPECT_EQ(TinyAES::cbc_encrypt(Bytes(15, 1), kKey128, kIv).size(), 16u);
    EXPECT_EQ(TinyAES::cbc_encrypt(Bytes(16, 1), kKey128, kIv).size(), 32u);
    EXPECT_EQ(TinyAES256::cbc_encrypt(Bytes(16, 1), kKey256, kIv).size(), 32u);
}

TEST(TinyAESTest, RoundTripInBothBuilds)
{
    // The lengths lie on and around the block boundary, where the padding changes from 16 bytes to
    // 1 and back.
    for (std::size_t length : {0, 1, 15, 16, 17, 64}) {
        Bytes data(length);
        // The cast keeps the low byte once i * 7 passes 255: 37 * 7 = 259 is stored as 3.
        for (std::size_t i = 0; i < length; ++i)
            data[i] = static_cast<uint8_t>(i * 7);
        EXPECT_EQ(TinyAES::cbc_decrypt(TinyAES::cbc_encrypt(data, kKey128, kIv), kKey128, kIv), data);
        EXPECT_EQ(TinyAES256::cbc_decrypt(TinyAES256::cbc_encrypt(data, kKey256, kIv), kKey256, kIv), data);
    }
    // The length is passed because a plain C string would end at the NUL, leaving only the first
    // letter.
    const std::string text("a\0b\xff", 4);
    EXPECT_EQ(TinyAES256::cbc_decrypt(TinyAES256::cbc_encrypt(text, kKey256, kIv), kKey256, kIv), text);
}

// Turns the exception type and its message into one text, so a single comparison checks both. The
// two types are siblings under std::logic_error, so the order of the handlers does not matter;
// other exceptions pass through and fail the test.
template <typename Call>
std::string failure(Call call)
{
    try {
        call();
    } catch (const std::length_error& e) {
        return std::string("length: ") + e.what();
    } catch (const std::invalid_argument& e) {
        return std::string("argument: ") + e.what();
    }
    return "no failure";
}

TEST(TinyAESTest, DecryptRejectsBadLengthsAndPadding)
{
    // Zero is refused as well, since even an empty text encrypts to one full block of padding.
    for (std::size_t length : {0, 15, 17})
        EXPECT_EQ(failure([&] { TinyAES::cbc_decrypt(Bytes(length), kKey128, kIv); }),
                  "length: decryption length of " + std::to_string(length) + " bytes is invalid");

    // 0 and 17 are the values just outside the valid padding lengths of 1 to 16.
    for (uint8_t last : {0, 17}) {
        Bytes block(16, 1);
        block[15] = last;
        // The raw function adds no padding, so the handmade last byte is exactly what the wrapper
        // finds after decryption. Encrypting with the wrapper would append a valid padding block.
        const Bytes cipher = run(AES_256_CBC_encrypt_buffer, block, kKey256, kIv);
        EXPECT_EQ(failure([&] { TinyAES256::cbc_decrypt(cipher, kKey256, kIv); }),
                  "length: after decrypting vector, PKCS padding has an invalid length of " + std::to_string(last) +
                      " bytes");
    }
}

TEST(TinyAESTest, KeyIsCheckedBeforeIv)
{
    // Key and IV are both too short here, so the message shows which check runs first. Only the
    // last case, with a key of the right size, gets as far as the IV.
    EXPECT_EQ(failure([] { TinyAES::validate_key_and_iv(Bytes(15), Bytes(15)); }),
              "length: expected encryption key size to be 16 bytes, but instead found key to be 15 bytes");
    EXPECT_EQ(failure([] { TinyAES256::validate_key_and_iv(Bytes(15), Bytes(15)); }),
              "length: expected encryption key size to be 32 bytes, but instead found key to be 15 bytes");
    EXPECT_EQ(failure([] { TinyAES256::cbc_encrypt(Bytes(), Bytes(32), Bytes(8)); }),
              "length: expected iv size to be 16 bytes, but instead found iv to be 8 bytes");
}

TEST(TinyAESTest, HexText)
{
    EXPECT_EQ(TinyAES::from_hex_string("0a1B"), (Bytes{0x0a, 0x1b}));
    EXPECT_EQ(TinyAES::from_hex_string(""), Bytes());
    EXPECT_EQ(failure([] { TinyAES::from_hex_string("abc"); }), "length: string has an odd length of 3 bytes");
    // Two characters pass the length check and so reach the digit check. A space is an error here,
    // whereas the hex helper of these tests skips it.
    EXPECT_EQ(failure([] { TinyAES::from_hex_string("0 "); }), "argument: string contains non-hex characters");
    EXPECT_EQ(failure([] { TinyAES::from_hex_string("0g"); }), "argument: string contains non-hex characters");
    EXPECT_EQ(TinyAES::to_hex_string({0x00, 0xff}), "00ff");
    EXPECT_EQ(TinyAES::to_hex_string({}), "");
}

TEST(TinyAESTest, RandomKeyAndIvFollowTheSeed)
{
    // The key starts with three bytes to show that old contents are replaced: appending would give
    // 19 bytes instead of 16.
    Bytes key{1, 2, 3}, iv, key2, iv2;
    // Each expected byte is the low byte of the state less one: 48271 is 0xbc8f and gives 8e,
    // 182605794 is 0x0ae257e2 and gives e1.
    TinyAES::generate_random_key_and_iv(key, iv, 1);
    ASSERT_EQ(key.size(), 16u);
    ASSERT_EQ(iv.size(), 16u);
    // Park-Miller (48271) from state 1: 48271, 182605794, ... give the bytes 8e e1 45 7c.
    EXPECT_EQ(Bytes(key.begin(), key.begin() + 4), (Bytes{0x8e, 0xe1, 0x45, 0x7c}));
    // The same seed must give the same result again, so no generator state may carry over from the
    // call before.
    TinyAES::generate_random_key_and_iv(key2, iv2, 1);
    EXPECT_EQ(key2, key);
    EXPECT_EQ(iv2, iv);
    // Only the low 32 bits of the seed count.
    TinyAES::generate_random_key_and_iv(key2, iv2, (uint64_t{5} << 32) | 1);
    EXPECT_EQ(key2, key);
    // Seed 0 does not name a fixed sequence: two calls must give different keys.
    TinyAES::generate_random_key_and_iv(key2, iv2, 0);
    TinyAES::generate_random_key_and_iv(key, iv, 0);
    EXPECT_NE(key2, key);
}

} // namespace
