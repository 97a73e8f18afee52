#pragma once

#include <string>

struct VehicleInfo;

// A vehicle's folder D/V in the download folder D, V being the vehicle's folder name (its descriptor
// file name up to the last "."), and what lies in it: the state file D/V/V.ver, the companion file
// D/V/DATA_ROOT.txt and the package files. Every path is joined with "/" and then has each "//" made
// "/". The name comes from the server: a folder that does not lie strictly below D is never made or
// removed. What is written below D goes through `nofollow` with D as the root (`root()`), so no
// link below D is passed.
class VehicleFolder {
public:
    VehicleFolder(std::string downloadFolder, std::string name);
    // The folder of `vehicle` in `downloadFolder`.
    static VehicleFolder of(std::string downloadFolder, VehicleInfo const& vehicle);
    // The folder name of `vehicle`: its descriptor file name up to the last "." (whole without one).
    static std::string nameOf(VehicleInfo const& vehicle);
    // The state file of the vehicle named `name` lying directly in `folder` (its vehicle folder, or
    // the root of the drive it was copied to): folder/V.ver.
    static std::string verFileIn(std::string const& folder, std::string const& name);
    // Whether `folder` holds a download: a real folder (no link), not hidden, holding a regular file
    // (no link) named after it, "<name>/<name>.ver".
    static bool isDownloadFolder(std::string const& folder);

    // The download folder: the root of every write below it.
    std::string const& root() const { return mRoot; }
    std::string const& name() const { return mName; }
    // D/V.
    std::string const& path() const { return mPath; }
    // D/V/V.ver.
    std::string verFile() const;
    // D/V/DATA_ROOT.txt.
    std::string dataRoot() const;
    // The file or folder `relative` below the vehicle folder: D/V/relative.
    std::string file(std::string const& relative) const;

    // Whether the folder lies strictly below the download folder; otherwise an ERROR line under
    // `function` and false.
    bool liesInRoot(const char* function) const;
    // Makes the folder and the missing ones above it; false when it is no folder afterwards (a
    // link there is none).
    bool make() const;
    // Removes the folder with all it holds, links as links; true when it is gone afterwards.
    bool remove() const;

private:
    std::string mRoot;
    std::string mName;
    std::string mPath;
};
