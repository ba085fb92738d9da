#include "conversation/backoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace kov {

double Backoff::systemRandom()
{
    return QRandomGenerator::system()->generateDouble();
}

double Backoff::seconds(int attempt) const
{
    const int n = std::max(attempt, 1);
    const double factor = std::pow(2.0, std::min(n - 1, 20));
    double raw = base * factor;
    if (raw >= cap)
        raw = cap;
    const double r = std::clamp(random ? random() : 0.0, 0.0, 1.0);
    return raw / 2 + raw / 2 * r;
}

std::chrono::milliseconds Backoff::delay(int attempt) const
{
    return std::chrono::milliseconds(static_cast<long long>(std::round(seconds(attempt) * 1000)));
}

std::chrono::milliseconds Backoff::longest() const
{
    return std::chrono::milliseconds(static_cast<long long>(std::round(cap * 1000)));
}

} // namespace kov
