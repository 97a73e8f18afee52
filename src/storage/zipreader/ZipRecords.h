/*
 * Supplies the signatures, fixed sizes and field readers with which zip structures are picked
 * apart from raw bytes, whatever the byte order of the machine.
 */
#pragma once

#include <QtEndian>

#include <cstddef>
#include <cstdint>

// Signatures, sizes and little-endian fields of zip records.
namespace zipreader {

// Written as readLE32() returns it: the bytes 50 4b 03 04 in the file.
constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034b50;
constexpr size_t LOCAL_HEADER_SIZE = 30;
constexpr uint32_t DIRECTORY_ENTRY_SIGNATURE = 0x02014b50;
constexpr size_t DIRECTORY_ENTRY_SIZE = 46;
constexpr uint32_t END_SIGNATURE = 0x06054b50;
constexpr size_t END_SIZE = 22;
constexpr uint32_t ZIP64_END_SIGNATURE = 0x06064b50;
constexpr size_t ZIP64_END_SIZE = 56;
constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr size_t ZIP64_LOCATOR_SIZE = 20;

// `p` needs no alignment, but the caller must have made sure that the bytes are there.
inline uint16_t readLE16(const uint8_t* p)
{
    return qFromLittleEndian<quint16>(p);
}
inline uint32_t readLE32(const uint8_t* p)
{
    return qFromLittleEndian<quint32>(p);
}
inline uint64_t readLE64(const uint8_t* p)
{
    return qFromLittleEndian<quint64>(p);
}

} // namespace zipreader
