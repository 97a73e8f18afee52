/*
 * Runs the zip reader over generated archives, whole, split, huge and damaged, and checks both
 * what it reads and how it fails. A ZipFixture makes each archive on disk together with a manifest
 * of what it holds. A test may then damage the files, and reads them through readArchive or the
 * reader's own calls. Damage touches only the files, so the manifest still describes the undamaged
 * archive. The error part number is state outside any archive handle, so the order of resetting,
 * opening and reading matters wherever it is checked.
 */
#include "storage/zipreader/ZipReader.h"
#include "core/file/FileUtils.h"

#include "ZipFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace testsupport;

// Every entry of the manifest, in order, with its name, sizes and CRC, read back exactly.
void expectMatchesManifest(const ZipFixture& fixture, const ReadArchive& archive)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so callers make this
    // call their last step.
    ASSERT_TRUE(archive.opened);
    EXPECT_EQ(archive.result, UNZ_OK);
    // Has to be fatal: the loop below indexes the manifest with positions from the archive's list.
    ASSERT_EQ(archive.entries.size(), fixture.manifest().size());
    for (size_t i = 0; i < archive.entries.size(); ++i) {
        const ReadEntry& entry = archive.entries[i];
        const ManifestEntry& expected = fixture.manifest()[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(entry.name, expected.name);
        EXPECT_EQ(entry.info.compressed_size, expected.compressed);
        EXPECT_EQ(entry.info.uncompressed_size, expected.uncompressed);
        EXPECT_EQ(entry.info.crc, expected.crc);
        // The sizes and CRC in info are what the archive records, while length and crc come from
        // the bytes actually read. Both are held against the manifest, so a right record with
        // wrong data fails, and so does the reverse.
        EXPECT_EQ(entry.length, expected.uncompressed);
        EXPECT_EQ(entry.crc, expected.crc);
        // An entry with an empty source path has no file to compare with; for it the length and
        // CRC checks above have to do.
        const std::string source = fixture.sourceFile(expected.name);
        if (!source.empty()) {
            // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a
            // mismatch, which may be very large.
            EXPECT_TRUE(entry.data == FileUtils::readFile(source.c_str()));
        }
    }
}

// Cases of the parameterised tests, named and printed by their labels.
struct LabelledCase {
    const char* label;
};

std::ostream& operator<<(std::ostream& out, const LabelledCase& labelled)
{
    return out << labelled.label;
}

// A template because googletest passes a TestParamInfo of the exact case type, which does not
// convert to one of the base type. The label becomes part of the test name, so it must be unique
// within its suite and made of letters, digits and underscores.
template <class Case>
std::string caseLabel(const ::testing::TestParamInfo<Case>& param)
{
    return param.param.label;
}

class ZipReaderTest : public ::testing::Test {
protected:
    // The number outlives a single test, so without this reset a value left by an earlier one
    // could satisfy a check on it.
    void SetUp() override { setErrAgZipNameExt(0); }
};

// An aggregate with a base: in {{"split_zip64"}, {"split", "-fz"}} the first inner braces fill the
// label and the second fill maker.
struct ArchiveCase : LabelledCase {
    QStringList maker;
};

class ZipReaderArchiveTest : public ZipReaderTest, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(ZipReaderArchiveTest, ListsEveryEntryAndReadsItBack)
{
    const ZipFixture fixture(GetParam().maker);
    ASSERT_TRUE(fixture.ok());
    // A split archive is opened by its last part, which holds the end record; the reader finds the
    // other parts from there.
    expectMatchesManifest(fixture, readArchive(fixture.lastPart()));
}

// Split archives use parts of 64 KiB, so their larger entries span several parts. The sparse archives
// hold an entry of 4 GiB + 64 KiB and, after it, an entry and a directory at offsets beyond 4 GiB:
// split into parts of 1.5 GiB (offsets within a part still fit 32 bits) and as one part.
INSTANTIATE_TEST_SUITE_P(Archives, ZipReaderArchiveTest,
                         ::testing::Values(ArchiveCase{{"split"}, {"split"}},
                                           ArchiveCase{{"split_zip64"}, {"split", "-fz"}},
                                           ArchiveCase{{"split_stored"}, {"split", "-0"}},
                                           ArchiveCase{{"plain"}, {"plain"}},
                                           ArchiveCase{{"entries_65535"}, {"many", "65535"}},
                                           ArchiveCase{{"entries_70000"}, {"many", "70000"}},
                                           ArchiveCase{{"over_4gib_split"}, {"sparse", "1610612736"}},
                                           ArchiveCase{{"over_4gib_single"}, {"sparse", "0"}}),
                         caseLabel<ArchiveCase>);

