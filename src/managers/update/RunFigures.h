#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

// One sample of the run's page: the phase it names and that phase's figures, all taken together.
struct RunProgress {
    enum Phase { NONE = -1, DOWNLOAD = 0, UNPACK = 1, COPY = 2 };
    int phase = NONE;
    long long done = 0;  // bytes of the phase done (on disk before the run too)
    long long total = 0; // bytes the phase has to do
    double speed = -1;   // the phase's bytes per second; negative when none is measured
    int remain = -1;     // seconds left at that speed; negative while unknown

    // `done` over `total` in whole percent: 100 only once everything is done.
    int percent() const;
    bool operator==(const RunProgress& other) const;
};

// The figures of the run's page, one rule for every phase: the percentage is the phase's amount
// done over its amount to do, from the same sample as the amounts; the amount done never goes back
// within a phase; a phase ends at 100 % before the next one is shown; the speed is the phase's own
// over the last seconds, none while nothing comes or the run is paused; the time left is what is
// left at that speed, once a few seconds of the phase have been measured.
//
// The reports of every phase come in as they are made (the copy's while the download still runs);
// the page is shown the phase that runs. Each sample to show goes to `show`, in order, while the
// figures' lock is held: samples from different threads reach the page in the order they were made.
class RunFigures {
public:
    using Clock = std::chrono::steady_clock;
    struct Timings {
        // No byte for this long: the speed is none (the page tells that it waits).
        std::chrono::milliseconds stallSpan{3000};
        // The speed is measured over the last this long.
        std::chrono::milliseconds speedSpan{5000};
        // A speed once this much of the phase is measured, the time left once this much.
        std::chrono::milliseconds firstSpeed{1000};
        std::chrono::milliseconds firstRemain{3000};
    };

    RunFigures(std::function<void(const RunProgress&)> show, Timings timings);

    // A new run: nothing measured, the page shows no figures until the first report.
    void newRun(Clock::time_point now);
    // The amounts of `phase` now.
    void report(int phase, long long done, long long total, Clock::time_point now);
    // `phase` has ended, everything of it done; the next one is shown from what it has done already.
    void ended(int phase, Clock::time_point now);
    // Nothing is shown while paused; after the resume the speed and the time left are measured anew.
    void pause();
    void resume(Clock::time_point now);

private:
    struct Measure {
        bool reported = false;
        long long done = 0;
        long long total = 0;
        // (time, done) over the speed span.
        std::deque<std::pair<Clock::time_point, long long>> points;
        Clock::time_point since{};    // measured from here on
        Clock::time_point lastGain{}; // the last time the amount grew
    };

    RunProgress sampleOf(int phase, Clock::time_point now) const;
    void showPhase(Clock::time_point now);

    const std::function<void(const RunProgress&)> mShow;
    const Timings mTimings;
    std::mutex mLock;
    bool mPaused = false;
    int mPhase = RunProgress::DOWNLOAD;
    Measure mMeasures[3];
};
