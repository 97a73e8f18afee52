#include "storage/copy/CopyProgressMeter.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

CopyProgressMeter::Clock::time_point at(std::chrono::milliseconds offset)
{
    return CopyProgressMeter::Clock::time_point{} + 1h + offset;
}

TEST(CopyProgressMeterTest, SpeedIsTheAverageOfTheLastSampleAndTimeLeftFollowsIt)
{
    CopyTimings timings;
    timings.speedSample = 100ms;
    timings.speedRestart = 50ms;
    CopyProgressMeter meter(timings);

    struct Step {
        std::chrono::milliseconds now;
        bool pause;
        long long copied;
        long long filesLeft;
        double speed;
        long long remain;
    };
    const long long total = 21000000;
    const Step steps[] = {
        {0ms, false, 0, 4, 0, 0},                // the first sample starts; no speed yet
        {50ms, false, 400000, 4, 0, 0},          // inside the sample: nothing known
        {100ms, false, 1000000, 3, 10000000, 2}, // 1 MB in 0.1 s; 3 * 0.1 + 2.0 + 0.5
        {150ms, false, 5000000, 1, 10000000, 2}, // same speed; 1 * 0.1 + 1.6 + 0.5
        {160ms, true, 5000000, 1, 10000000, 2},  // paused: the running sample is dropped
        {200ms, false, 5000000, 1, 10000000, 2}, // the next sample has not started yet
        {210ms, false, 6000000, 1, 10000000, 2}, // it starts: 0.1 + 1.5 + 0.5
        {310ms, false, 6500000, 0, 5000000, 3},  // 0.5 MB in 0.1 s; 2.9 + 0.5
        {410ms, false, 6500000, 0, 0, 3},        // nothing copied: no speed, the estimate stays
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now.count());
        if (step.pause)
            meter.pause(at(step.now));
        else
            meter.update(at(step.now), step.copied, total, step.filesLeft);
        EXPECT_DOUBLE_EQ(meter.speed(), step.speed);
        EXPECT_EQ(meter.remainSeconds(), step.remain);
    }

    meter.reset();
    EXPECT_EQ(meter.speed(), 0);
    EXPECT_EQ(meter.remainSeconds(), 0);
}

TEST(CopyProgressMeterTest, PercentIsCutToAWholeNumber)
{
    struct Case {
        long long copied;
        long long total;
        int percent;
    };
    const Case cases[] = {{0, 0, 0}, {5, 10, 50}, {999, 1000, 99}, {1000, 1000, 100}, {-10, 1000000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CopyProgressMeter::percent(c.copied, c.total), c.percent) << c.copied << " / " << c.total;
}

} // namespace
