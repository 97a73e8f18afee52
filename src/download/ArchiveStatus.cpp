// The archive status check: what a run still has to do for one descriptor, read from the
// vehicle's .ver file: totals, needed space, the download jobs, the flag positions and the files
// already done queued for the drive.
#include "catalogue/CopyFileInfo.h"
#include "catalogue/DoubleCompressedTable.h"
#include "catalogue/LineReader.h"
#include "catalogue/PathRule.h"
#include "catalogue/VerFileLayout.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "core/log/LogText.h"
#include "download/DescriptorClient.h"
#include "download/DownloadCollaborators.h"
#include "download/IAutoDownloadItem.h"
#include "download/ICopyEngine.h"
#include "download/InternetService.h"
#include "download/ResumePlanner.h"
#include "download/RunState.h"
#include "storage/Zminizip.h"

#include <QByteArray>

#include <memory>

namespace {

const char* const FUNCTION = "checkDownloadArchiveStatus";

std::string logPath(std::string const& path)
{
    return logtext::lastFileName(path);
}

// Works on its own copy, because replaceAll changes the text it is given; hostFolder relies on the
// same effect and ignores the returned value.
std::string folded(std::string path)
{
    return INFFileData::replaceAll(path, "//", "/");
}

// The URL form of a text: every byte but letters, digits, "-", ".", "_" and "~" as "%XX".
std::string escaped(std::string const& text)
{
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

// The escaped folder of record `index` on the download host: ROOT_URL and FILEINFO_PATH joined.
std::string hostFolder(INFFileData const& data, int index)
{
    std::string base = data.getRootURL();
    INFFileData::replaceAll(base, ":////", "://");
    INFFileData::replaceAll(base, ":///", "://");
    const std::string path = folded(data.getFileInfoPath(index));
    // Exactly one separator joins the two. When the path starts with a slash, that one is used and
    // is escaped with the rest: "host/r/" and "/a b/" give "host/r%2Fa%20b%2F".
    if (!path.empty() && path.front() == '/') {
        if (!base.empty() && base.back() == '/') base.pop_back();
    } else if (base.empty() || base.back() != '/') {
        base += '/';
    }
    return base + escaped(path);
}

// The uncompressed size of the inner archive an earlier run's first pass left at `path`; -1 when
// there is none. One of another size than the package's, or that cannot be read, is not what the
// first pass made (it takes its name only once complete and checked): it goes, and the parts are
// fetched and unpacked again.
long long innerArchiveContent(const std::string& path, long long packageSize, bool tolerateEntryCount)
{
    if (!FileUtils::fileExists(path.c_str())) return -1;
    const long long size = FileUtils::getStatSize(path.c_str());
    // An archive of the wrong size is not opened at all; its -1 leads to the same removal as one
    // whose content size cannot be read.
    const long long content = size == packageSize ? Zminizip::getUncompressedSize(path, tolerateEntryCount) : -1;
    if (content >= 0) return content;
    __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][FILE][VER][DOUBLE][ERROR] %s: %lld bytes of %lld, not usable, removed",
              logPath(path).c_str(), size, packageSize);
    FileUtils::removeFile(path.c_str());
    return -1;
}

} // namespace

