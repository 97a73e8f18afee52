// The run page's figures from the reports of the three phases, on a clock the test moves.
#include "managers/update/RunFigures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = RunFigures::Clock;
constexpr long long MB = 1048576;

class RunFiguresTest : public ::testing::Test {
protected:
    // What the page was shown since the last call.
    std::vector<RunProgress> shown()
    {
        std::vector<RunProgress> taken;
        taken.swap(mShown);
        return taken;
    }
    RunProgress last() const { return mShown.empty() ? RunProgress() : mShown.back(); }
    // Moves the clock on by `span`, then reports.
    void report(int phase, long long done, long long total, Clock::duration span = 1s)
    {
        mNow += span;
        mFigures.report(phase, done, total, mNow);
    }

    std::vector<RunProgress> mShown;
    RunFigures mFigures{[this](const RunProgress& sample) { mShown.push_back(sample); }, RunFigures::Timings{}};
    Clock::time_point mNow = Clock::now();
};

TEST_F(RunFiguresTest, ThePercentageIsThePhasesOwnAndEachPhaseEndsAtAHundredBeforeTheNext)
{
    mFigures.newRun(mNow);
    EXPECT_EQ(shown(), std::vector<RunProgress>{RunProgress()}) << "a new run shows no figures";
    // On disk already: counted as done.
    report(RunProgress::DOWNLOAD, 5 * MB, 50 * MB);
    EXPECT_EQ(last().done, 5 * MB);
    EXPECT_EQ(last().percent(), 10);
    // The copy reports its figures while the download runs: not shown before its phase.
    report(RunProgress::COPY, 1 * MB, 40 * MB, 0s);
    report(RunProgress::DOWNLOAD, 49 * MB + 1, 50 * MB);
    EXPECT_EQ(last().phase, RunProgress::DOWNLOAD);
    EXPECT_EQ(last().percent(), 98);
    // The amount done never goes back within a phase.
    report(RunProgress::DOWNLOAD, 30 * MB, 50 * MB);
    EXPECT_EQ(last().done, 49 * MB + 1);
    shown();

    mFigures.ended(RunProgress::DOWNLOAD, mNow);
    std::vector<RunProgress> samples = shown();
    ASSERT_EQ(samples.size(), 1u) << "the unpacking has no figures yet";
    EXPECT_EQ(samples[0].phase, RunProgress::DOWNLOAD);
    EXPECT_EQ(samples[0].percent(), 100);
    EXPECT_EQ(samples[0].done, 50 * MB);
    EXPECT_EQ(samples[0].remain, 0);
    // A late report of the ended phase is not shown.
    report(RunProgress::DOWNLOAD, 50 * MB, 50 * MB);
    EXPECT_TRUE(shown().empty());
    report(RunProgress::UNPACK, 40 * MB, 46 * MB);
    EXPECT_EQ(last().phase, RunProgress::UNPACK);
    EXPECT_EQ(last().percent(), 86);
    shown();

    // The unpacking ends; the copy is shown from what it has copied meanwhile.
    mFigures.ended(RunProgress::UNPACK, mNow);
    samples = shown();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].phase, RunProgress::UNPACK);
    EXPECT_EQ(samples[0].percent(), 100);
    EXPECT_EQ(samples[1].phase, RunProgress::COPY);
    EXPECT_EQ(samples[1].done, 1 * MB);
    EXPECT_EQ(samples[1].total, 40 * MB);
    report(RunProgress::COPY, 40 * MB - 10, 40 * MB);
    EXPECT_EQ(last().percent(), 99) << "100 only once everything is done";
    report(RunProgress::COPY, 40 * MB, 40 * MB);
    EXPECT_EQ(last().percent(), 100);
}

