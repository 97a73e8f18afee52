#pragma once

#include <QString>

#include <exception>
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
    static int copyFile(const char* src, const char* dst);
    static int copyFileEx(const char* src, const char* dst, CopyProgressRoutine routine, void* data, int* cancel,
                          unsigned long flags);
    static int copyDirectory(const char* path);
    static bool macDoubleFileJunkClear(const char* path, const char* prefix);
    static bool macDoubleFileJunkClearAll(const char* path);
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
    static bool requestFindMapDataDir(std::string folder);
    static void requestTempFolderDelete(const char* folder, std::vector<std::string>& out);
    static void requestTempFileDelete(const char* folder);
    static bool removeTempDir(const QString& folder);
};

bool startsWithDriveLetter(const char* path);