// Walks records and .ver lines in step, record i against the i-th line after the header. Done
// records add to the totals and to mRun's counters and may be queued for the drive; the rest
// become jobs in mDownloadFileList or, with only the second pass left, indexes in
// mInnerArchivesReady. Those lists and the byte counters are added to, not cleared here, so
// whatever they held before stays in. The outputs are zeroed before the first check, so an early
// false leaves zero totals.
bool ResumePlanner::checkDownloadArchiveStatus(INFFileData& data, long long& nDownloadTotalBytes,
                                               long long& nArchiveTotalBytes, long long& nCopyTotalBytes,
                                               double& neededSpace, bool& copyServiceInitialized)
{
    const std::string savePath = mDescriptors.getDownloadSavePath();
    const std::string vehicleName = data.getVehicleName();
    const std::string verFilePath = data.getVerFilePath(savePath);
    const std::string shortPath = logPath(verFilePath);
    const DownloadRunPlan plan = mRun.plan();
    const int diskIndex = plan.driveIndex;
    // An index below 1 means that no drive is chosen: the path stays empty and no copy block is
    // asked for.
    const std::string drivePath = diskIndex >= 1 ? plan.drivePath : std::string();
    __brdebug(LOG_INFO, FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK] %s", shortPath.c_str());
    nDownloadTotalBytes = 0;
    nArchiveTotalBytes = 0;
    nCopyTotalBytes = 0;
    neededSpace = 0.0;
    copyServiceInitialized = false;

    if (!FileUtils::fileExists(verFilePath.c_str())) {
        __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK][ERROR] %s not exist", shortPath.c_str());
        return false;
    }
    std::string verPath = verFilePath;
    // Gets a copy of the path, so verFilePath stays the same for the reader and for the copy
    // service further down.
    checkStorageMapData(verPath);

    std::unique_ptr<CopyBlockInfo> block;
    if (diskIndex >= 1 && mCollaborators.copyEngine) {
        if (!mCollaborators.copyEngine->statusCopyService()) {
            // A paused copy keeps its own queue: nothing is added to it.
            copyServiceInitialized = true;
        } else {
            block = mCollaborators.copyEngine->newCopyBlockInfo();
            if (!block) {
                __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK][ERROR] copyBlockInfo is nullptr: %s",
                          shortPath.c_str());
                return false;
            }
        }
    }
    // True only when files can be queued now. With a paused copy there is no block, so this is
    // false even though a drive is set, and no drive paths are built or checked.
    const bool driveChosen = block != nullptr;
    const std::string vehicleDir = folded(savePath + "/" + vehicleName);
    const int records = static_cast<int>(data.getVectorDownloadInfo().size());
    long long needed = 0;
    bool result = false;

    LineReader reader(verFilePath);
    if (!reader.isOpen()) {
        __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][FILE][VER][STATUS][ERROR] file(%s) verFileStream not opened",
                  shortPath.c_str());
    } else {
        const bool sums = data.isSums();
        const bool zipNameExt = data.isAgZipNameExt();
        __brdebug(LOG_INFO, FUNCTION, "[DOWNLOAD][UNZIP][STATE][CHECK][FILE] file(%s) bSums : %d,  bZipNameExt : %d",
                  shortPath.c_str(), sums ? 1 : 0, zipNameExt ? 1 : 0);
        // The positions are gathered apart and replace the old ones at once: other threads keep
        // reading and writing flags while the check runs.
        VerFlagIndex flagIndex;
        std::string line;
        // The header starts at offset 0, so its length less one is the offset of its last
        // character: a header of 10 characters gives 9. A file without any line sets no header
        // position.
        if (reader.next(line)) flagIndex.setHeader(static_cast<int>(line.size()) - 1);
        if (sums) {
            __brdebug(LOG_INFO, FUNCTION,
                      "[DOWNLOAD][UNZIP][STATE][CHECK][FILE][SUMS] file(%s) DownloadFolder_version: %s",
                      shortPath.c_str(), data.getUpdateVersion().c_str());
        } else {
            const std::vector<std::string> pieces = verfile::splitItems(data.getRootURL(), '/');
            if (!pieces.empty())
                __brdebug(LOG_DEBUG, FUNCTION,
                          "[DOWNLOAD][UNZIP][STATE][CHECK][FILE][COMMON][VER] DownloadFolder_version: %s",
                          pieces.back().c_str());
        }

        InternetService& names = InternetService::getInstance();
        bool linesEnded = false;
        bool doubleCompressedDone = false;
        for (int i = 0; i < records; ++i) {
            // A record with no line, or an empty one, is not done; an empty line may also open
            // the block of a double-compressed package, so no further line is taken as a record.
            if (!linesEnded && (!reader.next(line) || line.empty())) {
                __brdebug(LOG_ERROR, FUNCTION,
                          "[DOWNLOAD][FILE][VER][STATUS][ERROR] file(%s) has no line for record %d: not done",
                          shortPath.c_str(), i);
                linesEnded = true;
            }
            // Once the lines have ended, all later records are without a line: they count as not
            // done and get no flag position.
            const bool hasLine = !linesEnded;
            const bool done = hasLine && verfile::isDone(line, reader.terminated());

            const int numSpan = data.getAgFileNumSpan(i);
            const std::string destination = data.extractValue(data.getDestPath(i), 1);
            const std::string localFolder = savePath + destination + "/";
            const std::string fileName = data.getAgFileName(i);
            const long long fileSize = data.getAgFileSize(i);
            const long long fileCrc = data.getAgFileCRC(i);
            const long long zipSize = data.getAgZIPSize(i);
            const std::string zipName = data.getAgZIPName(i);

            // Paths made from the server's texts stay in the vehicle folder and on the drive.
            std::string localFile = folded(localFolder + fileName);
            // The archive's name is used only when there is at least one part, so it is checked
            // only then. The test covers done records too, since their files would be copied.
            bool refused = !pathrule::isBelow(vehicleDir, localFile, FUNCTION) ||
                           (numSpan >= 1 && !pathrule::isBelow(vehicleDir, folded(localFolder + zipName), FUNCTION));
            std::string driveTarget;
            if (!refused && driveChosen) {
                // The destination starts with the vehicle's folder, which the drive does not have.
                // For vehicle "CAR", "/CAR/map" loses its first 3 + 1 characters and leaves
                // "/map". A shorter text is refused, as substr would throw on a start beyond the
                // end.
                if (destination.size() < vehicleName.size() + 1) {
                    refused = true;
                } else {
                    driveTarget = folded(drivePath + destination.substr(vehicleName.size() + 1) + "/" + fileName);
                    refused = !pathrule::isBelow(drivePath, driveTarget, FUNCTION);
                }
            }
            if (refused) {
                __brdebug(LOG_ERROR, FUNCTION,
                          "[DOWNLOAD][FILE][VER][PATH][ERROR] record %d (%s) leaves the vehicle folder or the drive: "
                          "not downloaded, not copied",
                          i, logPath(fileName).c_str());
                // The record's line has already been read, so the next record still meets its own.
                // A refused record adds nothing to the totals and gets no flag position.
                continue;
            }

            // The copy total takes in files still to be downloaded as well, because it stands for
            // the whole run and not just for what is queued here.
            long long copyBytes = fileSize;
            if (done) {
                // Without parts the file is downloaded as it is. With parts the download counts
                // the packed size and the unpacking the full one: a 40-byte archive of a 100-byte
                // file adds 40 to the download figures and 100 to the archive figures.
                if (numSpan < 1) {
                    nDownloadTotalBytes += fileSize;
                    mRun.downloadReceivedBytes += fileSize;
                } else {
                    nDownloadTotalBytes += zipSize;
                    mRun.downloadReceivedBytes += zipSize;
                    mRun.archiveBytes += fileSize;
                    nArchiveTotalBytes += fileSize;
                    __brdebug(LOG_DEBUG, FUNCTION, "[DOWNLOAD][FILE][SIZE][VER][ZIP] ver=1, %lld / %lld, file:%s",
                              fileSize, nArchiveTotalBytes, logPath(fileName).c_str());
                }
                // A done file goes to the drive straight from the vehicle folder. A failed push is
                // only logged, and its bytes stay in the copy total.
                if (driveChosen && !doublecompressed::isDoubleCompressedFile(fileName)) {
                    std::string source = localFile;
                    if (!mCollaborators.copyEngine->pushCopyFileInfo(*block, source, driveTarget, fileSize, fileCrc, i))
                        __brdebug(LOG_INFO, FUNCTION,
                                  "[DOWNLOAD][FILE][ZIP][USB][PUSH][VER][COPY][ERROR] ver=1, pushCopyFileInfo(%s) "
                                  "fail: %d",
                                  logPath(source).c_str(), i);
                } else if (driveChosen) {
                    __brdebug(LOG_DEBUG, FUNCTION,
                              "[DOWNLOAD][FILE][ZIP][USB][VER][DOUBLE] ver=1, detect double decompressed file: %s",
                              logPath(fileName).c_str());
                    // The inner archive itself is not copied; the files unpacked from it are. They
                    // are listed after the records, so their queueing waits until the loop has
                    // ended, and their sizes replace this record's in the copy total.
                    doubleCompressedDone = true;
                    copyBytes = 0;
                }
            } else {
                const std::string folder = hostFolder(data, i);
                const AgInfo info = data.getAgInfo(i);
                if (numSpan < 1) {
                    nDownloadTotalBytes += fileSize;
                    needed += fileSize;
                    const std::string url = folder + escaped(fileName);
                    __brdebug(LOG_DEBUG, FUNCTION,
                              "[DOWNLOAD][FILE][VER][ZIP][NOZIP][CHECK] ver=0, URL Link(Encoding) : downloadUrl(%s), "
                              "strFileInfoPath(%s) strPathEnc(%s) ",
                              logtext::lastUrl(url).c_str(), data.getFileInfoPath(i).c_str(),
                              escaped(folded(data.getFileInfoPath(i))).c_str());
                    // Part 0 marks a file that is not in an archive; the parts of an archive count
                    // from 1.
                    mDownloadFileList.emplace_back(url, localFile, info, 0);
                } else if (const long long content =
                               doublecompressed::isDoubleCompressedFile(fileName)
                                   ? innerArchiveContent(localFile, fileSize, data.isAgZipNameExt())
                                   : -1;
                           content >= 0) {
                    // The first pass is done: downloaded and unpacked once; its second pass is
                    // announced when the run starts, and the parts are no longer needed.
                    __brdebug(LOG_INFO, FUNCTION,
                              "[DOWNLOAD][FILE][VER][DOUBLE] %s: inner archive present, second pass only",
                              logPath(fileName).c_str());
                    nDownloadTotalBytes += zipSize;
                    mRun.downloadReceivedBytes += zipSize;
                    // Both passes count, and the first is already behind: with an inner archive of
                    // 100 bytes that holds 250, the archive total grows by 350, the finished bytes
                    // by 100 and the needed space by the 250 still to be written.
                    nArchiveTotalBytes += fileSize + content;
                    mRun.archiveBytes += fileSize;
                    needed += content;
                    data.deleteZippedFiles(i);
                    // No download job is made for this record, so the index kept here is the only
                    // trace of its outstanding second pass.
                    mInnerArchivesReady.push_back(i);
                } else {
                    const bool doubleCompressed = doublecompressed::isDoubleCompressedFile(fileName);
                    nDownloadTotalBytes += zipSize;
                    nArchiveTotalBytes += fileSize;
                    // Parts and unpacked file lie on the disk together. For a double-compressed
                    // package the content's size is not known before the first pass, so twice the
                    // inner archive is allowed for it: parts of 90 bytes and a file of 100 need
                    // 190, or 390 when double-compressed.
                    needed += zipSize + fileSize + (doubleCompressed ? 2 * fileSize : 0);
                    __brdebug(LOG_DEBUG, FUNCTION,
                              "[DOWNLOAD][FILE][VER][ZIP][CHECK] ver=0, URL Link(Encoding) : remoteURL(%s), "
                              "strFileInfoPath(%s) strPathEnc(%s) ",
                              logtext::lastUrl(folder).c_str(), data.getFileInfoPath(i).c_str(),
                              escaped(folded(data.getFileInfoPath(i))).c_str());
                    // Each part of a double-compressed package is inserted at the very front, so
                    // three parts end up as 3, 2, 1, ahead of all jobs queued before them.
                    for (int part = 1; part <= numSpan; ++part) {
                        // The only part of a one-part archive keeps the archive's own name.
                        const int nameIndex = numSpan == 1 ? 0 : part;
                        DownloadFile job(
                            folder + names.makeDownloadSpanURL(escaped(zipName), nameIndex, numSpan, zipNameExt),
                            folded(localFolder + names.makeZIPFileSpanSavePath(zipName, nameIndex, numSpan)), info,
                            part);
                        // A double-compressed package goes first, its last part at the front.
                        if (doubleCompressed)
                            mDownloadFileList.insert(mDownloadFileList.begin(), std::move(job));
                        else
                            mDownloadFileList.push_back(std::move(job));
                    }
                }
            }
            // The position is the offset in the file of the line's last character: a line of 30
            // characters starting at 120 gives 149. The folder item and the file name together are
            // the key to it.
            if (hasLine)
                flagIndex.setLine(verfile::destinationItem(destination), fileName,
                                  static_cast<int>(reader.lineStart() + static_cast<long long>(line.size()) - 1));
            nCopyTotalBytes += copyBytes;
        }
        data.setVerFileFlagIndex(flagIndex);

        // The reader now stands behind the records' lines, so this part depends on the loop above
        // having read them in order and must stay after it.
        if (doubleCompressedDone && driveChosen) {
            std::unique_ptr<CopyBlockInfo> ownBlock;
            // The unpacked files get a block of their own only when the first already holds files.
            // Otherwise, or when no second block can be had, they go into the first one.
            if (!block->mCopyFileInfoQueue.empty()) {
                ownBlock = mCollaborators.copyEngine->newCopyBlockInfo();
                if (!ownBlock)
                    __brdebug(LOG_ERROR, FUNCTION,
                              "[DOWNLOAD][FILE][VER][DOUBLE][ZIP][CHECK] verFile(%s) dblDecomCopyBlockInfo is nullptr",
                              shortPath.c_str());
            }
            CopyBlockInfo& target = ownBlock ? *ownBlock : *block;
            // Every block of unpacked files, each opened by an empty line, to the end of the file.
            while (reader.next(line)) {
                if (line.empty()) continue;
                const std::vector<std::string> items = verfile::splitItems(line);
                long long crc = 0;
                long long size = -1;
                // The items are read only when there are at least five: folder, name, one not used
                // here, CRC and size. The folder's separators are unified first, because the path
                // checks and the cut below work with "/".
                std::string relative = items.size() >= 5 ? FileUtils::toUnixPathSeparators(items[0]) : std::string();
                if (items.size() < 5 || relative.size() < vehicleName.size() + 1 ||
                    !verfile::readDecimal(items[3], crc) || !verfile::readDecimal(items[4], size)) {
                    __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][FILE][VER][UNZIP][STATUS][CHECK][ERROR] %s damaged: %s",
                              shortPath.c_str(), line.c_str());
                    // A damaged line costs only its own file; the lines after it are still queued.
                    continue;
                }
                std::string source = folded(savePath + "/" + relative + "/" + items[1]);
                // As with the records, the vehicle's folder is cut off for the drive: "CAR/map"
                // becomes "map" for vehicle "CAR". The added slashes may double one that is
                // already there, which the folding removes.
                std::string destinationFile =
                    folded(drivePath + "/" + relative.substr(vehicleName.size() + 1) + "/" + items[1]);
                if (!pathrule::isBelow(vehicleDir, source, FUNCTION) ||
                    !pathrule::isBelow(drivePath, destinationFile, FUNCTION))
                    continue;
                // Unlike the records' sizes, these count only once the push succeeds, so a refused
                // or failed file does not raise the copy total.
                if (mCollaborators.copyEngine->pushCopyFileInfo(target, source, destinationFile, size, crc, 0))
                    nCopyTotalBytes += size;
                else
                    __brdebug(LOG_ERROR, FUNCTION,
                              "[DOWNLOAD][FILE][VER][UNZIP][STATUS][CHECK][ERROR] pushCopyFileInfo(%s) fail",
                              logPath(source).c_str());
            }
            if (ownBlock) {
                // The service is set up before the first block is handed over, and only here,
                // after the loop, is the copy total complete. The flag then keeps the end of the
                // method from setting it up a second time.
                mCollaborators.copyEngine->initCopyService(vehicleDir, drivePath, nCopyTotalBytes, mOneBinary,
                                                           verFilePath);
                copyServiceInitialized = true;
                // This block exists only when the first one has files, so the request with true
                // further down always follows this one.
                mCollaborators.copyEngine->requestFileCopy(std::move(ownBlock), false);
            }
        }
        // Only a read error turns the result false at this point; missing record lines, refused
        // paths and damaged lines do not.
        result = !reader.failed();
        if (reader.failed())
            __brdebug(LOG_ERROR, FUNCTION, "[DOWNLOAD][FILE][VER][STATUS][ERROR] file(%s) not read to its end",
                      shortPath.c_str());
    }

    if (mCollaborators.autoDownloadItem && mCollaborators.autoDownloadItem->isAutoDownloadStarted()) {
        long long totalSize = 0;
        // Takes in all records at their unpacked size, refused and finished ones included, so this
        // sum differs from the download total.
        for (int i = 0; i < records; ++i)
            totalSize += data.getAgFileSize(i);
        mCollaborators.autoDownloadItem->setRunFigures(records, totalSize, data.getRootURL());
    }
    mRun.downloadReceivedTotalBytes = 0;

    if (block) {
        // An empty block is not handed over and does not start the service. Unless a paused copy
        // was found, copyServiceInitialized then stays false, which tells the caller that no
        // set-up took place here.
        if (block->mCopyFileInfoQueue.empty()) {
            __brdebug(LOG_INFO, FUNCTION,
                      "[DOWNLOAD][FILE][COPY][BLOCK][SIZE] file(%s) mCopyFileInfoQueue.size() is zero",
                      shortPath.c_str());
            block->clearCopyBlockInfo();
        } else {
            // Still false when no separate block of unpacked files was sent, which makes this the
            // first request and the set-up due now.
            if (!copyServiceInitialized) {
                mCollaborators.copyEngine->initCopyService(vehicleDir, drivePath, nCopyTotalBytes, mOneBinary,
                                                           verFilePath);
                copyServiceInitialized = true;
            }
            mCollaborators.copyEngine->requestFileCopy(std::move(block), true);
        }
    }

    // In units of 10^9 bytes, with 2 GB in reserve and half a GB on top: 7.5 GB still to be
    // written gives 10.0, and a run with nothing left to fetch still asks for 2.5.
    neededSpace = (static_cast<double>(needed) + 2000000000.0) / 1000000000.0 + 0.5;
    __brdebug(LOG_INFO, FUNCTION,
              "[DOWNLOAD][FILE][COPY][VER][SIZE][STATUS] file(%s) downloadTotalBytes: %lld, archiveTotalBytes: %lld, "
              "copyTotalBytes: %lld, neededSpace: %f GBytes",
              shortPath.c_str(), nDownloadTotalBytes, nArchiveTotalBytes, nCopyTotalBytes, neededSpace);
    return result;
}
