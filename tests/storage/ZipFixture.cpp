/*
 * Supplies the zip tests with real archives and reads them back. A Python script makes an archive
 * once per argument list, and every ZipFixture copies the result into its own folder and parses
 * the manifest the script printed. stagePackage() lays those parts out as a download and builds
 * the descriptor to match. readArchive() walks an archive through the zip reader and gathers
 * lengths, CRCs and results for comparison with the manifest, while findRecord() and putLE() let a
 * test change single header fields.
 */
#include "ZipFixture.h"

#include "core/file/FileUtils.h"
#include "storage/zipreader/SplitParts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

// An archive as the maker made it, with the maker's manifest output.
struct MadeArchive {
    // Null until the archive is first asked for. The temporary folder is deleted together with
    // this object.
    std::unique_ptr<QTemporaryDir> folder;
    QByteArray manifest;
};

// The archive of `arguments`, made on the first request and kept for the rest of the process; an
// empty manifest when the maker failed.
const MadeArchive& madeArchive(const QStringList& arguments)
{
    static std::map<QStringList, MadeArchive> made;
    // References into a std::map survive later insertions, so the one returned stays good while
    // other archives are added.
    MadeArchive& archive = made[arguments];
    // The folder is set before the maker runs, so a failed attempt is not repeated either: later
    // callers get the empty manifest without a second failure report.
    if (archive.folder) return archive;
    archive.folder = std::make_unique<QTemporaryDir>();
    if (!archive.folder->isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return archive;
    }
    // The output folder goes in after the first argument: "small -fz" runs the script with small,
    // the folder and then -fz.
    QStringList all{qEnvironmentVariable("VTL_FIXTURES") + "/zip/make_archives.py", arguments.value(0),
                    archive.folder->path()};
    all += arguments.mid(1);
    QProcess maker;
    maker.start("python3", all);
    // The wait is limited to three minutes and also fails when python3 cannot be started. The exit
    // code means something only after a normal exit, hence the order of the checks.
    if (!maker.waitForFinished(180000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
        ADD_FAILURE() << "make_archives.py " << arguments.join(' ').toStdString()
                      << " failed: " << maker.readAllStandardError().toStdString();
        return archive;
    }
    archive.manifest = maker.readAllStandardOutput();
    return archive;
}

// `crc` continued over `length` bytes; a whole buffer of zeros (the sparse archives' 4 GiB entry) is
// combined from the CRC of such a buffer rather than computed again.
uint32_t crcAfter(uint32_t crc, const char* bytes, size_t length)
{
    // Same size as the buffer in readArchive(), so that full chunks qualify for the shortcut. With
    // different sizes the CRCs would still be right, only slower. An entry of 4 GiB of zeros takes
    // 4096 such chunks.
    static const std::vector<char> zeros(1 << 20);
    static const uLong zerosCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    if (length == zeros.size() && std::memcmp(bytes, zeros.data(), length) == 0)
        return static_cast<uint32_t>(crc32_combine(crc, zerosCrc, static_cast<z_off_t>(length)));
    return static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(length)));
}

} // namespace

