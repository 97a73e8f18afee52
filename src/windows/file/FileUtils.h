#pragma once

#include <exception>
#include <string>

// Progress routine of copyFileEx, in the form of the system's extended-copy routine: total file
// size, total bytes transferred, stream size, stream bytes transferred, stream number, callback
// reason, source handle, destination handle, the caller's data. 0 goes on, 1 cancels.
typedef unsigned long (*CopyProgressRoutine)(long long, long long, long long, long long, unsigned long, unsigned long,
                                             void*, void*, void*);

// The Windows forms of the shared file, folder and path operations. Paths are UTF-8 with '/'
// (the system takes '\' as well) and are handed to the system in UTF-16. No operation lets an
// exception out: failures are written to standard output and the log.
class FileUtils {
public:
    class IOException : public std::exception {
    public:
        // The text, " GetLastError returned: " and the calling thread's last system error.
        explicit IOException(const std::string& text);
        // As above, keeping the C library's error number for type().
        IOException(int err, const std::string& text);
        const char* what() const noexcept override;
        // 2 read-only file system, 3 disk full, 1 any other error number, 0 none.
        int type() const;

    private:
        std::string mMessage;
        int mErrorNumber = 0;
    };

    FileUtils() = delete;

    // Basic operations
    static bool fileExists(const char* path);
    // 0 when the size cannot be read.
    static long long getStatSize(const char* path);
    // The raw bytes; "" when the file cannot be opened.
    static std::string readFile(const char* path);
    // Fails when the target exists.
    static void moveFile(const char* from, const char* to);
    // Deletes the file; one the system refuses (a running program) is moved to the temporary
    // folder and deleted when the computer next starts.
    static void removeFile(const char* path);
    static void mkdir(const char* path);
    // Creates every missing folder along a '/'-separated path.
    static void mkpath(const char* path);
    // Removes an empty folder.
    static void rmdir(const char* path);
    // Removes the folder and everything in it; a folder link or junction is removed as a link,
    // never walked into, and a path with a ".." name is refused.
    static void removeDirectory(std::string path);

    // Program folders, from the environment (read in UTF-16); '/' separators.
    static std::string tempPath();
    static std::string appDataPath();
    static std::string addDownloadDataPath();
    static std::string vehicleImagesPath();
    static std::string infsPath();

    // Path texts
    static std::string fileName(const char* path);
    // Drive and folder, ending with the separator the path had.
    static std::string dirname(const char* path);
    static std::string toUnixPathSeparators(const std::string& path);
    // Removes one trailing '/' or '\'.
    static void removeEndPathSeparators(std::string& path);
    static void removeEndPathSeparators(char* path);
    // The current folder; "" when the system gives none.
    static std::string getcwd();

    static bool compareNoCase(std::string a, std::string b);
    static bool isOneBinaryFile(std::string& path);

    // The copies give 0 when done and 1 on failure. copyFile overwrites the target. copyFileEx
    // calls `routine` with `data` as it goes; on Windows 7 to 8.1 it copies by itself (the cancel
    // flag and copy flags then unused), later the system copies.
    static int copyFile(const char* src, const char* dst);
    static int copyFileEx(const char* src, const char* dst, CopyProgressRoutine routine, void* data, int* cancel,
                          unsigned long flags);
};
