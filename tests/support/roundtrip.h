#pragma once

#include "core/coding.h"

#include <QTest>

namespace kov::test {

// Decodes `text` as T, encodes it, decodes that again: the two values must be equal and a second
// encoding must give the same bytes. Returns the first decoded value for further checks.
template <class T>
T roundTrip(const QByteArray &text)
{
    const T first = Coding::decodeBytes<T>(text);
    const QByteArray encoded = Coding::encodeBytes(first);
    const T second = Coding::decodeBytes<T>(encoded);
    if (!(first == second))
        QTest::qFail(
            qPrintable(QStringLiteral("decoding the encoded value gave another value: ") + QString::fromUtf8(encoded)),
            __FILE__, __LINE__);
    else if (Coding::encodeBytes(second) != encoded)
        QTest::qFail("a second encoding gave other bytes", __FILE__, __LINE__);
    return first;
}

} // namespace kov::test