// Every early return leaves mOk false, which is how a test learns that the archive cannot be used.
ZipFixture::ZipFixture(const QStringList& arguments)
{
    if (!mDir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    // Each fixture a copy of its own (tests damage and remove parts); the sparse parts stay sparse.
    const MadeArchive& made = madeArchive(arguments);
    if (made.manifest.isEmpty()) return;
    QProcess copy;
    // The "/." copies the contents of the folder, hidden files included, and not the folder
    // itself.
    copy.start("cp", {"-a", "--sparse=always", made.folder->path() + "/.", mDir.path()});
    if (!copy.waitForFinished(180000) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0) {
        ADD_FAILURE() << "the archive of " << arguments.join(' ').toStdString()
                      << " was not copied: " << copy.readAllStandardError().toStdString();
        return;
    }
    std::istringstream lines(made.manifest.toStdString());
    std::string line;
    // A line holds the name, a tab and three decimal numbers. The name is read up to the tab
    // because it may contain blanks: "a b.bin", tab, "100 250 77" gives 100 bytes compressed, 250
    // uncompressed and CRC 77.
    while (std::getline(lines, line)) {
        ManifestEntry entry;
        std::istringstream fields(line);
        std::getline(fields, entry.name, '\t');
        fields >> entry.compressed >> entry.uncompressed >> entry.crc;
        mManifest.push_back(entry);
    }
    // Counted once, as made (tests remove parts later): the numbered parts, then archive.zip.
    unsigned long count = 1;
    // Asking for part `count` of `count + 1` yields the name of a numbered part, as archive.zip is
    // the name of the last one only. With two numbered parts the loop stops at 3, which counts
    // archive.zip as well.
    while (QFile::exists(QString::fromStdString(zipreader::SplitParts::partPath(lastPart(), count, count + 1))))
        ++count;
    mPartCount = static_cast<int>(count);
    mOk = !mManifest.empty();
}

std::string ZipFixture::part(int number) const
{
    return zipreader::SplitParts::partPath(lastPart(), static_cast<unsigned long>(number),
                                           static_cast<unsigned long>(mPartCount));
}

std::string ZipFixture::sourceFile(const std::string& entryName) const
{
    const std::string file = path("src/" + entryName);
    // The test for an empty name must come before back(). A name ending in "/" is a folder and has
    // no source file.
    return !entryName.empty() && entryName.back() != '/' && QFile::exists(QString::fromStdString(file)) ? file : "";
}

std::string ZipFixture::path(const std::string& name) const
{
    return mDir.path().toStdString() + "/" + name;
}

std::string ZipFixture::stageParts(const std::string& folder) const
{
    QDir().mkpath(QString::fromStdString(folder));
    std::string last;
    for (int number = 1; number <= mPartCount; ++number) {
        last = folder + "/" + FileUtils::fileName(part(number).c_str());
        // QFile::copy() does not overwrite, so staging twice into the same folder fails here.
        EXPECT_TRUE(QFile::copy(QString::fromStdString(part(number)), QString::fromStdString(last))) << last;
    }
    return last;
}

INFFileData describePackage(const ZipFixture& fixture, const std::string& root, const std::string& fileName, int index)
{
    // If several entries share the name, the last one is described. With none the expectation
    // fails, but the descriptor is still built, with size and CRC 0.
    const ManifestEntry* entry = nullptr;
    for (const ManifestEntry& made : fixture.manifest())
        entry = made.name == fileName ? &made : entry;
    EXPECT_NE(entry, nullptr) << "no entry " << fileName;
    INFFileData descriptor;
    VehicleInfo vehicle;
    vehicle.destPath = "CAR";
    descriptor.setVehicleInfo(vehicle);
    descriptor.setPathToDownloadFiles(root);
    // Fills the records before the package: with index 2 these are records 0 and 1, and the
    // package becomes record 2.
    for (int other = 0; other < index; ++other)
        descriptor.addFileRecord({{"DEST_PATH", "OTHER"}, {"AG_FILENAME", "OTHER.BIN"}}, false);
    descriptor.addFileRecord({{"DEST_PATH", "PKG"},
                              {"AG_FILENAME", fileName},
                              {"AG_FILESIZE", std::to_string(entry ? entry->uncompressed : 0)},
                              {"AG_FILECRC", std::to_string(entry ? entry->crc : 0)},
                              {"AG_NUMSPAN", std::to_string(fixture.partCount())},
                              {"AG_ZIPNAME", "archive.zip"}},
                             false);
    return descriptor;
}

StagedPackage stagePackage(const ZipFixture& fixture, const std::string& root, const std::string& fileName, int index)
{
    // The folder must follow the descriptor: CAR is the vehicle's destPath and PKG the record's
    // DEST_PATH.
    return {describePackage(fixture, root, fileName, index), root + "/CAR/PKG/", fixture.stageParts(root + "/CAR/PKG")};
}

std::map<std::string, std::string> fileTree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    const QDir root(QString::fromStdString(folder));
    // Hidden and system entries are included so that unexpected leftovers show up in a comparison
    // as well.
    QDirIterator walk(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const std::string name = root.relativeFilePath(path).toStdString();
        if (walk.fileInfo().isDir())
            tree[name + "/"];
        else
            tree[name] = FileUtils::readFile(path.toStdString().c_str());
    }
    return tree;
}

