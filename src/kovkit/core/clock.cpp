#include "core/clock.h"

#include <QRandomGenerator>

namespace kov {

QDateTime systemNow()
{
    return QDateTime::currentDateTimeUtc();
}

double systemRandom()
{
    return QRandomGenerator::global()->generateDouble();
}

} // namespace kov
