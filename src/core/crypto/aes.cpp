/*
 * Implements the AES block cipher for 128-bit and 256-bit keys, with ECB, CBC and CTR modes on
 * top. The lookup tables are computed at compile time. A BlockCipher expands the key when it is
 * constructed and then transforms 16-byte blocks in place. Each mode function builds its own
 * cipher, so calls share no changing state. The extern "C" functions choose the key length through
 * Nk, 4 or 8 words; padding is left to the caller.
 */
#include "core/crypto/aes.h"

#include <array>
#include <cassert>
#include <cstring>

namespace {

constexpr uint32_t kBlockSize = 16;
using Table = std::array<uint8_t, 256>;

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr uint8_t xtime(uint8_t x)
{
    // Doubling that overflows the byte is reduced with 0x1b: 0x80 shifts to 0x100, the cast drops
    // the ninth bit, and 0x1b remains.
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

// Adds, by XOR, a doubled copy of a for each set bit of b. For gmul(0x80, 3) the product is first
// 0x80, then a becomes 0x1b, and the result is 0x9b.
constexpr uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b) {
        if (b & 1) product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

// The cast drops the bits shifted above the byte, which the right shift brings back at the bottom:
// 0x81 rotated by 1 is 0x03.
constexpr uint8_t rotl8(uint8_t x, int n)
{
    return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

// The S-box of FIPS-197 5.1.1: multiplicative inverse followed by the affine transformation.
constexpr Table makeSbox()
{
    Table box{};
    for (int i = 0; i < 256; ++i) {
        uint8_t inverse = 0;
        // Zero has no inverse and keeps 0, so its table entry is the constant 0x63 alone.
        if (i != 0) {
            // a^254 is the inverse of a in GF(2^8).
            uint8_t power = static_cast<uint8_t>(i);
            inverse = 1;
            // Square and multiply: 254 has bits 1 to 7 set, so the result is the product of the
            // powers 2, 4, 8 up to 128, whose sum is 254.
            for (int e = 254; e; e >>= 1) {
                if (e & 1) inverse = gmul(inverse, power);
                power = gmul(power, power);
            }
        }
        box[i] = inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3) ^ rotl8(inverse, 4) ^ 0x63;
    }
    return box;
}

// The S-box holds each byte value once, so every entry of the inverse gets written.
constexpr Table makeInvSbox(const Table& box)
{
    Table inverse{};
    for (int i = 0; i < 256; ++i)
        inverse[box[i]] = static_cast<uint8_t>(i);
    return inverse;
}

constexpr Table kSbox = makeSbox();
constexpr Table kInvSbox = makeInvSbox(kSbox);
// Each constant is the one before it doubled in the field, hence 0x1b after 0x80. Ten are enough:
// Nk 4 uses index 9 at word 40, and Nk 8 stops at index 6 with word 56.
constexpr uint8_t kRcon[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};

// Spot checks at compile time: a mistake in the field arithmetic above stops the build.
static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xed && kSbox[0xff] == 0x16, "S-box of FIPS-197");
static_assert(kInvSbox[0x63] == 0x00 && kInvSbox[0x00] == 0x52, "inverse S-box of FIPS-197");

// One key length: Nk key words, Nr = Nk + 6 rounds. The state is the block itself,
// byte n being row n mod 4 of column n div 4.
template <int Nk>
class BlockCipher {
public:
    static constexpr int Nr = Nk + 6;

    // Reads 4 * Nk bytes of key and derives the remaining words, each being the word Nk places
    // back XORed with the previous word, which is transformed first at certain positions. Nk 4
    // gives 44 words, Nk 8 gives 60.
    explicit BlockCipher(const uint8_t* key)
    {
        std::memcpy(mSchedule.data(), key, 4 * Nk);
        for (int i = Nk; i < 4 * (Nr + 1); ++i) {
            uint8_t word[4];
            std::memcpy(word, &mSchedule[4 * (i - 1)], 4);
            if (i % Nk == 0) {
                // Kept because word[0] is overwritten before word[3] needs it; the four lines
                // rotate the word by one byte and substitute in one go.
                const uint8_t first = word[0];
                word[0] = kSbox[word[1]] ^ kRcon[i / Nk - 1];
                word[1] = kSbox[word[2]];
                word[2] = kSbox[word[3]];
                word[3] = kSbox[first];
            } else if (Nk > 6 && i % Nk == 4) {
                // Only for the 32-byte key: the word halfway through each group of eight, such as
                // word 12, is substituted without rotation or constant.
                for (uint8_t& b : word)
                    b = kSbox[b];
            }
            for (int j = 0; j < 4; ++j)
                mSchedule[4 * i + j] = mSchedule[4 * (i - Nk) + j] ^ word[j];
        }
    }

    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;