// Archives whose end record counts fewer entries on the last part than in all.
struct ToleranceCase : LabelledCase {
    QStringList maker;
    // Runs after the fixture is made and before the archive is opened. It gets the fixture as
    // const and changes the files on disk.
    std::function<void(const ZipFixture&)> damage;
};

class ZipReaderToleranceTest : public ZipReaderTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(ZipReaderToleranceTest, EntryCountMismatchRefusedUnlessTolerated)
{
    const ZipFixture fixture(GetParam().maker);
    ASSERT_TRUE(fixture.ok());
    GetParam().damage(fixture);

    // With the tolerance off, the mismatch must be refused at open, and the refusal is charged to
    // the last part, where the end record lies.
    EXPECT_EQ(zipreader::unzOpen(fixture.lastPart().c_str(), false), nullptr);
    EXPECT_EQ(getErrAgZipNameExt(), static_cast<unsigned long>(fixture.partCount()));

    // The same files, now with the tolerance on, must give every entry in the manifest, not just
    // as many as the lower count says.
    expectMatchesManifest(fixture, readArchive(fixture.lastPart(), UINT64_MAX, true));
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipReaderToleranceTest,
                         ::testing::Values(
                             // Info-ZIP writes the directory of 1500 entries across two parts.
                             ToleranceCase{{"directory_spans_parts"}, {"spanning"}, [](const ZipFixture&) {}},
                             ToleranceCase{{"patched_end_record"},
                                           {"plain"},
                                           [](const ZipFixture& fixture) {
                                               std::string bytes = FileUtils::readFile(fixture.lastPart().c_str());
                                               // Searched from the back because the end record
                                               // closes the archive, and the same four bytes could
                                               // turn up earlier inside entry data.
                                               const size_t end = bytes.rfind(std::string("PK\5\6", 4));
                                               // Offset 8 is the count of entries on this part and
                                               // offset 10, left alone, the total. With n entries
                                               // the record now says n - 1 here and n in all.
                                               putLE(bytes, end + 8, fixture.manifest().size() - 1, 2);
                                               FileUtils::writeFile(fixture.lastPart().c_str(), bytes.data(),
                                                                    static_cast<int>(bytes.size()));
                                           }}),
                         caseLabel<ToleranceCase>);

// The entries are stored, not deflated, so a changed byte cannot upset decompression: the entry
// still comes out at full length and only the CRC shows the damage.
TEST_F(ZipReaderTest, ChangedByteGivesCrcErrorAtClose)
{
    const ZipFixture fixture({"split", "-0"});
    ASSERT_TRUE(fixture.ok());
    // A byte of whichever stored entry runs through the third part.
    std::string part = FileUtils::readFile(fixture.part(3).c_str());
    // XOR with a nonzero value changes the byte whatever it was, so the damage never depends on
    // the fixture's contents.
    part[1000] = static_cast<char>(part[1000] ^ 0x5a);
    FileUtils::writeFile(fixture.part(3).c_str(), part.data(), static_cast<int>(part.size()));

    const ReadArchive archive = readArchive(fixture.lastPart());
    ASSERT_TRUE(archive.opened);
    ASSERT_FALSE(archive.entries.empty());
    // The checks look at the last entry gathered, so the changed byte has to fall within that
    // entry's data. A change to the fixture's entries or their order can break this.
    const ReadEntry& damaged = archive.entries.back();
    EXPECT_EQ(damaged.length, damaged.info.uncompressed_size);
    EXPECT_EQ(damaged.result, UNZ_CRCERROR);
    EXPECT_EQ(archive.result, UNZ_CRCERROR);
}

