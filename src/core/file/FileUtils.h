#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>
#include <vector>

// Progress callback of copyFileEx: the second argument is the destination's size so far,
// the ninth the caller's data; returning 1 stops the copy.
typedef unsigned long (*CopyProgressRoutine)(long long, long long, long long, long long, unsigned long, unsigned long,
                                             void*, void*, void*);

// Static file, folder and path operations over the POSIX file system.
class FileUtils {
public:
    class IOException : public std::exception {
    public:
        explicit IOException(const std::string& text);
        IOException(int err, const std::string& text);
        ~IOException() override = default;
        const char* what() const noexcept override;
        int type() const;
        int errorNumber() const { return mErrorNumber; }

    private:
        void init(int err, const std::string& text);
        std::string mMessage;
        int mErrorNumber = 0;
    };

    FileUtils() = delete;

    // Basic operations
    static bool fileExists(const char* path);
    static int fileMode(const char* path);
    static void chmod(const char* path, int mode);
    static void touch(const char* path);
    static long long getStatSize(const char* path);
    static std::string readFile(const char* path);
    static void writeFile(const char* path, const char* data, int length);
    static void moveFile(const char* from, const char* to);
    static void removeFile(const char* path);
    static void mkdir(const char* path);
    static void mkpath(const char* path);
    static void rmdir(const char* path);
    static void rmdirRecursive(const char* path);
    // Removes the folder tree at `path`; no name of the path is passed through a link and ".." is
    // refused, so nothing outside the folder given goes.
    static void removeDirectory(std::string path);
    static bool removeEmptyDirs(const char* path);
    static void createSymLink(const char* link, const char* target);

    // Program folders
    static std::string homePath();
    static std::string tempPath();
    static std::string appDataPath();
    static std::string addDownloadDataPath();
    static std::string vehicleImagesPath();
    static std::string infsPath();

    // Path texts
    static std::string fileName(const char* path);
    static std::string dirname(const char* path);
    static std::string toUnixPathSeparators(const std::string& path);
    static std::string toWindowsPathSeparators(const std::string& path);
    static void removeEndPathSeparators(std::string& path);
    static void removeEndPathSeparators(char* path);
    static bool removeLastOfPath(std::string& path);
    static bool isRelative(const char* path);
    static std::string makeAbsolute(const char* path, const char* basePath);
    static std::string canonicalPath(const char* path);
    static void chdir(const char* path);
    static std::string getcwd();

    // Small operations
    static unsigned int getNumberOfCores();
    static bool isDigit(char c);
    static bool isNumber(std::string& text);
    static bool compareNoCase(std::string a, std::string b);

    // Copy, AppleDouble clean-up and CRC check. The copies return 0 when done or stopped by the routine and -1
    // when the source cannot be read or the destination written (logged; no partial destination is left).
    // copyFile and copyFileEx clear the destination's own companion only: the folders above it may
    // lie outside what the caller writes to.
    static int copyFile(const char* src, const char* dst);
    static int copyFileEx(const char* src, const char* dst, CopyProgressRoutine routine, void* data, int* cancel,
                          unsigned long flags);
    // copyFileEx into the folder open as `folder` (O_PATH is enough) under `name`, so that the copy
    // goes where that folder is even when another takes its path. The copy takes the name only when
    // `commit` (if set) still agrees at the end. The pieces of a file of more than one start on their
    // way to the device once written (a drive's sync at the end then has less left). No companion
    // is cleared. -1 leaves errno set:
    // EFBIG when the destination's file system refused the size, ECANCELED when `commit` refused.
    static int copyFileAt(const char* src, int folder, const char* name, CopyProgressRoutine routine, void* data,
                          const std::function<bool()>& commit);
    // The file whose temporary a copy of another process left under `name`
    // ("<file>.<process>.<number>.tmp": a copy killed mid-file leaves one); empty for any other name.
    static std::string leftoverCopyOf(const std::string& name);
    static int copyDirectory(const char* path);
    static bool macDoubleFileJunkClear(const char* path, const char* prefix);
    // The companions of `relative` and of every folder on it, inside the folder tree open as `root`;
    // the root's own companion lies outside the tree and is kept. False when a companion cannot be
    // removed, a folder on the way is missing or `relative` leaves the tree ("." or "..").
    static bool macDoubleFileJunkClearAll(int root, const std::string& relative);
    // 1 when the file's CRC-32 equals `expected`, 0 when it differs, -1 when the file cannot be read.
    static int CheckCRC(std::string path, const unsigned long& expected);

    // Zip helpers
    static void addToZip(const char* zipPath, const char* entryName, const char* data, int length);
    static void extractFromZip(const char* zipPath, const char* entryName, const char* outPath);

    // Vehicle files on the removable drive
    static bool requestBTDataDir(std::string folder, std::string& out);
    static void requestGetAAAVersionFileList(std::string folder, std::vector<std::string>& out);
    static bool isOneBinaryFile(std::string& path);

    // Map-data folders
    // Removes `folder`, which lies below `root` (taken as it is), with all it holds; true when it is
    // gone (or was never there). No link below the root is followed: a link goes as a link.
    static bool removeTempDir(const QString& root, const QString& folder);
};

bool startsWithDriveLetter(const char* path);
