#include "core/file/DirIterator.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "core/log/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isDotEntry(const QString& name)
{
    return name == "." || name == "..";
}

} // namespace

bool FileUtils::requestFindMapDataDir(std::string folder)
{
    const std::string last = folder.substr(folder.rfind('/') + 1);
    __brdebug(LOG_INFO, __func__, "[REQUEST][FILE][MAP][DATA][DIR] last_str : [%s]", last.c_str());
    bool found = false;
    for (const QString& entry : QDir(QString::fromStdString(folder)).entryList()) {
        const std::string name = entry.toStdString();
        if (isDotEntry(entry) || name.find(".ver") == std::string::npos) continue;
        if (name.substr(0, name.rfind('.')) == last) {
            found = true;
            break;
        }
    }
    __brdebug(LOG_INFO, __func__, "[REQUEST][FILE][MAP][DATA][DIR] bRet : [%d]", found ? 1 : 0);
    return found;
}

void FileUtils::requestTempFolderDelete(const char* folder, std::vector<std::string>& out)
{
    if (!folder) return;
    DirIterator entries(folder);
    while (entries.next()) {
        const std::string name = entries.fileName();
        if (name == "." || name == "..") continue;
        const std::string path = std::string(folder) + "/" + name;
        if (requestFindMapDataDir(path)) out.push_back(path);
    }
}

void FileUtils::requestTempFileDelete(const char* folder)
{
    if (!folder) return;
    int count = 0;
    for (const QFileInfo& entry : QDir(QString::fromUtf8(folder)).entryInfoList()) {
        const int index = count++;
        if (isDotEntry(entry.fileName()) || !entry.isDir()) continue;
        const QString folderPath = QString::fromUtf8(folder) + '/' + entry.fileName();
        const std::string path = entry.absoluteFilePath().toStdString();
        __brdebug(LOG_INFO, __func__,
                  "[REQUEST][TEMP][FILE][DEL][DIR] path[%s], nCnt[%d], fileInfo.absoluteFilePath[%s]", folder, index,
                  path.c_str());
        if (!requestFindMapDataDir(path)) continue;
        const bool removed = removeTempDir(QString::fromUtf8(folder), folderPath);
        __brdebug(LOG_INFO, __func__, "[REQUEST][TEMP][FILE][DEL][DIR] path[%s], Remove directory result[%d]", folder,
                  removed ? 1 : 0);
    }
}

bool FileUtils::removeTempDir(const QString& root, const QString& folder)
{
    // Through descriptors, one name at a time: no link is followed and no ".." taken, so the walk
    // never leaves the folder, even when a folder in it is swapped for a link meanwhile.
    return nofollow::removeTree(root.toStdString(), folder.toStdString(), true);
}
