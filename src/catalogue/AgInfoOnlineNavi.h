#pragma once

#include <map>
#include <string>

// One file line of an online-map .ver file read back.
struct AgInfo_OnlineNavi {
    std::string destPath; // item 0, '\' turned into '/', with one "/" appended (Map\EU is Map/EU/)
    std::string fileName;
    std::string fileVersion; // as written; "0" for a line of a double-compressed block
    std::string fileCrc;     // as written
    std::string fileSize;    // as written
    std::string region;
    std::string subRegion;
    bool downloaded = false; // the line's flag is exactly "1"
};

// Lines keyed by fileName + "/" + fileVersion; a key met again keeps its first line.
using OnlineNaviList = std::map<std::string, AgInfo_OnlineNavi>;

// What the online-map rewrite keeps of an earlier download: its files on disk and its done flags.
enum VER_REMAIN_OPT : int {
    VER_REMAIN_NONE = 0,
    VER_REMAIN_SW = 1,
    VER_REMAIN_MAP = 2,
    VER_REMAIN_ALL = 3,
};

// Which files of the current descriptor get a line in the rewritten .ver file.
enum VER_COPY_OPT : int {
    VER_COPY_SW = 0,
    VER_COPY_MAP = 1,
    VER_COPY_ALL = 2,
};
