#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace kov::Coding {

// Reads "YYYY-MM-DDTHH:MM:SSZ" and the same with a fraction of seconds ("….250Z") as UTC. Anything else,
// a date without a time or a time without the "Z" among them, gives nothing: QDateTime::fromString would
// read those as local time.
std::optional<QDateTime> parseDate(QStringView text);

// Always "YYYY-MM-DDTHH:MM:SS.mmmZ" in UTC; sub-millisecond parts cannot occur in a QDateTime.
QString formatDate(const QDateTime &date);

} // namespace kov::Coding
