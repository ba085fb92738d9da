#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace kov::test {

// The bytes of tests/fixtures/<name>; fails the running test when the file is missing.
QByteArray fixtureBytes(const QString &name);

// Parses a JSON text (a scalar at the top level too); fails the running test on bad JSON.
QJsonValue json(const QByteArray &text);

// `object` with `key` set to the JSON `value`, or removed when `value` is empty.
QJsonObject with(QJsonObject object, const QString &key, const QByteArray &value);

// A time zone id that climbs out of the system's zone folder to a copy of the zone file `zone` placed in
// `folder`: no system lists it, though Qt reads the file it names. Fails the running test when the system
// has no such zone file to copy.
QString zoneIdOutsideTheZoneFolder(const QString &folder, const QString &zone);

} // namespace kov::test
