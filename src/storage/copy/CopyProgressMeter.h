#pragma once

#include "storage/copy/CopyTimings.h"

#include <chrono>

// The copy monitor's speed and time-left figures. The speed is the average over the last completed
// sample (CopyTimings::speedSample long); it is 0 until the first sample of a run has ended.
class CopyProgressMeter {
public:
    using Clock = std::chrono::steady_clock;

    explicit CopyProgressMeter(const CopyTimings& timings) : mTimings(timings) {}

    // A new run: no sample, speed and time left 0.
    void reset() { *this = CopyProgressMeter(mTimings); }
    // The engine is paused: the current sample is dropped and the next starts a little later.
    void pause(Clock::time_point now);
    // Ends the running sample when it is due (starting the next one), then re-estimates the
    // seconds left from `filesLeft` and the bytes still to copy; without a speed the last estimate
    // stays.
    void update(Clock::time_point now, long long copied, long long total, long long filesLeft);

    // Bytes per second.
    double speed() const { return mCopySpeed; }
    long long remainSeconds() const { return mRemainSeconds; }
    // Whole percent of `copied` in `total` (0 for no total).
    static int percent(long long copied, long long total);

private:
    CopyTimings mTimings;
    Clock::time_point mNextSpeedSampleTime{};
    bool mSampling = false;
    long long mSpeedSampleBytes = 0;
    Clock::time_point mSpeedSampleTime{};
    double mCopySpeed = 0;
    long long mRemainSeconds = 0;
};