TEST_F(RunFiguresTest, TheSpeedIsThePhasesOwnAndTheTimeLeftWhatIsLeftAtThatSpeed)
{
    mFigures.newRun(mNow);
    report(RunProgress::DOWNLOAD, 0, 100 * MB, 0s);
    EXPECT_LT(last().speed, 0) << "no speed before a second of samples";
    report(RunProgress::DOWNLOAD, 2 * MB, 100 * MB);
    EXPECT_DOUBLE_EQ(last().speed, 2.0 * MB);
    EXPECT_LT(last().remain, 0) << "no time left before a few seconds of samples";
    report(RunProgress::DOWNLOAD, 4 * MB, 100 * MB);
    report(RunProgress::DOWNLOAD, 6 * MB, 100 * MB);
    EXPECT_DOUBLE_EQ(last().speed, 2.0 * MB);
    EXPECT_EQ(last().remain, 47);
    // Faster: the speed of the last seconds, the time left at it, never less than what is left.
    for (long long done = 16; done <= 56; done += 10)
        report(RunProgress::DOWNLOAD, done * MB, 100 * MB);
    EXPECT_DOUBLE_EQ(last().speed, 10.0 * MB);
    EXPECT_EQ(last().remain, 5);
    report(RunProgress::DOWNLOAD, 56 * MB + 1, 100 * MB, 500ms);
    EXPECT_GE(last().remain * last().speed, static_cast<double>(100 * MB - last().done));
    // Nothing comes: no speed, and so no time left.
    report(RunProgress::DOWNLOAD, 56 * MB + 1, 100 * MB, 1s);
    report(RunProgress::DOWNLOAD, 56 * MB + 1, 100 * MB, 1s);
    report(RunProgress::DOWNLOAD, 56 * MB + 1, 100 * MB, 1s);
    EXPECT_LT(last().speed, 0);
    EXPECT_LT(last().remain, 0);

    // The next phase shows its own speed, not the download's.
    report(RunProgress::COPY, 0, 60 * MB, 0s);
    mFigures.ended(RunProgress::DOWNLOAD, mNow);
    mFigures.ended(RunProgress::UNPACK, mNow);
    EXPECT_EQ(last().phase, RunProgress::COPY);
    EXPECT_LT(last().speed, 0);
    report(RunProgress::COPY, 3 * MB, 60 * MB);
    EXPECT_DOUBLE_EQ(last().speed, 3.0 * MB);
}

TEST_F(RunFiguresTest, NothingIsShownWhilePausedNotEvenTheEndOfAPhase)
{
    mFigures.newRun(mNow);
    mFigures.ended(RunProgress::DOWNLOAD, mNow);
    mFigures.ended(RunProgress::UNPACK, mNow);
    for (long long done = 0; done <= 8; done += 2)
        report(RunProgress::COPY, done * MB, 50 * MB);
    shown();
    mFigures.pause();
    report(RunProgress::COPY, 8 * MB, 50 * MB, 10s);
    mFigures.ended(RunProgress::COPY, mNow);
    EXPECT_TRUE(shown().empty());

    // The copy ended while paused: after the resume nothing is left to show.
    mNow += 1s;
    mFigures.resume(mNow);
    std::vector<RunProgress> samples = shown();
    ASSERT_EQ(samples.size(), 0u) << "the copy had ended";
}

TEST_F(RunFiguresTest, AfterAResumeTheFiguresGoOnWithoutTheSpeedOfThePause)
{
    mFigures.newRun(mNow);
    for (long long done = 0; done <= 8; done += 2)
        report(RunProgress::DOWNLOAD, done * MB, 50 * MB);
    shown();
    mFigures.pause();
    report(RunProgress::DOWNLOAD, 8 * MB, 50 * MB, 20s);
    EXPECT_TRUE(shown().empty());
    mNow += 1s;
    mFigures.resume(mNow);
    std::vector<RunProgress> samples = shown();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].done, 8 * MB);
    EXPECT_LT(samples[0].speed, 0);
    EXPECT_LT(samples[0].remain, 0);
    report(RunProgress::DOWNLOAD, 12 * MB, 50 * MB);
    EXPECT_DOUBLE_EQ(last().speed, 4.0 * MB);
}

} // namespace
