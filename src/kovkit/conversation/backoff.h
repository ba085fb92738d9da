#pragma once

// The delay before a reconnect of the live events: doubling from `base` up to `cap`, with equal jitter (half
// the delay fixed, half drawn), so that many clients dropped at once do not come back at once.

#include <chrono>
#include <functional>

namespace kov {

struct Backoff
{
    double base = 0.5; // seconds
    double cap = 5.0;  // seconds
    // A uniform draw from [0, 1); values outside are clamped.
    std::function<double()> random = systemRandom;

    // Attempts below 1 count as 1; the doubling stops growing after attempt 21.
    double seconds(int attempt) const;
    // seconds(attempt) in whole milliseconds, halves rounded away from zero.
    std::chrono::milliseconds delay(int attempt) const;
    // The longest delay, in whole milliseconds.
    std::chrono::milliseconds longest() const;

    static double systemRandom();
};

} // namespace kov
