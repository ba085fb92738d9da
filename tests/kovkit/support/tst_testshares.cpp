// A long test split in shares (KOVS_TEST_SHARD=K/N, which CTest sets for each share) runs each of its
// functions and table rows in exactly one share. The runner runs a small fixture test, registered beside this
// one, in a process of its own for each share.

#include "testmain.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

namespace kov::tst_testshares {

using namespace Qt::StringLiterals;

// Its cases: a function without a table, a table whose rows have spaces in their names, a table with a row
// Qt Test cannot be told to run alone (its name starts with a colon, so the function runs whole), and one more
// function. initTestCase and cleanup are no cases: they run in every share.
class ShareFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(true); }
    void plain() { QVERIFY(true); }
    void rows_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("first") << 1;
        QTest::newRow("with spaces in it") << 2;
        QTest::newRow("third") << 3;
    }
    void rows()
    {
        QFETCH(int, value);
        QVERIFY(value > 0);
    }
    void colonRows_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("plain row") << 1;
        QTest::newRow(":/a path") << 2;
    }
    void colonRows()
    {
        QFETCH(int, value);
        QVERIFY(value > 0);
    }
    void last() { QVERIFY(true); }
    void cleanup() {}
};

const QStringList everyCase{u"plain()"_s,     u"rows(first)"_s,          u"rows(with spaces in it)"_s,
                            u"rows(third)"_s, u"colonRows(plain row)"_s, u"colonRows(:/a path)"_s,
                            u"last()"_s};

struct Run
{
    int exitCode = -1;
    QStringList passed; // "function(row)" of every case that passed, initTestCase and cleanupTestCase left out
    QString output;
};

Run runFixture(const QString &share)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"KOVS_TEST_SHARD"_s);
    if (!share.isNull())
        environment.insert(u"KOVS_TEST_SHARD"_s, share);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {u"sharefixture"_s});
    Run run;
    if (!process.waitForFinished(-1))
        return run;
    run.exitCode = process.exitCode();
    run.output = QString::fromLocal8Bit(process.readAll());
    static const QRegularExpression passLine(uR"(^PASS\s+:\s+\S+::(\w+)\((.*)\)$)"_s,
                                             QRegularExpression::MultilineOption);
    for (auto match = passLine.globalMatch(run.output); match.hasNext();) {
        const QRegularExpressionMatch line = match.next();
        const QString function = line.captured(1);
        if (function != u"initTestCase" && function != u"cleanupTestCase")
            run.passed.append(u"%1(%2)"_s.arg(function, line.captured(2)));
    }
    return run;
}

class TestTestShares : public QObject
{
    Q_OBJECT

private slots:
    void withoutSharesEveryCaseRuns()
    {
        const Run run = runFixture(QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.passed, everyCase);
    }

    void sharesRunEveryCaseOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("largestShare");
        QTest::newRow("one share") << 1 << 7;
        QTest::newRow("two") << 2 << 4;
        // Six cases (the colon table is one) make six shares at most.
        QTest::newRow("as many as the cases") << 6 << 2;
    }
    void sharesRunEveryCaseOnce()
    {
        QFETCH(int, count);
        QFETCH(int, largestShare);
        QStringList ran;
        int largest = 0;
        for (int index = 1; index <= count; ++index) {
            const Run run = runFixture(u"%1/%2"_s.arg(index).arg(count));
            QVERIFY2(run.exitCode == 0, qPrintable(run.output));
            QVERIFY2(!run.passed.isEmpty(), qPrintable(run.output));
            largest = std::max(largest, int(run.passed.size()));
            ran.append(run.passed);
        }
        ran.sort();
        QStringList expected = everyCase;
        expected.sort();
        QCOMPARE(ran, expected);
        QCOMPARE(largest, largestShare);
    }

    void aShareThatCannotBeMadeFails_data()
    {
        QTest::addColumn<QString>("share");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("more shares than cases") << u"7/7"_s << 2;
        QTest::newRow("index past the count") << u"3/2"_s << 2;
        QTest::newRow("index zero") << u"0/2"_s << 2;
        QTest::newRow("no count") << u"1"_s << 2;
        QTest::newRow("not numbers") << u"a/b"_s << 2;
    }
    void aShareThatCannotBeMadeFails()
    {
        QFETCH(QString, share);
        QFETCH(int, exitCode);
        const Run run = runFixture(share);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.passed.isEmpty(), qPrintable(run.output));
    }
};

} // namespace kov::tst_testshares

KOVS_TEST_GUILESS_MAIN(kov::tst_testshares::TestTestShares);
// Not a CTest test of its own: the runner runs it when this test asks.
[[maybe_unused]] static const int shareFixtureRegistration = ::kov::test::registerTest(
    ::kov::test::testEntry<kov::tst_testshares::ShareFixture, QCoreApplication>("sharefixture", nullptr));
#include "tst_testshares.moc"