ReadArchive readArchive(const std::string& lastPart, uint64_t readLimit, bool tolerateEntryCount)
{
    ReadArchive archive;
    const zipreader::ArchiveHandle handle(zipreader::unzOpen(lastPart.c_str(), tolerateEntryCount));
    // Borrowed from `handle`, so it must not be used beyond this function.
    zipreader::unzFile file = handle.get();
    archive.opened = file != nullptr;
    if (!file) return archive;
    // Being shared by all calls, the buffer rules out reading two archives at the same time.
    static std::vector<char> buffer(1 << 20); // allocated once: the fuzz run reads thousands of archives
    auto fail = [&](ReadEntry* entry, int result) {
        if (entry) entry->result = result;
        archive.result = result;
    };
    int step = zipreader::unzGoToFirstFile(file);
    if (step != UNZ_OK) fail(nullptr, step);
    // Each failure ends the loop, so the result stored by fail() is the first one.
    while (step == UNZ_OK) {
        archive.entries.emplace_back();
        ReadEntry& entry = archive.entries.back();
        if ((step = zipreader::unzOpenCurrentFile(file)) != UNZ_OK) {
            fail(&entry, step);
            break;
        }
        char name[256] = {};
        step = zipreader::unzGetCurrentFileInfo64(file, &entry.info, name, sizeof(name), nullptr, 0, nullptr, 0);
        entry.name = name;
        // A failed information call is carried on in `read`: the chunk loop is skipped, but the
        // entry is still closed before the error is recorded. The 1 merely lets the loop start.
        int read = step == UNZ_OK ? 1 : step;
        // The limit is checked before each chunk, so the total can pass it by just under 1 MiB.
        while (read > 0 && archive.bytesRead < readLimit) {
            read = zipreader::unzReadCurrentFile(file, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (read <= 0) break;
            entry.length += static_cast<uint64_t>(read);
            archive.bytesRead += static_cast<uint64_t>(read);
            entry.crc = crcAfter(entry.crc, buffer.data(), static_cast<size_t>(read));
            // `length` already includes this chunk. A longer entry therefore keeps only its
            // beginning, without gaps, and data.size() is then smaller than length.
            if (entry.length <= KEEP_DATA) entry.data.append(buffer.data(), static_cast<size_t>(read));
        }
        const int close = zipreader::unzCloseCurrentFile(file);
        if (read < 0 || close != UNZ_OK) {
            fail(&entry, read < 0 ? read : close);
            break;
        }
        // Reaching the limit is not recorded as a failure; a caller has to compare bytesRead with
        // its limit.
        if (archive.bytesRead >= readLimit) break;
        step = zipreader::unzGoToNextFile(file);
        // The end of the list is the normal way out and leaves the result at UNZ_OK.
        if (step != UNZ_OK && step != UNZ_END_OF_LIST_OF_FILE) fail(nullptr, step);
    }
    return archive;
}

size_t findRecord(const std::string& bytes, const std::string& name, bool central)
{
    const std::string signature = central ? std::string("PK\1\2", 4) : std::string("PK\3\4", 4);
    // The name follows the fixed part of the record, 46 bytes in the central directory and 30 in a
    // local header. Its length is a 16-bit field with the low byte first.
    const size_t nameAt = central ? 46 : 30;
    const size_t lengthAt = central ? 28 : 26;
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
        // This also covers the length field, which lies before the name. Later matches would have
        // even less room, so the search can end.
        if (at + nameAt + name.size() > bytes.size()) break;
        const size_t length =
            static_cast<uint8_t>(bytes[at + lengthAt]) | static_cast<uint8_t>(bytes[at + lengthAt + 1]) << 8;
        // Comparing the length keeps "a.txt" from matching "a.txt.bak". A signature that occurs by
        // chance in packed data is passed over in the same way.
        if (length == name.size() && bytes.compare(at + nameAt, name.size(), name) == 0) return at;
    }
    return std::string::npos;
}

// Overwrites bytes in place, lowest first, so offset + width must lie within `bytes` and width
// must not exceed 8. Higher bits are dropped: 65536 gives 00 00 01 00 at width 4, but 00 00 at
// width 2.
void putLE(std::string& bytes, size_t offset, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

} // namespace testsupport