// Part 2 is neither the first nor the one passed to open, so the number must come from the
// reader's own search for the parts.
TEST_F(ZipReaderTest, OpenNamesTheMissingPart)
{
    const ZipFixture fixture({"split"});
    ASSERT_TRUE(fixture.ok());
    ASSERT_TRUE(QFile::remove(QString::fromStdString(fixture.part(2))));
    EXPECT_EQ(zipreader::unzOpen(fixture.lastPart().c_str()), nullptr);
    EXPECT_EQ(getErrAgZipNameExt(), 2UL);
}

// A part that disappears or shrinks while the archive is open: the read that reaches it fails and the
// error part number names it.
struct LostPartCase : LabelledCase {
    std::function<void(const std::string&)> lose;
};

class ZipReaderLostPartTest : public ZipReaderTest, public ::testing::WithParamInterface<LostPartCase> {};

TEST_P(ZipReaderLostPartTest, ReadNamesThePartWhereItFailed)
{
    const ZipFixture fixture({"split", "-0"});
    ASSERT_TRUE(fixture.ok());
    zipreader::unzFile file = zipreader::unzOpen(fixture.lastPart().c_str());
    ASSERT_NE(file, nullptr);

    // The stored text.txt runs through about ten parts; the third of them goes.
    ASSERT_EQ(zipreader::unzGoToFirstFile(file), UNZ_OK);
    unz_file_info64 info{};
    char name[256] = {};
    // Stops at text.txt or at the end of the list; the check after the loop tells the two apart,
    // since name then holds the last entry's name.
    do {
        ASSERT_EQ(zipreader::unzGetCurrentFileInfo64(file, &info, name, sizeof(name), nullptr, 0, nullptr, 0), UNZ_OK);
    } while (std::string(name) != "text.txt" && zipreader::unzGoToNextFile(file) == UNZ_OK);
    ASSERT_STREQ(name, "text.txt");
    // disk_num_start counts from 0 and part numbers from 1. An entry starting on disk 0 lies in
    // parts 1, 2, 3 and so on, so its third part is 0 + 3 = 3.
    const unsigned long lostPart = info.disk_num_start + 3;
    // The lost part must come before the last one, which holds the end record.
    ASSERT_LT(static_cast<int>(lostPart), fixture.partCount());
    GetParam().lose(fixture.part(static_cast<int>(lostPart)));

    // A value no step here would set: the 0 expected after opening the entry then proves that
    // opening resets the number, not that it was 0 all along.
    setErrAgZipNameExt(99);
    ASSERT_EQ(zipreader::unzOpenCurrentFile(file), UNZ_OK);
    EXPECT_EQ(getErrAgZipNameExt(), 0UL);
    char buffer[4096];
    int read = 0;
    uint64_t total = 0;
    while ((read = zipreader::unzReadCurrentFile(file, buffer, sizeof(buffer))) > 0) {
        total += static_cast<uint64_t>(read);
        EXPECT_EQ(getErrAgZipNameExt(), 0UL);
    }
    // The loop also ends on 0, the normal end of an entry, so the sign is checked. The total must
    // lie strictly between nothing and the full size: the parts before the lost one were
    // delivered, the rest was not.
    EXPECT_LT(read, 0);
    EXPECT_GT(total, 0U);
    EXPECT_LT(total, info.uncompressed_size);
    EXPECT_EQ(getErrAgZipNameExt(), lostPart);
    // The result is not checked, as the entry already ended in a failed read. Closing the archive
    // must still succeed afterwards.
    zipreader::unzCloseCurrentFile(file);
    EXPECT_EQ(zipreader::unzClose(file), UNZ_OK);
}

INSTANTIATE_TEST_SUITE_P(Parts, ZipReaderLostPartTest,
                         ::testing::Values(LostPartCase{{"removed"},
                                                        [](const std::string& part) {
                                                            // On Linux a deleted file stays readable through a
                                                            // descriptor that is still open, so this case also
                                                            // depends on the reader not holding this part open
                                                            // beforehand.
                                                            QFile::remove(QString::fromStdString(part));
                                                        }},
                                           LostPartCase{{"truncated"},
                                                        [](const std::string& part) {
                                                            // Leaves the first 30000 bytes of a 64 KiB part, so
                                                            // the part still opens and the failure comes in the
                                                            // middle of it.
                                                            QFile::resize(QString::fromStdString(part), 30000);
                                                        }}),
                         caseLabel<LostPartCase>);

