/*
 * Builds the input of an update test: a zip archive with chosen modes, links and host system, and
 * the XML text that describes it. A test writes the archive, reads its bytes back, and puts their
 * size and SHA-1 into the description before it calls text(). Nothing here compares the two, so a
 * test can also make them disagree on purpose. The functions are inline because more than one test
 * file includes them.
 */
#pragma once

#include "support/Files.h"

#include <QCryptographicHash>

#include <minizip/zip.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace quillontest {

// One entry of a test package.
struct PackageEntry {
    std::string name;
    std::string data;
    unsigned mode = 0644;
    // Written as made on a Unix system (its mode stored), else as on another system.
    bool madeOnUnix = true;
    // Stored as a symbolic link with `data` as its target; this wins over a trailing slash in the
    // name.
    bool link = false;
};

// Writes a zip archive of `entries` (deflated); false when it cannot be written.
inline bool writePackage(std::string const& path, std::vector<PackageEntry> const& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const PackageEntry& entry : entries) {
        zip_fileinfo info{};
        // A trailing slash marks a folder. back() needs a name that is not empty.
        const unsigned type = entry.link ? S_IFLNK : entry.name.back() == '/' ? S_IFDIR : S_IFREG;
        // Zip keeps the Unix mode in the upper 16 bits: a plain file with 0644 is 0x81A4, stored
        // as 0x81A40000.
        info.external_fa = entry.madeOnUnix ? static_cast<uLong>(type | entry.mode) << 16 : 0;
        // The high byte names the system, 3 for Unix, and the low byte the zip version, 20 for
        // 2.0.
        const uLong madeBy = entry.madeOnUnix ? (3u << 8) | 20u : 20u;
        // After one failure the && skips the remaining entries, but the loop still ends at
        // zipClose.
        ok = ok &&
             zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                     0, madeBy, 0, 0) == ZIP_OK &&
             zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose comes first so that the handle is released even when an entry failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

inline std::string sha1Of(std::string const& data)
{
    // Lower-case hex, 40 digits.
    return QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha1).toHex().toStdString();
}

// "packageInfo.xml" of one package and one install entry for `platform`.
struct Description {
    std::string host;
    std::string source = "/pkg/vantello-linux.zip";
    std::string sha1;
    long long size = 0;
    std::string platform = "linux";
    std::string package = "vantello-linux.zip";
    std::string exec = "vantello";
    std::string permissions = "0755";
    std::string version = "2.0.0";

    // Values go in unescaped, so they must not hold characters such as & or <. The package's own
    // name is fixed in the text: changing `package` alters only the name the install entry refers
    // to.
    std::string text() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<update>\n"
               "  <release><version>" +
               version +
               "</version><date>2026-01-05</date><downgrade>false</downgrade>"
               "<unsupportedRegions></unsupportedRegions></release>\n"
               "  <packages><package><name>vantello-linux.zip</name><hash>" +
               sha1 + "</hash><host>" + host + "</host><source>" + source + "</source><platform>" + platform +
               "</platform><size>" + std::to_string(size) +
               "</size></package></packages>\n"
               "  <install><file><name>Vantello</name><package>" +
               package +
               "</package><target></target>"
               "<platform>" +
               platform + "</platform><exec>" + exec + "</exec><permissions>" + permissions +
               "</permissions><is-main-binary>true</is-main-binary></file></install>\n</update>\n";
    }
};

} // namespace quillontest
