#pragma once

// Minizip's unzip calls for split archives: numbered parts ".z01", ".z02", ... and a last part ".zip",
// opened by the path of the last part; an ordinary archive is a set of one part. Zip64 records, entries
// over 4 GiB and entries that run across parts are read; entries are stored or deflated, not encrypted.
// The calls keep minizip's names, types and result codes (UNZ_OK, UNZ_BADZIPFILE, UNZ_CRCERROR, ...)
// inside the namespace zipreader, so they live beside minizip's own unz* functions in one program.
#include <minizip/unzip.h>

#include <memory>

namespace zipreader {

struct Archive;
using unzFile = Archive*;

// nullptr when a part is missing or the archive is damaged. The first entry is the current one. An
// archive whose end record counts other entries on the last part than in all is refused
// (UNZ_BADZIPFILE at open) unless `tolerateEntryCount` (the descriptor's AG_ZIPNAME_EXT) is set.
unzFile unzOpen(const char* path, bool tolerateEntryCount = false);
int unzClose(unzFile file);
int unzGoToFirstFile(unzFile file);
int unzGoToNextFile(unzFile file);
int unzOpenCurrentFile(unzFile file);
int unzGetCurrentFileInfo64(unzFile file, unz_file_info64* info, char* fileName, uLong fileNameBufferSize,
                            void* extraField, uLong extraFieldBufferSize, char* comment, uLong commentBufferSize);
// Bytes read, 0 at the end of the entry, below 0 on an error: UNZ_ERRNO when a part cannot be read,
// zlib's code for damaged deflate data, UNZ_BADZIPFILE when the data end before the recorded size.
int unzReadCurrentFile(unzFile file, voidp buffer, unsigned length);
// UNZ_CRCERROR when the entry was read to its end and its CRC-32 differs from the recorded one.
int unzCloseCurrentFile(unzFile file);

// Whether an entry is a symbolic link: made on a system that keeps Unix attributes (Unix, OS X),
// with the link type in the high half of its external attributes. Its data is the link's target.
bool isLinkEntry(const unz_file_info64& info);

// Owner of an open archive: closes it when it goes.
struct ArchiveCloser {
    void operator()(unzFile file) const { unzClose(file); }
};
using ArchiveHandle = std::unique_ptr<Archive, ArchiveCloser>;

} // namespace zipreader

extern "C" {

// Error part number: the 1-based part the reader was working on when an open, read or close of an entry
// began or when opening the archive, reaching a part or reading an entry's information failed; 0 after
// an entry opened or a read succeeded.
void setErrAgZipNameExt(unsigned long part);
unsigned long getErrAgZipNameExt(void);
}
