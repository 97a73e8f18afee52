/*
 * Writes small XML descriptors to a temporary file, lets LiveUpdateScript parse them and compares
 * the result with expected values. The string builders make single elements, which document()
 * wraps in a root. A table covers the variants of the input and looks at the release and a few
 * fields of each record; two shorter tests cover the remaining fields and the log lines. The
 * builders paste their arguments in unescaped, so these must not contain markup characters.
 */
#include "platform/liveupdate/LiveUpdateScript.h"
#include "support/LogReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Holds the part of a parsed package that the table varies. The comparison and PrintTo below let
// gtest compare whole vectors and print both sides on a mismatch.
struct PackageView {
    std::string name;
    int64_t size;
    bool operator==(PackageView const& other) const { return name == other.name && size == other.size; }
};
struct FileView {
    std::string name;
    int32_t permissions;
    bool isMainBinary;
    bool operator==(FileView const& other) const
    {
        return name == other.name && permissions == other.permissions && isMainBinary == other.isMainBinary;
    }
};
// gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the type
// it prints.
void PrintTo(PackageView const& p, std::ostream* out)
{
    *out << "{" << p.name << ", " << p.size << "}";
}
void PrintTo(FileView const& f, std::ostream* out)
{
    *out << "{" << f.name << ", " << f.permissions << ", " << f.isMainBinary << "}";
}

// The expected release, packages and files are compared even when loads is false: a failed parse
// must leave them empty.
struct Case {
    const char* name;
    std::string xml; // "<missing>": no file at all
    bool loads;
    ScriptRelease release;
    std::vector<PackageView> packages;
    std::vector<FileView> files;
};

std::string release(const char* version, const char* downgrade = "false", const char* regions = "")
{
    return std::string("<release><version>") + version + "</version><date>2026-01-05</date><downgrade>" + downgrade +
           "</downgrade><unsupportedRegions>" + regions + "</unsupportedRegions></release>";
}
// The size is passed as text so that a row can hold something other than a clean number, such as
// 12ab or nothing.
std::string package(const char* name, const char* size)
{
    return std::string("<package><name>") + name + "</name><hash>ab12</hash><host>https://dl.example</host>" +
           "<source>/p/" + name + "</source><platform>linux</platform><size>" + size + "</size></package>";
}
std::string file(const char* name, const char* permissions, const char* mainBinary)
{
    return std::string("<file><name>") + name + "</name><package>p.zip</package><target>t</target>" +
           "<platform>linux</platform><exec>Vantello</exec><permissions>" + permissions +
           "</permissions><is-main-binary>" + mainBinary + "</is-main-binary></file>";
}
std::string document(std::string const& body, const char* root = "update")
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + ">" + body + "</" + root + ">\n";
}

const ScriptRelease kRelease{"260.110.0.1", "2026-01-05", "false", ""};