    void encrypt(uint8_t* state) const
    {
        addRoundKey(state, 0);
        for (int round = 1; round < Nr; ++round) {
            subBytes(state, kSbox);
            shiftRows(state);
            mixColumns(state);
            addRoundKey(state, round);
        }
        // The last round has no mixColumns, so it stands outside the loop.
        subBytes(state, kSbox);
        shiftRows(state);
        addRoundKey(state, Nr);
    }

    // Undoes encrypt from its last step to its first, with the round keys from Nr down to 0. The
    // round key is removed before invMixColumns, which lets the schedule made for encryption be
    // used unchanged.
    void decrypt(uint8_t* state) const
    {
        addRoundKey(state, Nr);
        for (int round = Nr - 1; round > 0; --round) {
            invShiftRows(state);
            subBytes(state, kInvSbox);
            addRoundKey(state, round);
            invMixColumns(state);
        }
        invShiftRows(state);
        subBytes(state, kInvSbox);
        addRoundKey(state, 0);
    }

private:
    // Round keys lie one after another, 16 bytes each, so round 10 uses bytes 160 to 175. XOR is
    // its own inverse, so both directions share this.
    void addRoundKey(uint8_t* state, int round) const
    {
        for (uint32_t i = 0; i < kBlockSize; ++i)
            state[i] ^= mSchedule[kBlockSize * round + i];
    }

    static void subBytes(uint8_t* state, const Table& box)
    {
        for (uint32_t i = 0; i < kBlockSize; ++i)
            state[i] = box[state[i]];
    }

    // Row r moves r columns to the left (or, for the inverse, to the right).
    static void shiftRows(uint8_t* state) { rotateRows(state, 1); }
    // Three steps left per row equal one step right, since columns wrap at 4.
    static void invShiftRows(uint8_t* state) { rotateRows(state, 3); }
    static void rotateRows(uint8_t* state, int direction)
    {
        // Source bytes come from a copy because the loop overwrites the state: state[1] takes old
        // byte 5, and state[13] takes old byte 1. Row 0 does not move.
        uint8_t copy[kBlockSize];
        std::memcpy(copy, state, kBlockSize);
        for (int row = 1; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                state[row + 4 * column] = copy[row + 4 * ((column + direction * row) % 4)];
    }

    static void mixColumns(uint8_t* state) { multiplyColumns(state, 2, 3, 1, 1); }
    // These factors invert the matrix of mixColumns. Its first column is 2, 1, 1, 3, and 0x0e * 2,
    // 0x0b, 0x0d and 0x09 * 3 XOR to 1, as 0x1c, 0x0b, 0x0d and 0x1b do.
    static void invMixColumns(uint8_t* state) { multiplyColumns(state, 0x0e, 0x0b, 0x0d, 0x09); }
    // Each column times the circulant matrix whose first row is (a b c d).
    static void multiplyColumns(uint8_t* state, uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        for (int column = 0; column < 4; ++column) {
            uint8_t* s = state + 4 * column;
            // All four old values are needed for each new byte, so they are read before the first
            // write.
            const uint8_t s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3];
            s[0] = gmul(s0, a) ^ gmul(s1, b) ^ gmul(s2, c) ^ gmul(s3, d);
            s[1] = gmul(s0, d) ^ gmul(s1, a) ^ gmul(s2, b) ^ gmul(s3, c);
            s[2] = gmul(s0, c) ^ gmul(s1, d) ^ gmul(s2, a) ^ gmul(s3, b);
            s[3] = gmul(s0, b) ^ gmul(s1, c) ^ gmul(s2, d) ^ gmul(s3, a);
        }
    }