// Damaged archives give an error code at open or while reading, never a crash or a read outside the parts.
enum class Failure { OpeningArchive, ReadingEntries, Either };

struct DamageCase : LabelledCase {
    QStringList maker;
    std::function<void(const ZipFixture&)> damage;
    // Either leaves open whether the archive opens, but if it does, reading must still fail.
    Failure failure;
    int expectedResult; // the first failed step's result when it fails reading entries (0: any)
};

class ZipReaderDamageTest : public ZipReaderTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ZipReaderDamageTest, GivesAnErrorCode)
{
    const ZipFixture fixture(GetParam().maker);
    ASSERT_TRUE(fixture.ok());
    GetParam().damage(fixture);
    const ReadArchive archive = readArchive(fixture.lastPart());
    if (GetParam().failure != Failure::Either) {
        ASSERT_EQ(archive.opened, GetParam().failure == Failure::ReadingEntries);
    }
    // Refusal at open is a full pass here: cases that must open were already held to it above.
    if (!archive.opened) return;
    if (GetParam().expectedResult != 0) {
        EXPECT_EQ(archive.result, GetParam().expectedResult);
    } else {
        EXPECT_NE(archive.result, UNZ_OK);
    }
}

// Changes the little-endian field at `field` of the central-directory record (or local header) of `name`.
void patchRecord(const std::string& path, const std::string& name, bool central, size_t field, uint64_t value,
                 size_t width)
{
    std::string bytes = FileUtils::readFile(path.c_str());
    const size_t at = findRecord(bytes, name, central);
    // On a miss this leaves only the helper, with the file unchanged and the test marked as
    // failed.
    ASSERT_NE(at, std::string::npos) << name;
    putLE(bytes, at + field, value, width);
    FileUtils::writeFile(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void patchEndRecord(const ZipFixture& fixture, size_t field, uint64_t value, size_t width)
{
    std::string bytes = FileUtils::readFile(fixture.lastPart().c_str());
    putLE(bytes, bytes.rfind(std::string("PK\5\6", 4)) + field, value, width);
    FileUtils::writeFile(fixture.lastPart().c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

// Offsets count from the start of the record's signature. The oversized 2- and 4-byte values stay
// below all ones, such as 0xffffffff, because that would tell a reader to take the real value from
// a zip64 record instead.
INSTANTIATE_TEST_SUITE_P(
    Archives, ZipReaderDamageTest,
    ::testing::Values(
        DamageCase{{"directory_outside_parts"},
                   {"plain"},
                   [](const ZipFixture& f) { patchEndRecord(f, 16, 0x7ffffff0, 4); },
                   Failure::OpeningArchive,
                   0},
        DamageCase{{"directory_larger_than_parts"},
                   {"plain"},
                   [](const ZipFixture& f) { patchEndRecord(f, 12, 0x7ffffff0, 4); },
                   Failure::OpeningArchive,
                   0},
        DamageCase{{"more_entries_than_directory"},
                   {"plain"},
                   [](const ZipFixture& f) {
                       // Both counts, on this part and in all, are raised alike to 65520. Changing
                       // only one would be refused as a count mismatch and never reach the check
                       // against the directory's size.
                       patchEndRecord(f, 8, 0xfff0, 2);
                       patchEndRecord(f, 10, 0xfff0, 2);
                   },
                   Failure::OpeningArchive,
                   0},
        DamageCase{{"huge_compressed_size"},
                   {"plain"},
                   [](const ZipFixture& f) { patchRecord(f.lastPart(), "text.txt", true, 20, 0xfffffff0, 4); },
                   Failure::OpeningArchive,
                   0},
        DamageCase{{"local_header_outside_data"},
                   {"plain"},
                   [](const ZipFixture& f) { patchRecord(f.lastPart(), "text.txt", true, 42, 0x7ffffff0, 4); },
                   Failure::OpeningArchive,
                   0},
        DamageCase{{"negative_zip64_size"},
                   {"split", "-fz"},
                   // random.bin's zip64 extra follows its two Info-ZIP fields (9 and 15 bytes).
                   [](const ZipFixture& f) {
                       // 46 bytes of fixed record, 10 of the name, 24 of the two earlier extra
                       // fields and 4 of the zip64 field's tag and length lead to offset 84, where
                       // its first size starts. The value has only the top bit set, which is
                       // negative when read as a signed 64-bit number.
                       patchRecord(f.lastPart(), "random.bin", true, 46 + 10 + 24 + 4, 0x8000000000000000ULL, 8);
                   },
                   Failure::OpeningArchive,
                   0},
        DamageCase{{"part_missing_in_record"},
                   {"split"},
                   [](const ZipFixture& f) { patchEndRecord(f, 4, 40, 2); },
                   Failure::OpeningArchive,
                   0},
        DamageCase{{"data_shorter_than_recorded"},
                   {"plain"},
                   [](const ZipFixture& f) {
                       // Both copies of the uncompressed size become 669532, at offset 24
                       // centrally and 22 in the local header. As they agree, the archive opens,
                       // and the shortage shows only when the data runs out.
                       patchRecord(f.lastPart(), "text.txt", true, 24, 668532 + 1000, 4);
                       patchRecord(f.lastPart(), "text.txt", false, 22, 668532 + 1000, 4);
                   },
                   Failure::ReadingEntries,
                   UNZ_BADZIPFILE},
        DamageCase{{"crc_recorded_wrong"},
                   {"plain"},
                   [](const ZipFixture& f) {
                       // The CRC is changed in both places for the same reason: differing copies
                       // could be refused before any data is read, and this case is about the
                       // check after reading.
                       patchRecord(f.lastPart(), "text.txt", true, 16, 0x12345678, 4);
                       patchRecord(f.lastPart(), "text.txt", false, 14, 0x12345678, 4);
                   },
                   Failure::ReadingEntries,
                   UNZ_CRCERROR},
        DamageCase{{"stored_sizes_differ"},
                   {"plain"},
                   [](const ZipFixture& f) { patchRecord(f.lastPart(), "random.bin", true, 24, 300001, 4); },
                   Failure::ReadingEntries,
                   UNZ_BADZIPFILE},
        DamageCase{{"part_truncated_before_open"},
                   {"split"},
                   [](const ZipFixture& f) { QFile::resize(QString::fromStdString(f.part(2)), 60000); },
                   Failure::Either,
                   0}),
    caseLabel<DamageCase>);

// Both libraries use the same function names, told apart only by the namespace. The two handles
// are stepped in turn on one archive, so a clash in linking or in shared state would show as
// differing names or an early stop.
TEST_F(ZipReaderTest, LivesBesideMinizipInOneProgram)
{
    const ZipFixture fixture({"plain"});
    ASSERT_TRUE(fixture.ok());
    ::unzFile minizip = ::unzOpen(fixture.lastPart().c_str());
    ASSERT_NE(minizip, nullptr);
    zipreader::unzFile reader = zipreader::unzOpen(fixture.lastPart().c_str());
    ASSERT_NE(reader, nullptr);
    int minizipStep = ::unzGoToFirstFile(minizip);
    int readerStep = zipreader::unzGoToFirstFile(reader);
    while (minizipStep == UNZ_OK && readerStep == UNZ_OK) {
        char minizipName[256] = {};
        char readerName[256] = {};
        ::unzGetCurrentFileInfo64(minizip, nullptr, minizipName, sizeof(minizipName), nullptr, 0, nullptr, 0);
        zipreader::unzGetCurrentFileInfo64(reader, nullptr, readerName, sizeof(readerName), nullptr, 0, nullptr, 0);
        EXPECT_STREQ(readerName, minizipName);
        minizipStep = ::unzGoToNextFile(minizip);
        readerStep = zipreader::unzGoToNextFile(reader);
    }
    // The loop ends as soon as either side stops. Requiring the end-of-list code from both catches
    // an error as well as a list that is shorter on one side, where the other would still hold
    // UNZ_OK.
    EXPECT_EQ(minizipStep, UNZ_END_OF_LIST_OF_FILE);
    EXPECT_EQ(readerStep, UNZ_END_OF_LIST_OF_FILE);
    ::unzClose(minizip);
    zipreader::unzClose(reader);
}

} // namespace
