#pragma once

#include "catalogue/INFFileData.h"
#include "catalogue/LineReader.h"
#include "catalogue/VerFileLayout.h"
#include "core/FileTestSupport.h"
#include "core/file/FileUtils.h"

#include <cstdlib>
#include <string>

namespace cataloguetest {

inline std::string fixture(const std::string& name)
{
    const char* root = std::getenv("VTL_FIXTURES");
    return std::string(root ? root : "tests/fixtures") + "/" + name;
}

// A file record in the order the parse appends its pairs.
inline INFFileData::Record fileRecord(const std::string& destPath, const std::string& name, const std::string& version,
                                      const std::string& crc, const std::string& size, const std::string& region = "",
                                      const std::string& subRegion = "", const std::string& numSpan = "0",
                                      const std::string& zipName = "", const std::string& zipSize = "0")
{
    return {{"AG_VER", version},         {"ERROR", ""},           {"FILEINFO_PATH", "/files/" + name},
            {"DEST_PATH", destPath},     {"AG_FILENAME", name},   {"AG_FILESIZE", size},
            {"AG_FILECRC", crc},         {"AG_NUMSPAN", numSpan}, {"AG_ZIPNAME", zipName},
            {"AG_LASTNAME", zipName},    {"AG_ZIPSIZE", zipSize}, {"AG_REGION", region},
            {"AG_SUB_REGION", subRegion}};
}

// The vehicle of the sample files: folder CARX, destination root CARX.
inline VehicleInfo sampleVehicle()
{
    VehicleInfo vehicle;
    vehicle.commonInfoName = "CARX.inf";
    vehicle.destPath = "CARX";
    vehicle.swVersion = "SW1.2.3|SW1.2.4";
    vehicle.brand = "TV";
    vehicle.mcode = "MC01";
    return vehicle;
}

// The descriptor that tests/fixtures/ver/plain.ver belongs to.
inline INFFileData plainDescriptor()
{
    INFFileData data;
    data.setVehicleInfo(sampleVehicle());
    data.addDownloadVehicleInfo("UPDATE_VERSION", "2023.1");
    data.addFileRecord(fileRecord("MAP\\DATA", "map.bin", "3", "-12345", "-1"), false);
    data.addFileRecord(fileRecord("/", "readme.txt", "", "77", "12"), false);
    data.addFileRecord(fileRecord("SW//BIN/", "sw.img", "12", "4000000000", "1000"), false);
    return data;
}

// Records the flag positions the way the archive status check does: the header's flag and, for
// each file line, its last character under (folder item, file name).
inline void indexFlags(INFFileData& data, const std::string& path)
{
    LineReader reader(path);
    std::string line;
    ASSERT_TRUE(reader.next(line));
    data.setVerFileHeaderFlagIndex(static_cast<int>(line.size()) - 1);
    for (size_t i = 0; i < data.getVectorDownloadInfo().size() && reader.next(line); ++i) {
        const std::vector<std::string> items = verfile::splitItems(line);
        data.setVerFileVectorFlagIndex(items[0], items[1], static_cast<int>(reader.lineStart() + line.size() - 1));
    }
}

} // namespace cataloguetest
