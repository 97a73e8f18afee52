#include "core/crypto/TinyAES.h"

#include <atomic>
#include <chrono>
#include <random>

namespace {

// Added to the clock seed so that two calls within one clock reading differ.
std::atomic<uint64_t> sSeedCounter{0};

// One byte, every value equally likely: draws above the largest multiple of 256 are repeated.
uint8_t drawByte(std::minstd_rand& generator)
{
    for (;;) {
        const uint32_t value = static_cast<uint32_t>(generator()) - 1;
        if (value < 0x7fffff00u) return static_cast<uint8_t>(value % 256);
    }
}

} // namespace

void TinyAES::generate_random_key_and_iv(Bytes& key, Bytes& iv, uint64_t seed)
{
    key.clear();
    iv.clear();
    if (seed == 0) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        seed = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) +
               sSeedCounter.load();
    }
    // minstd_rand is the Park-Miller generator with the multiplier 48271; a state of 0 becomes 1.
    std::minstd_rand generator(static_cast<uint32_t>(seed));
    for (std::size_t i = 0; i < KEY_SIZE; ++i)
        key.push_back(drawByte(generator));
    for (std::size_t i = 0; i < IV_SIZE; ++i)
        iv.push_back(drawByte(generator));
    validate_key_and_iv(key, iv);
    sSeedCounter += drawByte(generator);
}
