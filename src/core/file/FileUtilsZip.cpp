#include "core/file/FileUtils.h"
#include "core/log/Log.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include <unistd.h>

namespace {

constexpr int kExtractPiece = 4096;

// An archive being written; closed on destruction unless close() was called.
class ZipWriter {
public:
    explicit ZipWriter(const char* path, int mode) : mHandle(path ? zipOpen(path, mode) : nullptr) {}
    ~ZipWriter()
    {
        if (mHandle) zipClose(mHandle, nullptr);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    zipFile get() const { return mHandle; }
    int close()
    {
        const int result = zipClose(mHandle, nullptr);
        mHandle = nullptr;
        return result;
    }

private:
    zipFile mHandle;
};

struct UnzipCloser {
    void operator()(void* handle) const { unzClose(handle); }
};
using UnzipReader = std::unique_ptr<void, UnzipCloser>;

// Closes the archive's current entry on destruction unless close() was called.
class UnzipEntry {
public:
    explicit UnzipEntry(unzFile archive) : mArchive(archive), mOpen(unzOpenCurrentFile(archive) == UNZ_OK) {}
    ~UnzipEntry()
    {
        if (mOpen) unzCloseCurrentFile(mArchive);
    }
    UnzipEntry(const UnzipEntry&) = delete;
    UnzipEntry& operator=(const UnzipEntry&) = delete;

    // Next piece of the entry: 0 at its end, negative on an error.
    int read(char* buffer, unsigned size) { return unzReadCurrentFile(mArchive, buffer, size); }
    // UNZ_CRCERROR when the bytes read do not match the entry's CRC.
    int close()
    {
        mOpen = false;
        return unzCloseCurrentFile(mArchive);
    }

private:
    unzFile mArchive;
    bool mOpen;
};

// Runs one step of addToZip; a non-zero result raises the step's failure.
void step(int result, const char* text)
{
    if (result != 0) throw FileUtils::IOException(text);
}

} // namespace

void FileUtils::addToZip(const char* zipPath, const char* entryName, const char* data, int length)
{
    const bool append = fileExists(zipPath);
    // Adding rewrites the archive's directory: an existing archive is changed on a copy that replaces it only
    // when every step succeeded, so a failure leaves it as it was.
    QTemporaryFile copy(QFile::decodeName(zipPath ? zipPath : "") + ".XXXXXX");
    std::string target = zipPath ? zipPath : "";
    try {
        if (append) {
            std::error_code error;
            const bool opened = copy.open();
            if (opened) {
                copy.close();
                target = QFile::encodeName(copy.fileName()).toStdString();
                std::filesystem::copy_file(zipPath, target, std::filesystem::copy_options::overwrite_existing, error);
            }
            if (!opened || error)
                throw IOException(error ? error.value() : errno, "Unable to add new file to zip archive");
        }
        errno = 0;
        ZipWriter zip(target.empty() ? nullptr : target.c_str(),
                      append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
        step(zip.get() ? zipOpenNewFileInZip(zip.get(), entryName, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                             Z_DEFAULT_COMPRESSION)
                       : ZIP_PARAMERROR,
             "Unable to add new file to zip archive");
        errno = 0;
        const bool validData = length >= 0 && (data || length == 0);
        step(validData ? zipWriteInFileInZip(zip.get(), data, static_cast<unsigned>(length)) : ZIP_PARAMERROR,
             "Unable to write file data to zip archive");
        errno = 0;
        step(zipCloseFileInZip(zip.get()), "Unable to close file in zip archive");
        errno = 0;
        step(zip.close(), "Unable to close zip archive");
        if (append) {
            step(std::rename(target.c_str(), zipPath), "Unable to close zip archive");
            copy.setAutoRemove(false);
        }
    } catch (const IOException& e) {
        __brdebug(LOG_ERROR, __func__, "[ADD][ZIP] %s", e.what());
        // A new archive that could not be completed is not left behind.
        if (!append && zipPath) ::unlink(zipPath);
    }
}

void FileUtils::extractFromZip(const char* zipPath, const char* entryName, const char* outPath)
{
    const std::string archiveName = zipPath ? zipPath : "";
    const std::string name = entryName ? entryName : "";
    const std::string outName = outPath ? outPath : "";
    errno = 0;
    const UnzipReader archive(zipPath ? unzOpen(zipPath) : nullptr);
    try {
        if (!archive || !entryName || unzLocateFile(archive.get(), entryName, 0) != UNZ_OK)
            throw IOException("Unable to find file " + name + " in zip archive " + archiveName);
    } catch (const IOException& e) {
        __brdebug(LOG_ERROR, __func__, "[EXTRACT][ZIP] %s", e.what());
        return;
    }

    UnzipEntry entry(archive.get());
    // The output replaces outPath only when the whole entry was read and checked; without commit() the save file
    // discards what it holds.
    QSaveFile out(QFile::decodeName(outName.c_str()));
    try {
        errno = 0;
        if (!out.open(QIODevice::WriteOnly)) throw IOException("Unable to write to file " + outName);
    } catch (const IOException& e) {
        __brdebug(LOG_ERROR, __func__, "[EXTRACT][ZIP] %s", e.what());
    }
    char buffer[kExtractPiece];
    int piece = 0;
    errno = 0;
    while ((piece = entry.read(buffer, sizeof buffer)) > 0)
        if (out.isOpen()) out.write(buffer, piece);
    bool extracted = false;
    try {
        extracted = piece == 0 && entry.close() == UNZ_OK;
        if (!extracted) throw IOException("Error extracting file from archive " + name);
    } catch (const IOException& e) {
        std::cout << e.what() << std::endl;
        __brdebug(LOG_ERROR, __func__, "[EXTRACT][ZIP]  %s", e.what());
    }
    try {
        if (extracted && out.isOpen() && !out.commit()) throw IOException("Unable to write to file " + outName);
    } catch (const IOException& e) {
        __brdebug(LOG_ERROR, __func__, "[EXTRACT][ZIP] %s", e.what());
    }
}
