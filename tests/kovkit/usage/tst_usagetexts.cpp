#include "testmain.h"
#include "usage/usagetexts.h"

#include <QTest>

#include <limits>

namespace tst_usagetexts {

using namespace Qt::StringLiterals;
using namespace kov;

class TestUsageTexts : public QObject
{
    Q_OBJECT

private slots:
    void usd_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"$0.00"_s;
        QTest::newRow("negative") << -3.0 << u"$0.00"_s;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"$0.00"_s;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"$0.00"_s;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << u"$0.00"_s;
        QTest::newRow("0.1") << 0.1 << u"$0.10"_s;
        QTest::newRow("rounded") << 12.3456 << u"$12.35"_s;
        QTest::newRow("no grouping") << 1234.5 << u"$1234.50"_s;
        QTest::newRow("exact half rounds to even") << 0.125 << u"$0.12"_s;
        QTest::newRow("exact half, three decimals") << 0.0625 << u"$0.062"_s;
        QTest::newRow("just below 0.1") << 0.0999 << u"$0.100"_s;
        QTest::newRow("0.01") << 0.01 << u"$0.010"_s;
        QTest::newRow("0.005") << 0.005 << u"$0.0050"_s;
        QTest::newRow("0.0001") << 0.0001 << u"$0.0001"_s;
        QTest::newRow("below 0.0001") << 0.00009 << u"less than $0.0001"_s;
    }

    void usd()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(UsageText::usd(amount), text);
    }

    void stepsText_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << qint64(1) << u"1 step"_s;
        QTest::newRow("zero") << qint64(0) << u"0 steps"_s;
        QTest::newRow("two") << qint64(2) << u"2 steps"_s;
        QTest::newRow("no grouping") << qint64(12000) << u"12000 steps"_s;
        QTest::newRow("negative") << qint64(-1) << u"-1 steps"_s;
    }

    void stepsText()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(UsageText::stepsText(count), text);
    }
};

} // namespace tst_usagetexts

KOVS_TEST_GUILESS_MAIN(tst_usagetexts::TestUsageTexts);
#include "tst_usagetexts.moc"
