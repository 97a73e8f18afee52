// libFuzzer target for the zip reader (configure with clang and -DVTL_FUZZ=ON; not part of the tests).
// An input is a set of archive parts: byte 0 holds the number of parts (1 to 4 from its low bits; bit 7
// turns the entry-count tolerance on), then the sizes of all parts but the last follow (4 bytes each,
// little-endian), then the parts one after another. Seeds: make_archives.py fuzzseeds DIR.
#include "storage/zipreader/ZipReader.h"

#include "ZipFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string sFolder;

std::string partPath(size_t number, size_t count)
{
    char name[32];
    if (number == count) return sFolder + "/archive.zip";
    std::snprintf(name, sizeof(name), "/archive.z%02zu", number);
    return sFolder + name;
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
    const size_t count = 1 + (data[0] & 3);
    setAgZipNameExt(data[0] >> 7);
    size_t at = 1 + 4 * (count - 1);
    if (size < at) return 0;
    for (size_t number = 1; number <= 4; ++number)
        unlink(partPath(number, count).c_str());
    for (size_t number = 1; number <= count; ++number) {
        size_t length = size - at;
        if (number < count) {
            const uint8_t* p = data + 1 + 4 * (number - 1);
            length = std::min<size_t>(length, p[0] | p[1] << 8 | p[2] << 16 | static_cast<size_t>(p[3]) << 24);
        }
        testsupport::writeFile(partPath(number, count), std::string(reinterpret_cast<const char*>(data + at), length));
        at += length;
    }
    const testsupport::ReadArchive archive = testsupport::readArchive(partPath(count, count), 64 << 20);
    for (const testsupport::ReadEntry& entry : archive.entries) {
        // Never more than recorded, and an entry read whole without an error has its recorded CRC.
        if (entry.length > entry.info.uncompressed_size) std::abort();
        if (entry.result == UNZ_OK && entry.length == entry.info.uncompressed_size && entry.crc != entry.info.crc)
            std::abort();
    }
    return 0;
}
