// WinAES through Wine's provider: the known answers of the project's AES tests (SP 800-38A CBC,
// padded as the project's AES pads), and every check and provider failure Wine can produce.
#include "windows/crypto/WinAES.h"

#include "core/crypto/aes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Encrypts and decrypts with WinAES and compares the bytes with published answers and with the
// project's own CBC code, then goes through the refusals one by one. The order of calls is what
// many tests turn on: a key has to be set before an IV, and both before any data. A failure shows
// in two ways, as an exception with text and error code when the object was made with
// ThrowException, otherwise as false with the thread's last error. The test data is written as hex
// text, which hex reads two digits at a time, dropping a single digit left at the end.
Bytes hex(const char* text)
{
    Bytes bytes;
    for (const char* p = text; p[0] && p[1]; p += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(std::string(p, 2), nullptr, 16)));
    return bytes;
}

// SP 800-38A F.2.1 and F.2.5: the four plain blocks, the key, the IV and the cipher blocks.
const Bytes kPlain = hex("6bc1bee22e409f96e93d7e117393172a"
                         "ae2d8a571e03ac9c9eb76fac45af8e51"
                         "30c81c46a35ce411e5fbc1191a0a52ef"
                         "f69f2445df4f9b17ad2b417be66c3710");
const Bytes kIv = hex("000102030405060708090a0b0c0d0e0f");
// 16 bytes select AES-128, the 32 bytes of the next key AES-256.
const Bytes kKey128 = hex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kKey256 = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// The published answers have no padding block: 64 bytes, where WinAES gives 80.
const Bytes kCipher128 = hex("7649abac8119b246cee98e9b12e9197d"
                             "5086cb9b507219ee95db113a917678b2"
                             "73bed6b8e3c1743b7116e69e22229516"
                             "3ff1caa1681fac09120eca307586e1a7");
const Bytes kCipher256 = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                             "9cfc4e967edb808d679f777bc6702c7d"
                             "39f23369a9d9bacfa530e26304231461"
                             "b2eb05e2c39be9fcda6c19078c6a9d1b");

using CbcEntryPoint = void (*)(uint8_t*, const uint8_t*, uint32_t, const uint8_t*, const uint8_t*);

// The project's own CBC of the plain text and a whole padding block (PKCS #7 of 64 bytes).
Bytes projectCipher(CbcEntryPoint encrypt, const Bytes& key)
{
    // The project's function does not pad, so it is done here. The text fills its four blocks
    // exactly and still gets a fifth, 16 bytes of value 16: 64 + 16 = 80.
    Bytes padded = kPlain;
    padded.insert(padded.end(), 16, 16);
    Bytes out(padded.size());
    encrypt(out.data(), padded.data(), static_cast<uint32_t>(padded.size()), key.data(), kIv.data());
    return out;
}

// What a WinAESException carried, copied out so that it can be compared after the catch block.
struct Failure {
    std::string text;
    DWORD error;
};

// Turns an exception into a value. Other exception types pass through and fail the test.
Failure raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const WinAESException& failure) {
        return {failure.what(), failure.error()};
    }
    // This text equals no expected message, so a call that should have failed but did not is
    // noticed.
    return {"no failure", 0};
}

// For the cases where only the message is compared.
std::string failureOf(const std::function<void()>& call)
{
    return raised(call).text;
}

// One row of the parameterised test. The pointers refer to constants at namespace scope, which
// outlive the copies the test framework makes; name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct Vector {
    const char* name;
    const Bytes* key;
    const Bytes* cipher;
    CbcEntryPoint project;
};

class WinAESVectorTest : public ::testing::TestWithParam<Vector> {};

