#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Paired rounds: every round runs each way once, one right after the other, the order turning by
// one from round to round (with two ways: ours first, then the anchor first), so the ways of one
// round meet the same machine. A way answers its seconds, or nothing when it failed.
using TimedWay = std::function<std::optional<double>()>;

// seconds[way][round]; empty when a run failed.
inline std::vector<std::vector<double>> runPairedRounds(int rounds, const std::vector<TimedWay>& ways)
{
    std::vector<std::vector<double>> seconds(ways.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t step = 0; step < ways.size(); ++step) {
            const size_t way = (step + static_cast<size_t>(round)) % ways.size();
            const std::optional<double> run = ways[way]();
            if (!run) return {};
            seconds[way].push_back(*run);
        }
    }
    return seconds;
}

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {values.front(), median, values.back()};
}

// Prints "label: r1 r2 … (min a, median b, max c)" for the per-round ratios numerator / denominator;
// returns the median.
inline double printRoundRatios(const std::string& label, const std::vector<double>& numerator,
                               const std::vector<double>& denominator)
{
    std::vector<double> ratios;
    std::printf("%s:", label.c_str());
    for (size_t round = 0; round < numerator.size() && round < denominator.size(); ++round) {
        ratios.push_back(numerator[round] / denominator[round]);
        std::printf(" %.2f", ratios.back());
    }
    const Spread spread = spreadOf(ratios);
    std::printf("  (min %.2f, median %.2f, max %.2f)\n", spread.min, spread.median, spread.max);
    return spread.median;
}
