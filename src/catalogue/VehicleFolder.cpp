/*
 * Derives the paths of a vehicle's folder from the download folder and the vehicle name. Building
 * an object only joins text; the disk is touched by make, remove and isDownloadFolder. make and
 * remove pass the download folder along as the root they work under, and liesInRoot judges the
 * same pair of paths by text.
 */
#include "catalogue/VehicleFolder.h"

#include "catalogue/DescriptorModel.h"
#include "catalogue/PathRule.h"
#include "core/file/FileUtils.h"
#include "core/file/NoFollowPath.h"
#include "domain/VehicleInfo.h"

#include <sys/stat.h>

namespace {

std::string folded(std::string path)
{
    return DescriptorModel::replaceAll(path, "//", "/");
}

// lstat looks at a link itself, so a link to a folder or file does not match; a failing call
// counts as no match.
bool isA(std::string const& path, mode_t type)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

} // namespace

// The parameters have been moved from by the time the path is joined, so it uses the members; this
// relies on mRoot and mName being declared before mPath.
VehicleFolder::VehicleFolder(std::string downloadFolder, std::string name)
    : mRoot(std::move(downloadFolder)), mName(std::move(name)), mPath(folded(mRoot + "/" + mName))
{
}

VehicleFolder VehicleFolder::of(std::string downloadFolder, VehicleInfo const& vehicle)
{
    return VehicleFolder(std::move(downloadFolder), nameOf(vehicle));
}

std::string VehicleFolder::nameOf(VehicleInfo const& vehicle)
{
    const std::string& name = vehicle.commonInfoName;
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "A.B.inf" gives "A.B".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string VehicleFolder::verFileIn(std::string const& folder, std::string const& name)
{
    return folded(folder + "/" + name + ".ver");
}

bool VehicleFolder::isDownloadFolder(std::string const& folder)
{
    const std::string name = FileUtils::fileName(folder.c_str());
    // The empty test has to come first, because front() needs a character.
    return !name.empty() && name.front() != '.' && isA(folder, S_IFDIR) && isA(verFileIn(folder, name), S_IFREG);
}

std::string VehicleFolder::verFile() const
{
    return verFileIn(mPath, mName);
}

std::string VehicleFolder::dataRoot() const
{
    return file("DATA_ROOT.txt");
}

std::string VehicleFolder::file(std::string const& relative) const
{
    return folded(mPath + "/" + relative);
}

bool VehicleFolder::liesInRoot(const char* function) const
{
    return pathrule::isBelow(mRoot, mPath, function);
}

bool VehicleFolder::make() const
{
    return nofollow::makeFolders(mRoot, mPath);
}

bool VehicleFolder::remove() const
{
    return nofollow::removeTree(mRoot, mPath);
}
