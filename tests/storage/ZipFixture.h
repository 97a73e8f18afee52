#pragma once

#include "catalogue/INFFileData.h"
#include "storage/zipreader/ZipReader.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// One entry as the archive maker recorded it.
struct ManifestEntry {
    std::string name;
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
    uint32_t crc = 0;
};

// An archive made at test time by tests/fixtures/zip/make_archives.py, once per process for each argument
// list, and copied into a temporary folder of its own.
class ZipFixture {
public:
    // Runs the maker with `arguments` (the kind first, the folder is added); ok() tells whether it worked.
    explicit ZipFixture(const QStringList& arguments);

    bool ok() const { return mOk; }
    const std::vector<ManifestEntry>& manifest() const { return mManifest; }
    std::string lastPart() const { return path("archive.zip"); }
    // Number of parts as made.
    int partCount() const { return mPartCount; }
    // Part `number` (1-based); the last one is archive.zip.
    std::string part(int number) const;
    // The packed file an entry was made from, or "" when there is none.
    std::string sourceFile(const std::string& entryName) const;
    std::string path(const std::string& name) const;
    // Copies the parts into `folder` and returns the path of the last part there.
    std::string stageParts(const std::string& folder) const;

private:
    QTemporaryDir mDir;
    std::vector<ManifestEntry> mManifest;
    int mPartCount = 0;
    bool mOk = false;
};

// A fixture's parts in a download folder, where a descriptor names them.
struct StagedPackage {
    INFFileData descriptor; // record PACKAGE_INDEX (unless told otherwise) describes the package
    std::string folder;     // of the parts, with a trailing "/"
    std::string lastPart;
};

// The package's record in a staged descriptor, unless told otherwise; records of other packages come first.
constexpr int PACKAGE_INDEX = 2;

// A descriptor whose download folder is `root` and whose package lies in <root>/CAR/PKG/: record `index` names
// entry `fileName` of the fixture as the package file, with its size and CRC as made.
INFFileData describePackage(const ZipFixture& fixture, const std::string& root, const std::string& fileName,
                            int index = PACKAGE_INDEX);
// The same, with the fixture's parts copied there.
StagedPackage stagePackage(const ZipFixture& fixture, const std::string& root, const std::string& fileName,
                           int index = PACKAGE_INDEX);

// Every file and folder below `folder` by its relative path: a file with its bytes, a folder as "name/"
// with an empty text.
std::map<std::string, std::string> fileTree(const std::string& folder);

// One entry as the zip reader gave it.
struct ReadEntry {
    std::string name;
    unz_file_info64 info{};
    uint64_t length = 0; // bytes read
    uint32_t crc = 0;    // CRC-32 of the bytes read
    std::string data;    // the bytes, for entries up to KEEP_DATA bytes
    int result = UNZ_OK; // result of the first failed step on this entry
};

struct ReadArchive {
    bool opened = false;
    std::vector<ReadEntry> entries;
    int result = UNZ_OK; // first failure of any step
    uint64_t bytesRead = 0;
};

constexpr uint64_t KEEP_DATA = 16 << 20;

// Reads every entry of an archive through the zip reader the way the unpacker does (open, information,
// chunks, close, next) and stops at the first failure or after `readLimit` bytes.
ReadArchive readArchive(const std::string& lastPart, uint64_t readLimit = UINT64_MAX, bool tolerateEntryCount = false);

// Offset of the central-directory record (`central`) or local header of entry `name` in `bytes`,
// std::string::npos when there is none.
size_t findRecord(const std::string& bytes, const std::string& name, bool central);
void putLE(std::string& bytes, size_t offset, uint64_t value, size_t width);

} // namespace testsupport
