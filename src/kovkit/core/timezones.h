#pragma once

// Time zone ids that come from the service are text like any other. Qt 6.4 reads a zone from the file its id
// names under the system's zone folder, as given: "../../etc/passwd" is opened and read, and a device such
// as "../../dev/stdin" blocks the thread that asked. So an id reaches QTimeZone only when the system lists
// it.

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

namespace kov::TimeZones {

// The zone of an id the system lists; nothing for any other id, which Qt never sees.
std::optional<QTimeZone> known(const QString &id);

// Every id the system lists, in ascending order.
QStringList identifiers();

} // namespace kov::TimeZones
