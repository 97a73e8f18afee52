/*
 * Pins down how a vehicle's folder below the download folder is named, recognised, made and
 * removed. The first test works on path text alone; the others build real folders and links.
 * Together they hold the rule that a name from the server, or a link in the folder's place, must
 * not let make() or remove() reach anything but the vehicle's own folder.
 */
#include "catalogue/VehicleFolder.h"
#include "core/FileTestSupport.h"
#include "domain/VehicleInfo.h"

namespace {

using VehicleFolderTest = filetest::FileTest;

// This suite has a name of its own because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(VehicleFolderPaths, NamedAfterTheDescriptorFile)
{
    // The last ".inf" is cut if present, so "a.b.inf" gives "a.b" and "CARX" stays as it is. An
    // empty descriptor still yields a path, "/dl/"; it is liesInRoot() that turns such a name
    // down.
    struct Case {
        const char* downloadFolder;
        const char* descriptor;
        const char* folder;
        const char* verFile;
    } cases[] = {
        {"/dl", "CARX.inf", "/dl/CARX", "/dl/CARX/CARX.ver"},
        {"/dl/", "CARX.inf", "/dl/CARX", "/dl/CARX/CARX.ver"},
        {"/dl", "CARX", "/dl/CARX", "/dl/CARX/CARX.ver"},
        {"/dl", "a.b.inf", "/dl/a.b", "/dl/a.b/a.b.ver"},
        {"/dl", "", "/dl/", "/dl/.ver"},
    };
    for (const Case& c : cases) {
        VehicleInfo vehicle;
        vehicle.commonInfoName = c.descriptor;
        // Differs from the descriptor name on purpose: a folder named after the vehicle would fail
        // the comparison.
        vehicle.vehicleName = "Car X";
        const VehicleFolder folder = VehicleFolder::of(c.downloadFolder, vehicle);
        // root() gives the download folder back as it was passed, trailing slash included, while
        // path() has a single slash at the joint.
        EXPECT_EQ(folder.root(), c.downloadFolder);
        EXPECT_EQ(folder.path(), c.folder) << c.descriptor;
        EXPECT_EQ(folder.verFile(), c.verFile) << c.descriptor;
    }
    const VehicleFolder folder("/dl/", "CARX");
    EXPECT_EQ(folder.dataRoot(), "/dl/CARX/DATA_ROOT.txt");
    // Leading and doubled slashes in the relative part collapse to one.
    EXPECT_EQ(folder.file("/MAP//DATA/map.bin"), "/dl/CARX/MAP/DATA/map.bin");
    // On a drive the state file lies in the root.
    EXPECT_EQ(VehicleFolder::verFileIn("/media/STICK/", "CARX"), "/media/STICK/CARX.ver");
}

TEST_F(VehicleFolderTest, ADownloadFolderHoldsItsOwnVerFile)
{
    const std::string outside = folder("outside/L", {"L.ver"});
    folder("save/F");
    // F.ver has the right name but is a link to a regular file. save/L is a link to a folder that
    // would pass by its content, so being a link is what rules it out.
    link(outside + "/L.ver", at("save/F/F.ver"));
    link(outside, at("save/L"));
    // The version file must carry the folder's own name, in the same case: X.ver does not speak
    // for Y, nor V.VER for V. Other files beside it do not matter, and a hidden folder is refused
    // even with a matching file.
    const std::pair<std::string, bool> cases[] = {
        {folder("save/X", {"X.ver", "a.zip", "b.bin"}), true},
        {folder("save/Y", {"X.ver"}), false},
        {folder("save/M1", {"M1.ver.bak"}), false},
        {folder("save/M2", {"M1.ver"}), false},
        {folder("save/.H", {".H.ver"}), false},
        {folder("save/V", {"V.VER"}), false},
        // No ".ver" file: this names no download.
        {folder("save/W", {"W.version"}), false},
        // A version "file" that is a folder or a link, a link to a download folder.
        {folder("save/E/E.ver"), false},
        {at("save/F"), false},
        {at("save/L"), false},
        {at("save/missing"), false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(VehicleFolder::isDownloadFolder(path), expected) << path;
}

TEST_F(VehicleFolderTest, ANameFromTheServerStaysBelowTheDownloadFolder)
{
    const std::string downloads = folder("dl");
    // "", "." and "CARX/.." all mean the download folder itself, so a remove() on them would take
    // every download with it; the other two lead above it.
    for (const char* name : {"", ".", "..", "../outside", "CARX/.."})
        EXPECT_FALSE(VehicleFolder(downloads, name).liesInRoot("test")) << name;
    const VehicleFolder vehicle(downloads, "CARX");
    ASSERT_TRUE(vehicle.liesInRoot("test"));
    EXPECT_TRUE(vehicle.make());
    EXPECT_TRUE(exists(downloads + "/CARX"));
    // With a file inside, the removal below has to take the content as well as the folder.
    testsupport::writeFile(vehicle.verFile(), "x");
    EXPECT_TRUE(vehicle.remove());
    EXPECT_FALSE(exists(downloads + "/CARX"));
    EXPECT_TRUE(exists(downloads));
}

// A link where the vehicle's folder goes is never made into a folder nor walked: it goes as a link.
TEST_F(VehicleFolderTest, NothingGoesThroughALinkInItsPlace)
{
    const std::string downloads = folder("dl");
    const std::string outside = folder("outside", {"keep.bin"});
    link(outside, downloads + "/CARX");
    const VehicleFolder vehicle(downloads, "CARX");
    // The link leads to an existing folder, but make() must not count that as success, or later
    // writes would land in "outside".
    EXPECT_FALSE(vehicle.make());
    EXPECT_TRUE(vehicle.remove());
    EXPECT_FALSE(exists(downloads + "/CARX"));
    EXPECT_TRUE(exists(outside + "/keep.bin"));
}

} // namespace
