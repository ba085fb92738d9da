#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace kov::test {

// The bytes of tests/fixtures/<name>; fails the running test when the file is missing.
QByteArray fixtureBytes(const QString &name);

// Parses a JSON text (a scalar at the top level too); fails the running test on bad JSON.
QJsonValue json(const QByteArray &text);

} // namespace kov::test