TEST_P(WinAESVectorTest, EqualsTheKnownAnswersAndTheProjectsCipher)
{
    const Vector& v = GetParam();
    WinAES aes(nullptr, WinAES::CreateContainer);
    ASSERT_TRUE(aes.SetKeyWithIv(v.key->data(), static_cast<int>(v.key->size()), kIv.data(), 16));

    unsigned size = 0;
    ASSERT_TRUE(aes.CipherBufferSize(static_cast<unsigned>(kPlain.size()), size));
    ASSERT_EQ(size, 80u);
    Bytes cipher(size);
    // size goes in as the room in the output buffer and comes back as the number of bytes written.
    ASSERT_TRUE(aes.Encrypt(kPlain.data(), static_cast<unsigned>(kPlain.size()), cipher.data(), size));
    ASSERT_EQ(size, 80u);
    // Only the first 64 bytes have a published answer; the padding block is covered by the
    // comparison with the project's cipher.
    EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 64), *v.cipher);
    EXPECT_EQ(cipher, projectCipher(v.project, *v.key));

    Bytes plain(80);
    unsigned plainSize = 80;
    ASSERT_TRUE(aes.Decrypt(cipher.data(), 80, plain.data(), plainSize));
    // plainSize has come back without the padding, so just the text is compared.
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + plainSize), kPlain);

    // In place, both ways.
    Bytes buffer = kPlain;
    // In place the buffer needs room for the padding too. The calls below take the size of the
    // buffer first, then that of the data in it: 80 and 64.
    buffer.resize(80);
    unsigned out = 0;
    ASSERT_TRUE(aes.Encrypt(buffer.data(), 80, 64, out));
    EXPECT_EQ(out, 80u);
    // The same bytes as from the first call, so each message starts again from the IV that was set
    // and not from the last cipher block.
    EXPECT_EQ(buffer, cipher);
    ASSERT_TRUE(aes.Decrypt(buffer.data(), 80, 80, out));
    EXPECT_EQ(out, 64u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 64), kPlain);
}

