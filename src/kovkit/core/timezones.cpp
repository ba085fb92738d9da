#include "core/timezones.h"

#include <QByteArrayList>

#include <algorithm>

namespace kov::TimeZones {

namespace {

// Read once: the list takes a walk through the system's zone folder. The system's table lists places, not
// aliases: the machine's own zone ("Etc/UTC" on a machine set to UTC) and UTC's usual names are added, so
// that a routine can be made and read where the clock runs on UTC.
const QByteArrayList &listed()
{
    static const QByteArrayList ids = [] {
        QByteArrayList sorted = QTimeZone::availableTimeZoneIds();
        for (const QByteArray &alias : {QTimeZone::systemTimeZoneId(), QByteArray("UTC"), QByteArray("Etc/UTC")})
            if (!alias.isEmpty() && !sorted.contains(alias))
                sorted.append(alias);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return ids;
}

} // namespace

std::optional<QTimeZone> known(const QString &id)
{
    const QByteArray bytes = id.toUtf8();
    const QByteArrayList &ids = listed();
    if (bytes.isEmpty() || !std::binary_search(ids.cbegin(), ids.cend(), bytes))
        return std::nullopt;
    QTimeZone zone(bytes);
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

QStringList identifiers()
{
    QStringList ids;
    for (const QByteArray &id : listed())
        ids.append(QString::fromUtf8(id));
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace kov::TimeZones
