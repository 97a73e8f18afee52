/*
 * Assembles little-endian integers byte by byte, whatever the host's byte order or the pointer's
 * alignment; callers must ensure enough bytes remain.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian fields of zip records.
namespace zipreader {

inline uint64_t readLE(const uint8_t* p, size_t bytes)
{
    uint64_t value = 0;
    // Starts at the highest byte: 34 12 gives 0x1234.
    for (size_t i = bytes; i-- > 0;)
        value = (value << 8) | p[i];
    return value;
}

inline uint16_t readLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(readLE(p, 2));
}
inline uint32_t readLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(readLE(p, 4));
}
inline uint64_t readLE64(const uint8_t* p)
{
    return readLE(p, 8);
}

} // namespace zipreader