INSTANTIATE_TEST_SUITE_P(Sp80038a, WinAESVectorTest,
                         ::testing::Values(Vector{"F21_Aes128", &kKey128, &kCipher128, AES_CBC_encrypt_buffer},
                                           Vector{"F25_Aes256", &kKey256, &kCipher256, AES_256_CBC_encrypt_buffer}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(WinAES, PaddingAddsOneToSixteenBytes)
{
    WinAES aes(nullptr, WinAES::CreateContainer);
    ASSERT_TRUE(aes.SetKeyWithIv(kKey256.data(), 32, kIv.data(), 16));
    // Lengths on both sides of a block boundary, and the empty text.
    for (unsigned length : {0u, 1u, 15u, 16u, 17u}) {
        Bytes plain(length, 7), cipher(48);
        unsigned size = 48;
        // A null plain text pointer is accepted when the length is 0; with a length of 4 it is
        // refused, as ChecksReportTheirTextAndError shows.
        ASSERT_TRUE(aes.Encrypt(length ? plain.data() : nullptr, length, cipher.data(), size)) << length;
        // Whole blocks plus one: 0 and 15 give 16, while 16 and 17 give 32.
        EXPECT_EQ(size, length / 16 * 16 + 16) << length;
        Bytes back(48);
        unsigned backSize = 48;
        ASSERT_TRUE(aes.Decrypt(cipher.data(), size, back.data(), backSize));
        EXPECT_EQ(Bytes(back.begin(), back.begin() + backSize), plain);
    }
    unsigned size = 0;
    // 20 is not a multiple of 16, so it cannot be the length of a cipher text.
    EXPECT_FALSE(aes.PlainBufferSize(20, size));
    EXPECT_TRUE(aes.PlainBufferSize(32, size));
    // An upper bound: how much of the 32 bytes is padding is known only after decrypting.
    EXPECT_EQ(size, 32u);
    EXPECT_TRUE(aes.CipherBufferSize(31, size));
    // 31 / 16 * 16 + 16 = 32, a single byte of padding.
    EXPECT_EQ(size, 32u);
}

TEST(WinAES, SecondKeyReplacesKeyAndIv)
{
    WinAES aes(nullptr, WinAES::CreateContainer);
    ASSERT_TRUE(aes.SetKeyWithIv(kKey128.data(), 16, kIv.data(), 16));
    const Bytes iv2(16, 0x5a);
    ASSERT_TRUE(aes.SetKeyWithIv(kKey256.data(), 32, iv2.data(), 16));
    Bytes cipher(80);
    unsigned size = 80;
    ASSERT_TRUE(aes.Encrypt(kPlain.data(), 64, cipher.data(), size));
    Bytes padded = kPlain;
    padded.insert(padded.end(), 16, 16);
    Bytes expected(80);
    // Worked out with the second key and the second IV alone, so anything kept from the first pair
    // would change the result.
    AES_256_CBC_encrypt_buffer(expected.data(), padded.data(), 80, kKey256.data(), iv2.data());
    EXPECT_EQ(cipher, expected);
}

// Every check in its order, with its text and the thread's last error.
TEST(WinAES, ChecksReportTheirTextAndError)
{
    // With ThrowException each refusal can be told from the others by its text. One object is used
    // throughout, so the cases depend on the state the earlier ones leave.
    WinAES aes(nullptr, WinAES::CreateContainer | WinAES::ThrowException);
    unsigned char buffer[64] = {};
    unsigned size = 0;
    // An expected error of 0 means that the exception carries no system error code, only its text.
    const auto check = [&](const std::function<void()>& call, const std::string& text, DWORD error) {
        const Failure failure = raised(call);
        EXPECT_EQ(failure.text, text);
        EXPECT_EQ(failure.error, error) << text;
    };
    check([&] { aes.Encrypt(buffer, 64, 16, size); }, "Encrypt(1): Key is not valid", NTE_BAD_KEY);
    check([&] { aes.Decrypt(buffer, 64, 16, size); }, "Decrypt(1): Key is not valid", NTE_BAD_KEY);
    // An IV belongs to a key: without one it is refused, even though the IV itself is good.
    check([&] { aes.SetIv(kIv.data(), 16); }, "SetIv: key is not valid", 0);
    // In this call and the next three just one argument is wrong, so each reaches its own check.
    // 20 bytes is no AES key size.
    check([&] { aes.SetKeyWithIv(nullptr, 16, kIv.data(), 16); }, "SetKeyWithIv: Key buffer is not valid", 0);
    check([&] { aes.SetKeyWithIv(kKey256.data(), 20, kIv.data(), 16); }, "SetKeyWithIv: Key size is not valid", 0);
    check([&] { aes.SetKeyWithIv(kKey256.data(), 32, nullptr, 16); }, "SetKeyWithIv: IV buffer is not valid", 0);
    check([&] { aes.SetKeyWithIv(kKey256.data(), 32, kIv.data(), 8); }, "SetKeyWithIv: IV size is not valid", 0);
    check([&] { aes.SetKey(nullptr, 32); }, "SetKey: Key buffer is NULL", 0);
    check([&] { aes.SetKey(kKey256.data(), 20); }, "SetKey: Key size is not valid", 0);
    // A failed key leaves no key behind.
    check([&] { aes.Encrypt(buffer, 64, 16, size); }, "Encrypt(1): Key is not valid", NTE_BAD_KEY);

    // SetKey alone brings no IV, so encrypting and decrypting stay refused until SetIv succeeds.
    // The two bad IVs in between do not count as one.
    ASSERT_TRUE(aes.SetKey(kKey256.data(), 32));
    check([&] { aes.Encrypt(buffer, 64, 16, size); }, "Encrypt(1): IV has not been set", NTE_INVALID_PARAMETER);
    check([&] { aes.SetIv(nullptr, 16); }, "SetIv: IV buffer is NULL", 0);
    check([&] { aes.SetIv(kIv.data(), 15); }, "SetIv: IV block size is not valid", 0);
    check([&] { aes.Decrypt(buffer, 64, 32, size); }, "Decrypt(1): IV has not been set", NTE_INVALID_PARAMETER);
    ASSERT_TRUE(aes.SetIv(kIv.data(), 16));

    check([&] { aes.Encrypt(nullptr, 64, 16, size); }, "Encrypt(1): Buffer is NULL", ERROR_INVALID_USER_BUFFER);
    // 16 bytes of text become 32 with padding, so 31 is one byte short.
    check([&] { aes.Encrypt(buffer, 31, 16, size); }, "Encrypt(1): Buffer is too small", NTE_BUFFER_TOO_SMALL);
    check([&] { aes.Decrypt(nullptr, 64, 16, size); }, "Decrypt(1): Buffer is NULL", ERROR_INVALID_USER_BUFFER);
    // The third argument is the data size: 20 is not a whole number of blocks.
    check([&] { aes.Decrypt(buffer, 64, 20, size); }, "Decrypt(1): Data size is not a multple of block size",
          NTE_BAD_DATA);
    // 0 passes as a multiple of the block size and is then reported as too small a buffer.
    check([&] { aes.Decrypt(buffer, 64, 0, size); }, "Decrypt(1): Buffer is too small", NTE_BUFFER_TOO_SMALL);

    unsigned char other[64] = {};
    // Passed by reference and changed by some failures, so it is set again before a case that
    // depends on it.
    unsigned capacity = 64;
    check([&] { aes.Encrypt(static_cast<const unsigned char*>(nullptr), 4, other, capacity); },
          "Encrypt(2): Plain text buffer is not valid", ERROR_INVALID_USER_BUFFER);
    check([&] { aes.Encrypt(buffer, 16, nullptr, capacity); }, "Encrypt(2): Cipher text buffer is not valid",
          ERROR_INVALID_USER_BUFFER);
    // Buffers that touch end to start overlap.
    capacity = 32;
    check([&] { aes.Encrypt(buffer, 16, buffer + 16, capacity); }, "Encrypt(2): Buffers overlap", NTE_BUFFERS_OVERLAP);
    // 8 bytes do not even hold the 16 of plain text, so it fails before the provider is asked.
    capacity = 8;
    check([&] { aes.Encrypt(buffer, 16, other, capacity); }, "Encrypt(2): Unable to prepare plaintext buffer", 0);
    // 20 bytes hold the plain text but not the 32 it grows to, so this fails one step later, in
    // the encryption itself.
    capacity = 20;
    check([&] { aes.Encrypt(buffer, 16, other, capacity); },
          "Encrypt(2): Encryption failed - NTE_BUFFER_TOO_SMALL (0x80090028)", NTE_BUFFER_TOO_SMALL);
    // After a failed encryption no output counts as written.
    EXPECT_EQ(capacity, 0u);
    capacity = 64;
    check([&] { aes.Decrypt(buffer, 16, static_cast<unsigned char*>(nullptr), capacity); },
          "Decrypt(2): Buffer is NULL", ERROR_INVALID_USER_BUFFER);
    capacity = 16;
    // The output would fill bytes 0 to 15 and the input starts at 16: touching is refused in this
    // direction too.
    check([&] { aes.Decrypt(buffer + 16, 16, buffer, capacity); }, "Decrypt(2): Buffers overlap", NTE_BUFFERS_OVERLAP);
    capacity = 8;
    check([&] { aes.Decrypt(buffer, 16, other, capacity); }, "Decrypt(2): Unable to prepare decryption buffer", 0);
}

// Without ThrowException a failed check answers false with its error as the thread's last error.
TEST(WinAES, FalseLeavesTheErrorAsLastError)
{
    WinAES aes(nullptr, WinAES::CreateContainer);
    unsigned char buffer[64] = {};
    unsigned size = 0;
    EXPECT_FALSE(aes.Encrypt(buffer, 64, 16, size));
    // Read straight after the call, as another system call could replace the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_KEY));
    ASSERT_TRUE(aes.SetKeyWithIv(kKey128.data(), 16, kIv.data(), 16));
    EXPECT_FALSE(aes.Decrypt(buffer, 64, 20, size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_DATA));
    unsigned capacity = 32;
    EXPECT_FALSE(aes.Encrypt(buffer, 16, buffer + 16, capacity));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BUFFERS_OVERLAP));
    // The refused key also discards the good one set before, which the next call shows.
    EXPECT_FALSE(aes.SetKeyWithIv(kKey128.data(), 20, kIv.data(), 16));
    EXPECT_FALSE(aes.Encrypt(buffer, 64, 16, size));
}