    std::array<uint8_t, kBlockSize*(Nr + 1)> mSchedule{};
};

void xorBlock(uint8_t* target, const uint8_t* other)
{
    for (uint32_t i = 0; i < kBlockSize; ++i)
        target[i] ^= other[i];
}

// The length must be a multiple of 16, because each step handles a full block; 0 writes nothing.
// Output and input may be the same buffer.
template <int Nk>
void cbcEncrypt(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv)
{
    assert(length % kBlockSize == 0 && "CBC takes whole blocks");
    const BlockCipher<Nk> cipher(key);
    const uint8_t* chain = iv;
    for (uint32_t offset = 0; offset < length; offset += kBlockSize) {
        uint8_t* block = output + offset;
        std::memmove(block, input + offset, kBlockSize);
        xorBlock(block, chain);
        cipher.encrypt(block);
        // The next block is mixed with the ciphertext just written, so that output block must stay
        // untouched until then.
        chain = block;
    }
}

template <int Nk>
void cbcDecrypt(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key, const uint8_t* iv)
{
    assert(length % kBlockSize == 0 && "CBC takes whole blocks");
    const BlockCipher<Nk> cipher(key);
    uint8_t chain[kBlockSize];
    std::memcpy(chain, iv, kBlockSize);
    for (uint32_t offset = 0; offset < length; offset += kBlockSize) {
        uint8_t ciphertext[kBlockSize];
        // Saved before the output is written, since output may be the input buffer and the next
        // block still needs this ciphertext as its chain value.
        std::memcpy(ciphertext, input + offset, kBlockSize);
        uint8_t* block = output + offset;
        std::memcpy(block, ciphertext, kBlockSize);
        cipher.decrypt(block);
        xorBlock(block, chain);
        std::memcpy(chain, ciphertext, kBlockSize);
    }
}

// Adds one to the counter block as a 128-bit big-endian number.
void incrementCounter(uint8_t* counter)
{
    // Goes on to the next higher byte only when a byte wraps to 0: an ending of 00 ff becomes 01
    // 00, and sixteen ff bytes become all zero.
    for (int i = kBlockSize - 1; i >= 0; --i)
        if (++counter[i] != 0) break;
}

} // namespace

extern "C" {

void AES_ECB_encrypt(const uint8_t* input, const uint8_t* key, uint8_t* output, uint32_t length)
{
    assert(length == kBlockSize && "ECB takes one block");
    // The cipher works in place, so the block is moved to the output first; memmove permits
    // overlapping buffers.
    std::memmove(output, input, kBlockSize);
    BlockCipher<4>(key).encrypt(output);
}

void AES_ECB_decrypt(const uint8_t* input, const uint8_t* key, uint8_t* output, uint32_t length)
{
    assert(length == kBlockSize && "ECB takes one block");
    std::memmove(output, input, kBlockSize);
    BlockCipher<4>(key).decrypt(output);
}

void AES_CBC_encrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv)
{
    cbcEncrypt<4>(output, input, length, key, iv);
}

void AES_CBC_decrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                            const uint8_t* iv)
{
    cbcDecrypt<4>(output, input, length, key, iv);
}

// Encrypts a running counter and XORs it with the data, so the same call also decrypts. Any length
// works: 20 bytes use one whole key stream block and 4 bytes of a second. The nonce is the full
// 16-byte starting counter, and each call begins from it again.
void AES_CTR_xcrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                           const uint8_t* nonce)
{
    const BlockCipher<4> cipher(key);
    uint8_t counter[kBlockSize];
    uint8_t keyStream[kBlockSize];
    // The counter is advanced in a copy, so the caller's nonce stays unchanged.
    std::memcpy(counter, nonce, kBlockSize);
    for (uint32_t i = 0; i < length; ++i) {
        if (i % kBlockSize == 0) {
            std::memcpy(keyStream, counter, kBlockSize);
            cipher.encrypt(keyStream);
            incrementCounter(counter);
        }
        output[i] = input[i] ^ keyStream[i % kBlockSize];
    }
}

void AES_256_CBC_encrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                                const uint8_t* iv)
{
    // Nk 8 means that 32 bytes are read from key; the IV is 16 bytes, as for the shorter key.
    cbcEncrypt<8>(output, input, length, key, iv);
}

void AES_256_CBC_decrypt_buffer(uint8_t* output, const uint8_t* input, uint32_t length, const uint8_t* key,
                                const uint8_t* iv)
{
    cbcDecrypt<8>(output, input, length, key, iv);
}

} // extern "C"
