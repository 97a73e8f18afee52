#include "catalogue/INFFileData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr int kLines = 20;

// Generation `generation` of a .ver file's flag positions: the header at the generation, line n
// at generation * 100 + n.
VerFlagIndex positions(int generation)
{
    VerFlagIndex index;
    index.setHeader(generation);
    for (int line = 0; line < kLines; ++line)
        index.setLine("CARX", "f" + std::to_string(line), generation * 100 + line);
    return index;
}

} // namespace

// The archive status check replaces the positions while the download threads and the update
// manager read them and copy the descriptor: each copy holds one whole set, old or new.
TEST(VerFlagIndexTest, CopiesTakenWhileThePositionsAreReplacedHoldOneWholeSet)
{
    INFFileData data;
    data.setVerFileFlagIndex(positions(1));
    std::atomic<bool> done{false};
    std::thread checker([&] {
        for (int generation = 2; generation <= 300; ++generation)
            data.setVerFileFlagIndex(positions(generation));
        done = true;
    });
    int mixed = 0;
    while (!done) {
        const INFFileData copy = data;
        const int generation = copy.getVerFileHeaderFlagIndex();
        for (int line = 0; line < kLines; ++line)
            if (copy.getVerFileVectorFlagIndex("CARX", "f" + std::to_string(line)) != generation * 100 + line)
                ++mixed;
    }
    checker.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(data.getVerFileHeaderFlagIndex(), 300);
    EXPECT_EQ(data.getVerFileVectorFlagIndex("CARX", "f19"), 30019);
    EXPECT_EQ(data.getVerFileVectorFlagIndex("CARX", "f20"), -1);
}