// The provider refuses a cipher text whose padding is wrong.
TEST(WinAES, ProviderFailuresNameTheirError)
{
    WinAES aes(nullptr, WinAES::CreateContainer);
    ASSERT_TRUE(aes.SetKeyWithIv(kKey128.data(), 16, kIv.data(), 16));
    // The first cipher block of the known answer, alone: its padding does not check.
    Bytes block(kCipher128.begin(), kCipher128.begin() + 16);
    // Starts at 1 so that the 0 expected below must have been written by the failed call.
    unsigned out = 1;
    EXPECT_FALSE(aes.Decrypt(block.data(), 16, 16, out));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_DATA));
    EXPECT_EQ(out, 0u);
    Bytes plain(16);
    unsigned plainSize = 16;
    EXPECT_FALSE(aes.Decrypt(kCipher128.data(), 16, plain.data(), plainSize));
    EXPECT_EQ(plainSize, 0u);

    WinAES throwing(nullptr, WinAES::CreateContainer | WinAES::ThrowException);
    ASSERT_TRUE(throwing.SetKeyWithIv(kKey128.data(), 16, kIv.data(), 16));
    // The number in brackets names the overload: (1) works in place, (2) from one buffer into
    // another.
    EXPECT_EQ(failureOf([&] { throwing.Decrypt(block.data(), 16, 16, out); }),
              "Decrypt(1): CryptDecrypt failed - NTE_BAD_DATA (0x80090005)");
    plainSize = 16;
    EXPECT_EQ(failureOf([&] { throwing.Decrypt(kCipher128.data(), 16, plain.data(), plainSize); }),
              "Decrypt(2): Decryption failed - NTE_BAD_DATA (0x80090005)");
}

