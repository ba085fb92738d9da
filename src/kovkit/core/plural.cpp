#include "core/plural.h"

#include <QCoreApplication>

#include <limits>

namespace kov {

QString plural(const char *context, const char *one, const char *other, qint64 count)
{
    const char *source = count == 1 ? one : other;
    // translate() fills %n only for counts it can take (0 up to the int limit); a service's odd count, negative
    // or huge, is still written in full.
    if (count >= 0 && count <= std::numeric_limits<int>::max())
        return QCoreApplication::translate(context, source, nullptr, int(count));
    return QCoreApplication::translate(context, source, nullptr, -1)
        .replace(QLatin1String("%n"), QString::number(count));
}

QString plural(const char *context, const char *text, qint64 count)
{
    return plural(context, text, text, count);
}

} // namespace kov
