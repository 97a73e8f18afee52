/*
 * Creates one folder level; its parent must exist, and a folder already there is logged as a
 * failure too.
 */
#include "windows/file/Zminizip.h"

#include "core/log/LogLevel.h"
#include "windows/text/INFFileData.h"

#include <windows.h>

void Zminizip::mkdir(const std::string& path)
{
    if (!CreateDirectoryW(INFFileData::Utf8ToUtf16(path).c_str(), nullptr))
        __brdebug(LOG_ERROR, "Zminizip::mkdir", "Unable to create directory %s: %d", path.c_str(),
                  static_cast<int>(GetLastError()));
}
