#pragma once

#include "catalogue/AgInfo.h"

#include <string>
#include <utility>

// One job of the download pool: one file of the descriptor, or one part of its split archive.
struct DownloadFile {
    // Outcome of the CRC check of a stored file.
    enum class CrcCheck { Passed, Differs, Unreadable };

    DownloadFile() = default;
    DownloadFile(std::string fileUrl, std::string localPath, AgInfo info, int span)
        : url(std::move(fileUrl)), filePath(std::move(localPath)), agInfo(std::move(info)), spanIndex(span)
    {
    }

    // The stored file against the low 32 bits of AG_FILECRC.
    CrcCheck checkCRC() const;

    std::string url;                 // the file or part on the download host
    std::string filePath;            // the file or part in the download folder
    long long receivedBytes = 0;     // bytes of it already counted in the run's received total
    AgInfo agInfo;                   // the descriptor record of the file
    int spanIndex = 0;               // 0 for a file that is not split; the part number (the last is numSpan)
    int attemptsWithoutProgress = 0; // failed attempts in a row that left the file no longer
};
