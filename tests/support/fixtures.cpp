#include "fixtures.h"

#include "core/coding.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace kov::test {

QByteArray fixtureBytes(const QString &name)
{
    QFile file(QStringLiteral(KOVS_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("missing fixture ") + name), __FILE__, __LINE__);
        return {};
    }
    return file.readAll();
}

QJsonValue json(const QByteArray &text)
{
    try {
        return Coding::parseJson(text);
    } catch (const DecodingError &) {
        QTest::qFail(qPrintable(QStringLiteral("bad JSON in test: ") + QString::fromUtf8(text)), __FILE__, __LINE__);
        return {};
    }
}

QJsonObject with(QJsonObject object, const QString &key, const QByteArray &value)
{
    if (value.isEmpty())
        object.remove(key);
    else
        object.insert(key, json(value));
    return object;
}

QString zoneIdOutsideTheZoneFolder(const QString &folder, const QString &zone)
{
    QString zones = qEnvironmentVariable("TZDIR");
    if (zones.isEmpty())
        zones = QStringLiteral("/usr/share/zoneinfo");
    const QString copy = QDir(folder).absoluteFilePath(QStringLiteral("copied-zone"));
    if (!QFile::exists(copy) && !QFile::copy(QDir(zones).filePath(zone), copy)) {
        QTest::qFail(qPrintable(QStringLiteral("no zone file for ") + zone), __FILE__, __LINE__);
        return {};
    }
    // Enough steps up to reach the root from the zone folder, then down to the copy.
    return QStringLiteral("../../../../../../../..") + copy;
}

} // namespace kov::test
