#pragma once

#include "core/crypto/AesCbc.h"

// AES-128-CBC over 16-byte keys, with a generator of random keys and IVs.
class TinyAES : public AesCbc<16> {
public:
    // Replaces key and iv with 16 random bytes each (Park-Miller generator, multiplier 48271).
    // A seed of 0 takes the monotonic clock; equal non-zero seeds give equal results.
    static void generate_random_key_and_iv(Bytes& key, Bytes& iv, uint64_t seed);
};
