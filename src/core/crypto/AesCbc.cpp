/*
 * Wraps the C functions of aes.h, which take bare pointers, in calls on vectors and strings that
 * check sizes and handle padding. The string overloads convert and forward to the byte overloads,
 * where the work is done: check key and IV, pad or check the data, run the cipher, and strip the
 * padding after decryption. EntryPoints selects the C function for the key size at compile time.
 * Errors are thrown and no state is kept between calls.
 */
#include "core/crypto/AesCbc.h"

#include "core/crypto/aes.h"

#include <stdexcept>

namespace {

constexpr std::size_t kBlockSize = 16;
using Bytes = HexBytes::Bytes;
using CbcEntryPoint = void (*)(uint8_t*, const uint8_t*, uint32_t, const uint8_t*, const uint8_t*);

// Declared without a body, so using a key size that has no specialization below does not compile.
template <std::size_t KeySize>
struct EntryPoints;

template <>
struct EntryPoints<16> {
    static constexpr CbcEntryPoint encrypt = AES_CBC_encrypt_buffer;
    static constexpr CbcEntryPoint decrypt = AES_CBC_decrypt_buffer;
};

template <>
struct EntryPoints<32> {
    static constexpr CbcEntryPoint encrypt = AES_256_CBC_encrypt_buffer;
    static constexpr CbcEntryPoint decrypt = AES_256_CBC_decrypt_buffer;
};

// Returns -1 for any other character, so the caller can test the sign before it combines two
// digits.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Bytes toBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Goes by iterators and not as a C string, so zero bytes in ciphertext are kept.
std::string toText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::string HexBytes::to_hex_string(const Bytes& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0f];
    }
    return text;
}

HexBytes::Bytes HexBytes::from_hex_string(const std::string& text)
{
    // Checked first, so text[i + 1] in the loop is always a real character. Empty text passes and
    // gives an empty vector.
    if (text.size() % 2 != 0)
        throw std::length_error("string has an odd length of " + std::to_string(text.size()) + " bytes");
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) throw std::invalid_argument("string contains non-hex characters");
        // The first digit is the high half: "3f" gives 3 * 16 + 15 = 63.
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

template <std::size_t KeySize>
void AesCbc<KeySize>::validate_key_and_iv(const Bytes& key, const Bytes& iv)
{
    // The cipher functions receive no key or IV length, so a shorter vector would be read past its
    // end.
    if (key.size() != KeySize)
        throw std::length_error("expected encryption key size to be " + std::to_string(KeySize) +
                                " bytes, but instead found key to be " + std::to_string(key.size()) + " bytes");
    if (iv.size() != IV_SIZE)
        throw std::length_error("expected iv size to be " + std::to_string(IV_SIZE) +
                                " bytes, but instead found iv to be " + std::to_string(iv.size()) + " bytes");
}

template <std::size_t KeySize>
Bytes AesCbc<KeySize>::cbc_encrypt(const Bytes& data, const Bytes& key, const Bytes& iv)
{
    validate_key_and_iv(key, iv);
    // Between 1 and 16 bytes, each holding the count: 20 bytes of data get 12 bytes of value 12,
    // making 32. Data of 16 bytes, or none, gets a full extra block, so decryption always finds a
    // count at the end.
    const std::size_t padding = kBlockSize - data.size() % kBlockSize;
    Bytes padded(data);
    padded.insert(padded.end(), padding, static_cast<uint8_t>(padding));
    Bytes result(padded.size());
    EntryPoints<KeySize>::encrypt(result.data(), padded.data(), static_cast<uint32_t>(padded.size()), key.data(),
                                  iv.data());
    return result;
}

template <std::size_t KeySize>
std::string AesCbc<KeySize>::cbc_encrypt(const std::string& data, const Bytes& key, const Bytes& iv)
{
    return toText(cbc_encrypt(toBytes(data), key, iv));
}

template <std::size_t KeySize>
Bytes AesCbc<KeySize>::cbc_decrypt(const Bytes& data, const Bytes& key, const Bytes& iv)
{
    validate_key_and_iv(key, iv);
    // The first test catches empty data, which the remainder test would let through and for which
    // result.back() below would be undefined.
    if (data.size() < kBlockSize || data.size() % kBlockSize != 0)
        throw std::length_error("decryption length of " + std::to_string(data.size()) + " bytes is invalid");
    Bytes result(data.size());
    EntryPoints<KeySize>::decrypt(result.data(), data.data(), static_cast<uint32_t>(data.size()), key.data(),
                                  iv.data());
    const uint8_t padding = result.back();
    if (padding < 1 || padding > kBlockSize)
        throw std::length_error("after decrypting vector, PKCS padding has an invalid length of " +
                                std::to_string(padding) + " bytes");
    // The last byte is the number of bytes to drop: 32 decrypted bytes ending in 12 leave 20.
    result.resize(result.size() - padding);
    return result;
}

template <std::size_t KeySize>
std::string AesCbc<KeySize>::cbc_decrypt(const std::string& data, const Bytes& key, const Bytes& iv)
{
    return toText(cbc_decrypt(toBytes(data), key, iv));
}

// The template bodies are in this file and the header declares both sizes extern, so these lines
// provide the code other files link against. A further size needs a line here, one in the header
// and an EntryPoints specialization.
template class AesCbc<16>;
template class AesCbc<32>;
