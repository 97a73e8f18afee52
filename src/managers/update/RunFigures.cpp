/*
 * Turns the raw amounts reported for three successive phases into samples with speed and remaining
 * seconds. report() records a phase even while another is current or the run is paused, ended()
 * moves the current phase forward, and resume() starts the measuring afresh. All of this state is
 * guarded by one mutex, and mShow is called with it held, so the callback must not call back into
 * these methods.
 */
#include "managers/update/RunFigures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPhases = 3;

bool isPhase(int phase)
{
    return phase >= 0 && phase < kPhases;
}

double seconds(RunFigures::Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

} // namespace

int RunProgress::percent() const
{
    if (total <= 0) return 0;
    if (done >= total) return 100;
    // Integer division rounds down, so 999 of 1000 gives 99; 100 is kept for a phase that is done.
    // The lower bound catches a negative amount.
    return static_cast<int>(std::clamp<long long>(done * 100 / total, 0, 99));
}

bool RunProgress::operator==(const RunProgress& other) const
{
    return phase == other.phase && done == other.done && total == other.total && speed == other.speed &&
           remain == other.remain;
}

RunFigures::RunFigures(std::function<void(const RunProgress&)> show, Timings timings)
    : mShow(std::move(show)), mTimings(timings)
{
}

void RunFigures::newRun(Clock::time_point)
{
    std::lock_guard<std::mutex> lock(mLock);
    mPaused = false;
    mPhase = RunProgress::DOWNLOAD;
    for (Measure& measure : mMeasures)
        measure = Measure();
    mShow(RunProgress());
}

void RunFigures::report(int phase, long long done, long long total, Clock::time_point now)
{
    if (!isPhase(phase)) return;
    std::lock_guard<std::mutex> lock(mLock);
    Measure& measure = mMeasures[phase];
    // Within a phase the amount done never goes back (a part fetched again, a file copied again).
    const long long reached = std::max(measure.reported ? measure.done : 0, std::max(0LL, done));
    // A report without growth leaves lastGain alone, so a stall can be noticed although reports
    // keep coming.
    if (!measure.reported || reached > measure.done) measure.lastGain = now;
    if (!measure.reported) measure.since = now;
    measure.reported = true;
    measure.total = std::max(0LL, total);
    measure.done = reached;
    measure.points.emplace_back(now, reached);
    // Keeps the newest point that still covers the whole span. With a span of 5 s and points at 0,
    // 2, 4 and 8 s, the one at 0 goes and the one at 2 stays.
    while (measure.points.size() > 2 && now - measure.points[1].first >= mTimings.speedSpan)
        measure.points.pop_front();
    if (!mPaused && phase == mPhase) mShow(sampleOf(phase, now));
}

void RunFigures::ended(int phase, Clock::time_point now)
{
    if (!isPhase(phase)) return;
    std::lock_guard<std::mutex> lock(mLock);
    // A phase already passed is ignored: only newRun() takes the current phase back.
    if (phase < mPhase) return;
    // A phase skipped on the way ends with it.
    const int from = mPhase;
    for (int done = from; done <= phase; ++done)
        mMeasures[done].done = std::max(mMeasures[done].done, mMeasures[done].total);
    // After the last phase this is 3, which matches no phase, so later reports are recorded but
    // not shown.
    mPhase = phase + 1;
    // The phase has moved on all the same; resume() then shows just the current one.
    if (mPaused) return;
    for (int shown = from; shown <= phase; ++shown)
        if (mMeasures[shown].reported) mShow(sampleOf(shown, now));
    // The next phase may have reported while this one was still running.
    if (mPhase < kPhases && mMeasures[mPhase].reported) mShow(sampleOf(mPhase, now));
}

void RunFigures::pause()
{
    std::lock_guard<std::mutex> lock(mLock);
    mPaused = true;
}

void RunFigures::resume(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mPaused) return;
    mPaused = false;
    // What came while paused tells nothing of the speed from now on.
    for (Measure& measure : mMeasures) {
        measure.points.clear();
        // One point at the present time is the new base; with the old points, the pause would
        // count as transfer time and lower the speed.
        if (measure.reported) measure.points.emplace_back(now, measure.done);
        measure.since = now;
        measure.lastGain = now;
    }
    showPhase(now);
}

// The caller holds mLock; taking it again here would deadlock.
void RunFigures::showPhase(Clock::time_point now)
{
    if (isPhase(mPhase) && mMeasures[mPhase].reported) mShow(sampleOf(mPhase, now));
}

RunProgress RunFigures::sampleOf(int phase, Clock::time_point now) const
{
    const Measure& measure = mMeasures[phase];
    RunProgress sample;
    sample.phase = phase;
    sample.total = measure.total;
    sample.done = std::min(measure.done, measure.total);
    // A total of 0 also ends here, with no time remaining.
    if (sample.done >= sample.total) {
        sample.remain = 0;
        return sample;
    }
    // After a stall, speed and remaining time keep the sample's default values.
    const bool arriving = now - measure.lastGain < mTimings.stallSpan;
    if (arriving && measure.points.size() >= 2) {
        const auto& [from, fromDone] = measure.points.front();
        const auto& [to, toDone] = measure.points.back();
        // Points too close together would give an erratic speed.
        if (to - from >= mTimings.firstSpeed)
            sample.speed = static_cast<double>(toDone - fromDone) / seconds(to - from);
    }
    // Rounded up: 10 left at 4 per second is 2.5, shown as 3. The speed test also prevents a
    // division by zero.
    if (sample.speed > 0 && now - measure.since >= mTimings.firstRemain)
        sample.remain = static_cast<int>(std::ceil(static_cast<double>(sample.total - sample.done) / sample.speed));
    return sample;
}
