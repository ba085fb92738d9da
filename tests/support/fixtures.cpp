#include "fixtures.h"

#include "core/coding.h"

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

} // namespace kov::test