// A named container that does not exist, without leave to create it: no provider.
TEST(WinAES, WithoutAProviderNothingWorks)
{
    // The constructor does not throw without the flag; the missing provider shows only when a key
    // is set.
    WinAES aes(L"vtl-test-missing-container", 0);
    EXPECT_FALSE(aes.SetKeyWithIv(kKey128.data(), 16, kIv.data(), 16));
    EXPECT_FALSE(aes.SetKey(kKey128.data(), 16));
    // With the flag the constructor itself throws, so no object comes into being.
    EXPECT_EQ(failureOf([] { WinAES(L"vtl-test-missing-container", WinAES::ThrowException); }),
              "AcquireContext: CryptAcquireContext failed");
    WinAES throwing(L"vtl-test-missing-container", 0);
    // Asking again for the same container does not help, since the object still may not create it.
    EXPECT_FALSE(throwing.AcquireContext(L"vtl-test-missing-container"));
}

TEST(WinAES, TemporaryContainerIsDeletedWithTheObject)
{
    // The container WinAES uses when it is given no name, as the lookup below relies on.
    const wchar_t* temporary = L"Temporary - OK to Delete";
    const wchar_t* provider = L"Microsoft Enhanced RSA and AES Cryptographic Provider";
    {
        // The inner block ends the object's life before the lookup, so its destructor has already
        // run.
        WinAES aes(nullptr, WinAES::CreateContainer);
    }
    HCRYPTPROV context = 0;
    // Flags of 0 open an existing container and create none, so NTE_BAD_KEYSET means that it is
    // gone.
    EXPECT_FALSE(CryptAcquireContextW(&context, temporary, provider, PROV_RSA_AES, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NTE_BAD_KEYSET));
}

TEST(WinAES, ErrorNames)
{
    // The NTE codes are signed HRESULT values, hence the cast; ERROR_ACCESS_DENIED needs none. A
    // code without a name gives "Unknown", not a null pointer.
    EXPECT_STREQ(WinAES::ErrorName(static_cast<DWORD>(NTE_BAD_DATA)), "NTE_BAD_DATA");
    EXPECT_STREQ(WinAES::ErrorName(ERROR_ACCESS_DENIED), "ERROR_ACCESS_DENIED");
    EXPECT_STREQ(WinAES::ErrorName(static_cast<DWORD>(NTE_INTERNAL_ERROR)), "NTE_INTERNAL_ERROR");
    EXPECT_STREQ(WinAES::ErrorName(0x1234), "Unknown");
}

} // namespace
