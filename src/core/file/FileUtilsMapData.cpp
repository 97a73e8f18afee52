#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"

bool FileUtils::removeTempDir(const QString& root, const QString& folder)
{
    // Through descriptors, one name at a time: no link is followed and no ".." taken, so the walk
    // never leaves the folder, even when a folder in it is swapped for a link meanwhile.
    return nofollow::removeTree(root.toStdString(), folder.toStdString(), true);
}
