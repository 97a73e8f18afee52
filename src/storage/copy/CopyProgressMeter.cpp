/*
 * Derives a speed from byte counts sampled at intervals, and the time left from that speed.
 */
#include "storage/copy/CopyProgressMeter.h"

void CopyProgressMeter::pause(Clock::time_point now)
{
    mNextSpeedSampleTime = now + mTimings.speedRestart;
    mSampling = false;
}

void CopyProgressMeter::update(Clock::time_point now, long long copied, long long total, long long filesLeft)
{
    if (now >= mNextSpeedSampleTime) {
        mNextSpeedSampleTime = now + mTimings.speedSample;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - mSpeedSampleTime).count();
        // The first sample after a reset or pause just sets the baseline, so paused time does not
        // lower the speed.
        if (mSampling && elapsed > 0) mCopySpeed = static_cast<double>(copied - mSpeedSampleBytes) / (elapsed / 1000.0);
        mSpeedSampleBytes = copied;
        mSpeedSampleTime = now;
        mSampling = true;
    }
    // Adds a tenth of a second per file, then rounds: 20 files and 50 bytes at 10 bytes per second
    // give 7.
    if (mCopySpeed > 0)
        mRemainSeconds = static_cast<long long>(static_cast<double>(filesLeft) * 0.1 +
                                                static_cast<double>(total - copied) / mCopySpeed + 0.5);
}

int CopyProgressMeter::percent(long long copied, long long total)
{
    return total > 0 ? static_cast<int>(static_cast<double>(copied) * 100.0 / static_cast<double>(total)) : 0;
}
