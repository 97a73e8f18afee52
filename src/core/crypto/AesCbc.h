#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Hexadecimal text of byte vectors, shared by both AES-CBC sets.
class HexBytes {
public:
    using Bytes = std::vector<uint8_t>;
    HexBytes() = delete;

    // Two lower-case digits per byte, no separators.
    static std::string to_hex_string(const Bytes& bytes);
    // Pairs of digits of either case; std::length_error for an odd length,
    // std::invalid_argument for any other character.
    static Bytes from_hex_string(const std::string& text);
};

// AES-CBC with PKCS #7 padding over byte vectors and byte texts, for a key of KeySize bytes
// (TinyAES: 16, TinyAES256: 32). Failures are std::length_error exceptions.
template <std::size_t KeySize>
class AesCbc : public HexBytes {
public:
    static constexpr std::size_t KEY_SIZE = KeySize;
    static constexpr std::size_t IV_SIZE = 16;

    static void validate_key_and_iv(const Bytes& key, const Bytes& iv);
    static Bytes cbc_encrypt(const Bytes& data, const Bytes& key, const Bytes& iv);
    static std::string cbc_encrypt(const std::string& data, const Bytes& key, const Bytes& iv);
    static Bytes cbc_decrypt(const Bytes& data, const Bytes& key, const Bytes& iv);
    static std::string cbc_decrypt(const std::string& data, const Bytes& key, const Bytes& iv);
};

extern template class AesCbc<16>;
extern template class AesCbc<32>;
