/*
 * Checks how version files are read and split into items. Two tests read fixture files: software
 * version files with an optional one-binary flag, and .ver files in their plain and star forms.
 * The last one passes ready-split records, to pin down how many items each needs and how the
 * version text is cut at its dots. Results are read through the getters after the call, whose
 * return value names the kind of file found.
 */
#include "catalogue/VersionFileControl.h"
#include "catalogue/CatalogueTestSupport.h"

#include <gtest/gtest.h>

using cataloguetest::fixture;

TEST(VersionFileControlTest, SoftwareVersionFiles)
{
    // Entries from earlier tests would otherwise satisfy the log check at the end.
    testsupport::clearLog();
    struct Case {
        const char* file;
        int type;
        const char* version;
        std::vector<std::string> parts;
        bool oneBinary;
    };
    // A flag that cannot be understood, as in swversion_maybe.info, costs the flag and not the
    // version: it reads as false and is logged. An empty file and a missing one both give
    // VERSION_FILE_NONE.
    const Case cases[] = {
        {"swversion.info", VERSION_FILE_SWVERSION, "SW1.2.3", {"SW1", "2", "3"}, true},
        {"swversion_crlf.info", VERSION_FILE_SWVERSION, "SW1.2.3", {"SW1", "2", "3"}, false},
        {"swversion_maybe.info", VERSION_FILE_SWVERSION, "1.2", {"1", "2"}, false},
        {"swversion_empty.info", VERSION_FILE_NONE, "", {}, false},
        {"no_such.info", VERSION_FILE_NONE, "", {}, false},
    };
    for (const Case& c : cases) {
        VersionFileControl version;
        std::string path = fixture(std::string("ver/") + c.file);
        EXPECT_EQ(version.readVersionFile(VERSION_FILE_SWVERSION, path), c.type) << c.file;
        EXPECT_EQ(version.getSoftwareVersion(), c.version) << c.file;
        EXPECT_EQ(version.getVersionItems(), c.parts) << c.file;
        EXPECT_EQ(version.isOneBinary(), c.oneBinary) << c.file;
    }
    EXPECT_NE(testsupport::readLog().find("[VER][FILE][VERSION][SW][ERROR] invalid one binary flag: maybe"),
              std::string::npos);
}

TEST(VersionFileControlTest, VersionTextFiles)
{
    VersionFileControl version;
    std::string star = fixture("ver/star.ver");
    // The caller asks for VERSION_FILE_VER and learns from the result that the file has the star
    // form. That form has a common info name but no brand.
    ASSERT_EQ(version.readVersionFile(VERSION_FILE_VER, star), VERSION_FILE_STAR);
    EXPECT_EQ(version.getMapVersion(), "2023.1");
    EXPECT_EQ(version.getSoftwareVersion(), "SW1.2.3");
    EXPECT_FALSE(version.isOneBinary());
    EXPECT_EQ(version.getCommonInfoName(), "CARX");
    EXPECT_EQ(version.getBrand(), "");
    EXPECT_EQ(version.getModelCode(), "MC01");
    EXPECT_EQ(version.getStateFlag(), "0");
    EXPECT_EQ(version.getSecondLineItem(), "3");

    // Written on another system: the CR is not part of the state flag.
    std::string crlf = fixture("ver/crlf.ver");
    ASSERT_EQ(version.readVersionFile(VERSION_FILE_VER, crlf), VERSION_FILE_VER);
    EXPECT_EQ(version.getStateFlag(), "1");
    // The same object read the star file before; its "CARX" must not survive into the next file.
    EXPECT_EQ(version.getCommonInfoName(), "");

    // A type value the reader does not handle gives no result and also clears what was read
    // before.
    EXPECT_EQ(version.readVersionFile(static_cast<eVersionFileType>(4), crlf), VERSION_FILE_NONE);
    EXPECT_EQ(version.getMapVersion(), "");
}

TEST(VersionFileControlTest, RecordsNeedTheirItems)
{
    VersionFileControl version;
    // Six items where this form needs seven: the state flag is missing. The next record has all
    // seven but an unknown leader.
    EXPECT_EQ(version.setVersionFileControl({"+", "v", "sw", "TV", "CARX", "MC"}, {}), VERSION_FILE_NONE);
    EXPECT_EQ(version.setVersionFileControl({"#", "v", "sw", "TV", "CARX", "MC", "0"}, {}), VERSION_FILE_NONE);
    // A short first record stops the reading: the second one is not looked at.
    EXPECT_EQ(version.setVersionFileControl({"*", "v", "sw", "CARX", "MC"}, {"a", "b", "c", "d", "e", "f"}),
              VERSION_FILE_NONE);
    EXPECT_EQ(version.getSecondLineItem(), "");

    version.initialize();
    // "@" is accepted as a leader like "+". The software item splits at the colon into version
    // "1.0" and flag "True". The second record has five items, too few to be used, but the header
    // still counts.
    EXPECT_EQ(version.setVersionFileControl({"@", "v", "1.0:True", "TV", "CARX", "MC", "1"}, {"a", "b", "c", "d", "e"}),
              VERSION_FILE_VER);
    EXPECT_TRUE(version.isOneBinary());
    EXPECT_EQ(version.getVersionItems(), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(version.getSecondLineItem(), "");

    std::vector<std::string> parts{"x"};
    // Parts are appended, so "x" stays in front. The empty part between two dots is kept, while
    // the dot at the end adds none.
    VersionFileControl::versionParsing(parts, "1..2.");
    EXPECT_EQ(parts, (std::vector<std::string>{"x", "1", "", "2"}));
}
