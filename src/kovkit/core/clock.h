#pragma once

// The clock and the randomness that models receive instead of reaching for the system, so that tests can
// run them over a fake clock and fixed numbers.

#include <QDateTime>

#include <functional>

namespace kov {

// The current time, in UTC.
using Now = std::function<QDateTime()>;
QDateTime systemNow();

// A number drawn uniformly from [0, 1).
using Random = std::function<double()>;
double systemRandom();

} // namespace kov
