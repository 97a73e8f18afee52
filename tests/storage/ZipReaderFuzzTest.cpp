// A seeded mutation run of the zip reader over damaged copies of small archives: every run must end
// with results or error codes, never a crash, a sanitizer report or a runaway read. For a longer run
// set VTL_FUZZ_ITERATIONS (and VTL_FUZZ_SEED for other damage).
#include "core/file/FileUtils.h"
#include "storage/zipreader/ZipReader.h"

#include "ZipFixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

constexpr uint64_t READ_LIMIT = 64 << 20;

// The parts of an archive in memory, damaged at random and written back for the reader.
class Mutator {
public:
    explicit Mutator(const ZipFixture& fixture) : mFixture(fixture)
    {
        for (int number = 1; number <= fixture.partCount(); ++number) {
            mOriginals.push_back(FileUtils::readFile(fixture.part(number).c_str()));
        }
    }

    // Writes every part back with one to three damages.
    void damage(std::mt19937& random)
    {
        std::vector<std::string> parts = mOriginals;
        std::vector<bool> present(parts.size(), true);
        const int count = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < count; ++i) {
            const size_t index = random() % parts.size();
            std::string& part = parts[index];
            switch (random() % 8) {
            case 0: // truncated part
                part.resize(random() % (part.size() + 1));
                break;
            case 1: // missing part
                present[index] = random() % 4 != 0;
                break;
            case 2:
            case 3: // a record field set to a telling value
                setField(part, random);
                break;
            default: // random bytes changed
                for (int n = 1 + static_cast<int>(random() % 4); n > 0 && !part.empty(); --n) {
                    part[random() % part.size()] = static_cast<char>(random());
                }
            }
        }
        for (size_t index = 0; index < parts.size(); ++index) {
            const std::string path = mFixture.part(static_cast<int>(index) + 1);
            if (present[index]) {
                FileUtils::writeFile(path.c_str(), parts[index].data(), static_cast<int>(parts[index].size()));
            } else {
                QFile::remove(QString::fromStdString(path));
            }
        }
    }

private:
    // A field of up to 8 bytes somewhere in the first 64 bytes after a record signature.
    static void setField(std::string& part, std::mt19937& random)
    {
        static const std::array<std::string, 5> signatures = {std::string("PK\1\2", 4), std::string("PK\3\4", 4),
                                                              std::string("PK\5\6", 4), std::string("PK\6\6", 4),
                                                              std::string("PK\6\7", 4)};
        static const std::array<uint64_t, 9> values = {
            0, 1, 0xffff, 0xffffffff, 0x7fffffff, 0x80000000ULL, UINT64_MAX, 65536, 0x8000000000000000ULL};
        std::vector<size_t> starts;
        for (const std::string& signature : signatures) {
            for (size_t at = part.find(signature); at != std::string::npos; at = part.find(signature, at + 1)) {
                starts.push_back(at);
            }
        }
        if (starts.empty()) return;
        const size_t width = size_t{1} << (random() % 4);
        const size_t at = starts[random() % starts.size()] + random() % 64;
        if (at + width > part.size()) return;
        putLE(part, at, values[random() % values.size()], width);
    }

    const ZipFixture& mFixture;
    std::vector<std::string> mOriginals;
};

class ZipReaderFuzzTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ZipReaderFuzzTest, DamagedArchivesGiveResultsOrErrorCodes)
{
    const ZipFixture fixture(QString(GetParam()).split(' '));
    ASSERT_TRUE(fixture.ok());
    Mutator mutator(fixture);
    const int iterations =
        qEnvironmentVariableIsSet("VTL_FUZZ_ITERATIONS") ? qEnvironmentVariableIntValue("VTL_FUZZ_ITERATIONS") : 1500;
    std::mt19937 random(qEnvironmentVariableIsSet("VTL_FUZZ_SEED") ? qEnvironmentVariableIntValue("VTL_FUZZ_SEED")
                                                                   : 20240611);
    int opened = 0;
    int entriesRead = 0;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        SCOPED_TRACE(iteration);
        mutator.damage(random);
        const ReadArchive archive = readArchive(fixture.lastPart(), READ_LIMIT, iteration % 2 != 0);
        ASSERT_LT(archive.bytesRead, READ_LIMIT);
        opened += archive.opened;
        for (const ReadEntry& entry : archive.entries) {
            // Never more than recorded, and an entry read whole without an error has its recorded CRC.
            ASSERT_LE(entry.length, entry.info.uncompressed_size);
            if (entry.result == UNZ_OK && entry.length == entry.info.uncompressed_size) {
                ASSERT_EQ(entry.crc, entry.info.crc);
                ++entriesRead;
            }
        }
    }
    // The damage leaves enough archives readable for the entry code to be exercised too.
    EXPECT_GT(opened, iterations / 4);
    EXPECT_GT(entriesRead, iterations / 4);
}

INSTANTIATE_TEST_SUITE_P(Archives, ZipReaderFuzzTest, ::testing::Values("small", "small -fz", "many 40"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string label = param.param;
                             for (char& c : label)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return label;
                         });

} // namespace