TEST(LiveUpdateScriptTest, ReadsEveryVariantOfTheDescriptor)
{
    // Sizes are read up to the first non-digit: 12ab gives 12 and an empty size gives 0, while
    // 5368709120 does not fit in 32 bits. Permissions follow the C prefixes: 0755 is 7*64 + 5*8 +
    // 5 = 493, 0x1ED is 256 + 224 + 13 = 493, and text without digits gives 0. The main-binary
    // flag is set by "true" and "1" but not by "TRUE". The HTML page fails because its hr element
    // is never closed.
    const Case cases[] = {
        {"odd root", document(release("260.110.0.1"), "anything-at-all"), true, kRelease, {}, {}},
        {"two releases: the first counts",
         document(release("260.110.0.1") + release("999.0.0.0", "true")), true, kRelease, {}, {}},
        {"blanks around the version stay", document(release(" 260.110.0.1\n ")), true,
         {" 260.110.0.1\n ", "2026-01-05", "false", ""}, {}, {}},
        {"downgrade TRUE is kept as written", document(release("1.0", "TRUE")), true,
         {"1.0", "2026-01-05", "TRUE", ""}, {}, {}},
        {"unsupported regions with blanks", document(release("1.0", "false", " 4, 5")), true,
         {"1.0", "2026-01-05", "false", " 4, 5"}, {}, {}},
        {"packages in order, only the first list, 64-bit sizes",
         document(release("260.110.0.1") + "<packages>" + package("a.zip", "12ab") +
                  package("b.zip", "5368709120") + package("c.zip", "") + "</packages><packages>" +
                  package("ignored.zip", "1") + "</packages>"),
         true, kRelease, {{"a.zip", 12}, {"b.zip", 5368709120LL}, {"c.zip", 0}}, {}},
        {"permissions and main-binary flags",
         document(release("260.110.0.1") + "<install>" + file("octal", "0755", "true") + file("hex", "0x1ED", "1") +
                  file("decimal", "493", "TRUE") + file("empty", "", "yes") + file("text", "rwx", "0") +
                  "</install><install>" + file("ignored", "1", "1") + "</install>"),
         true, kRelease, {},
         {{"octal", 493, true}, {"hex", 493, true}, {"decimal", 493, false}, {"empty", 0, false},
          {"text", 0, false}}},
        {"no release", document("<packages>" + package("a.zip", "1") + "</packages>"), true, {}, {{"a.zip", 1}}, {}},
        {"declaration only", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", true, {}, {}, {}},
        {"empty file", "", false, {}, {}, {}},
        {"not well-formed", "<update><release><version>1.0</release>", false, {}, {}, {}},
        {"an HTML error page", "<html><body><h1>404 Not Found</h1><hr></body></html>", false, {}, {}, {}},
        {"no file", "<missing>", false, {}, {}, {}},
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("packageInfo.xml").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one path, so the file of the row before must go, or the "<missing>" row
        // would parse it.
        std::remove(path.c_str());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the parse starts.
        if (c.xml != "<missing>") std::ofstream(path, std::ios::binary) << c.xml;
        // A new object for each row keeps results of an earlier parse out of the comparison.
        LiveUpdateScript script;
        EXPECT_EQ(script.parseInfoXml(path), c.loads);
        EXPECT_EQ(script.release().version, c.release.version);
        EXPECT_EQ(script.release().date, c.release.date);
        EXPECT_EQ(script.release().downgrade, c.release.downgrade);
        EXPECT_EQ(script.release().unsupportedRegions, c.release.unsupportedRegions);
        std::vector<PackageView> packages;
        for (const ScriptPackage& p : script.packages())
            packages.push_back({p.name, p.size});
        EXPECT_EQ(packages, c.packages);
        std::vector<FileView> files;
        for (const ScriptFile& f : script.files())
            files.push_back({f.name, f.permissions, f.isMainBinary});
        EXPECT_EQ(files, c.files);
    }
}

TEST(LiveUpdateScriptTest, ReadsEveryFieldOfARecord)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("packageInfo.xml").toStdString();
    std::ofstream(path) << document(release("2.0", "false", "3") + "<packages>" + package("p.zip", "42") +
                                    "</packages><install>" + file("Vantello", "0755", "true") + "</install>");
    testsupport::clearLog();
    LiveUpdateScript script;
    ASSERT_TRUE(script.parseInfoXml(path));
    // The sizes are asserted, not just expected, because the next line indexes the first element.
    ASSERT_EQ(script.packages().size(), 1u);
    const ScriptPackage& p = script.packages()[0];
    EXPECT_EQ(p.sha1, "ab12");
    EXPECT_EQ(p.host, "https://dl.example");
    EXPECT_EQ(p.source, "/p/p.zip");
    EXPECT_EQ(p.platform, "linux");
    ASSERT_EQ(script.files().size(), 1u);
    const ScriptFile& f = script.files()[0];
    EXPECT_EQ(f.package, "p.zip");
    EXPECT_EQ(f.linkTarget, "t");
    EXPECT_EQ(f.platform, "linux");
    EXPECT_EQ(f.exec, "Vantello");

    const std::string log = testsupport::readLog();
    // The expected line names the file alone: a log that gave the temporary folder before the name
    // would not match.
    EXPECT_NE(log.find("[LIVE][UPDATE][SCRIPT][PARSE] Loaded script from: packageInfo.xml"), std::string::npos) << log;
}

// An empty permissions element does not fail the parse, but it must leave a line in the log. The
// line break in the searched text pins down that nothing follows the colon.
TEST(LiveUpdateScriptTest, EmptyPermissionsWriteTheReadFailLine)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("packageInfo.xml").toStdString();
    std::ofstream(path) << document("<install>" + file("x", "", "0") + "</install>");
    testsupport::clearLog();
    LiveUpdateScript script;
    ASSERT_TRUE(script.parseInfoXml(path));
    EXPECT_NE(testsupport::readLog().find("[LIVE][UPDATE][SCRIPT][PARSE] read fail : \n"), std::string::npos);
}

} // namespace
