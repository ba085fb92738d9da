#include "core/coding.h"
#include "testmain.h"

#include <QTest>

namespace tst_dates {

using namespace Qt::StringLiterals;
using namespace kov;

class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("written");

        const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
        };
        QTest::newRow("with milliseconds")
            << u"2026-10-01T08:05:09.250Z"_s << utc(2026, 10, 1, 8, 5, 9, 250) << u"2026-10-01T08:05:09.250Z"_s;
        QTest::newRow("whole second") << u"2026-10-01T00:00:00Z"_s << utc(2026, 10, 1, 0, 0, 0, 0)
                                      << u"2026-10-01T00:00:00.000Z"_s;
        QTest::newRow("zero fraction") << u"2026-10-01T00:00:00.000Z"_s << utc(2026, 10, 1, 0, 0, 0, 0)
                                       << u"2026-10-01T00:00:00.000Z"_s;
        QTest::newRow("one fraction digit")
            << u"2026-10-01T00:00:00.5Z"_s << utc(2026, 10, 1, 0, 0, 0, 500) << u"2026-10-01T00:00:00.500Z"_s;
        QTest::newRow("microseconds dropped")
            << u"2026-10-01T00:00:00.123456Z"_s << utc(2026, 10, 1, 0, 0, 0, 123) << u"2026-10-01T00:00:00.123Z"_s;
        QTest::newRow("leap day") << u"2028-02-29T23:59:59Z"_s << utc(2028, 2, 29, 23, 59, 59, 0)
                                  << u"2028-02-29T23:59:59.000Z"_s;
    }

    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, date);
        QFETCH(QString, written);
        const QDateTime decoded = decode<QDateTime>(QJsonValue(text));
        QCOMPARE(decoded, date);
        QCOMPARE(decoded.timeSpec(), Qt::UTC);
        QCOMPARE(encode(decoded), QJsonValue(written));
    }

    void rejected_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("date only") << u"2026-10-01"_s;
        QTest::newRow("no zone") << u"2026-10-01T08:05:09"_s;
        QTest::newRow("no zone with fraction") << u"2026-10-01T08:05:09.250"_s;
        QTest::newRow("lower-case z") << u"2026-10-01T08:05:09z"_s;
        QTest::newRow("space for T") << u"2026-10-01 08:05:09Z"_s;
        QTest::newRow("point without digits") << u"2026-10-01T08:05:09.Z"_s;
        QTest::newRow("month 13") << u"2026-13-01T08:05:09Z"_s;
        QTest::newRow("February 30") << u"2026-02-30T08:05:09Z"_s;
        QTest::newRow("hour 24") << u"2026-10-01T24:00:00Z"_s;
        QTest::newRow("second 60") << u"2026-10-01T08:05:60Z"_s;
        QTest::newRow("short year") << u"26-10-01T08:05:09Z"_s;
        QTest::newRow("other digits") << u"2026-10-0\u0661T08:05:09Z"_s;
        QTest::newRow("trailing blank") << u"2026-10-01T08:05:09Z "_s;
        QTest::newRow("word") << u"yesterday"_s;
    }

    void rejected()
    {
        QFETCH(QString, text);
        QCOMPARE(Coding::parseDate(text), std::nullopt);
        try {
            decode<QDateTime>(QJsonValue(text));
            QFAIL("should not decode");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::corruptedData);
            QCOMPARE(error.debugText(), u"Invalid ISO 8601 date: "_s + text);
        }
    }

    void notATextIsATypeMismatch()
    {
        try {
            decode<QDateTime>(QJsonValue(20261001));
            QFAIL("should not decode");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), DecodingError::Kind::typeMismatch);
        }
    }

    void writesUtcWhateverTheZone()
    {
        const QDateTime offset(QDate(2026, 10, 1), QTime(10, 5, 9, 250), Qt::OffsetFromUTC, 2 * 3600);
        QCOMPARE(Coding::formatDate(offset), u"2026-10-01T08:05:09.250Z"_s);
    }
};

} // namespace tst_dates

KOVS_TEST_GUILESS_MAIN(tst_dates::TestDates);
#include "tst_dates.moc"
