// libFuzzer target for the zip reader (configure with clang and -DVTL_FUZZ=ON; not part of the tests).
// An input is a set of archive parts: byte 0 holds the number of parts less one in its low two bits (1 to
// 4 parts) and turns the entry-count tolerance on with bit 7, then the sizes of all parts but the last
// follow (4 bytes each, little-endian), then the parts one after another. Seeds: make_archives.py
// fuzzseeds DIR.
#include "core/file/FileUtils.h"
#include "storage/zipreader/SplitParts.h"
#include "storage/zipreader/ZipReader.h"

#include "ZipFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned long MAX_COUNT = 4;

std::string sFolder;

std::string partPath(unsigned long number, unsigned long count)
{
    return zipreader::SplitParts::partPath(sFolder + "/archive.zip", number, count);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader logs below HOME: keep that and the parts in a folder of the run's own.
    char folder[] = "/tmp/vtl-zipreader-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    sFolder = folder;
    setenv("HOME", folder, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const unsigned long count = 1 + (data[0] & 3);
    size_t at = 1 + 4 * (count - 1);
    if (size < at) return 0;
    // Every part an earlier input may have left: a damaged end record may name more parts than this one has.
    for (unsigned long number = 1; number <= MAX_COUNT; ++number)
        unlink(partPath(number, MAX_COUNT).c_str());
    for (unsigned long number = 1; number <= count; ++number) {
        size_t length = size - at;
        if (number < count) {
            const uint8_t* p = data + 1 + 4 * (number - 1);
            length = std::min<size_t>(length, p[0] | p[1] << 8 | p[2] << 16 | static_cast<size_t>(p[3]) << 24);
        }
        FileUtils::writeFile(partPath(number, count).c_str(), reinterpret_cast<const char*>(data + at),
                             static_cast<int>(length));
        at += length;
    }
    const testsupport::ReadArchive archive =
        testsupport::readArchive(partPath(count, count), 64 << 20, (data[0] >> 7) != 0);
    for (const testsupport::ReadEntry& entry : archive.entries) {
        // Never more than recorded, and an entry read whole without an error has its recorded CRC.
        if (entry.length > entry.info.uncompressed_size) std::abort();
        if (entry.result == UNZ_OK && entry.length == entry.info.uncompressed_size && entry.crc != entry.info.crc)
            std::abort();
    }
    return 0;
}
