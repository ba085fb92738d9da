// The transcript's rows reversed for a list laid out from the bottom up: every change of the source reaches
// the reversed rows as the same kind of change at the mirrored rows, never as a reset, and the rows read
// back in reverse after each.

#include "conversation/reversedrows.h"

#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <functional>

namespace kov::tst_reversedrows {

using namespace Qt::StringLiterals;

namespace {

QStringList shown(const ReversedRows &rows)
{
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts.append(rows.data(rows.index(row), Qt::DisplayRole).toString());
    return texts;
}

using Change = std::function<void(QStringListModel &)>;

} // namespace

} // namespace kov::tst_reversedrows

Q_DECLARE_METATYPE(kov::tst_reversedrows::Change)

namespace kov::tst_reversedrows {

class TestReversedRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aChangeIsMirrored_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("after"); // the reversed rows after the change
        QTest::addColumn<QString>("signal");    // what the reversed rows emitted
        QTest::addColumn<QList<int>>("rows");   // its first and last row (and a move's destination)

        QTest::newRow("a newest row") << Change([](QStringListModel &m) {
            m.insertRows(4, 1);
            m.setData(m.index(4), u"e"_s);
        }) << QStringList{u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s}
                                      << u"inserted"_s << QList<int>{0, 0};
        QTest::newRow("older rows on top") << Change([](QStringListModel &m) {
            m.insertRows(0, 2);
            m.setData(m.index(0), u"y"_s);
            m.setData(m.index(1), u"z"_s);
        }) << QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s, u"z"_s, u"y"_s}
                                           << u"inserted"_s << QList<int>{4, 5};
        QTest::newRow("rows in the middle") << Change([](QStringListModel &m) {
            m.insertRows(1, 2);
            m.setData(m.index(1), u"x"_s);
            m.setData(m.index(2), u"y"_s);
        }) << QStringList{u"d"_s, u"c"_s, u"b"_s, u"y"_s, u"x"_s, u"a"_s}
                                            << u"inserted"_s << QList<int>{3, 4};
        QTest::newRow("the newest row removed")
            << Change([](QStringListModel &m) { m.removeRows(3, 1); }) << QStringList{u"c"_s, u"b"_s, u"a"_s}
            << u"removed"_s << QList<int>{0, 0};
        QTest::newRow("the oldest rows removed") << Change([](QStringListModel &m) { m.removeRows(0, 2); })
                                                 << QStringList{u"d"_s, u"c"_s} << u"removed"_s << QList<int>{2, 3};
        QTest::newRow("the oldest row moved to the end")
            << Change([](QStringListModel &m) { m.moveRows({}, 0, 1, {}, 4); })
            << QStringList{u"a"_s, u"d"_s, u"c"_s, u"b"_s} << u"moved"_s << QList<int>{3, 3, 0};
        QTest::newRow("the newest row moved to the start")
            << Change([](QStringListModel &m) { m.moveRows({}, 3, 1, {}, 0); })
            << QStringList{u"c"_s, u"b"_s, u"a"_s, u"d"_s} << u"moved"_s << QList<int>{0, 0, 4};
        QTest::newRow("a row's text") << Change([](QStringListModel &m) { m.setData(m.index(1), u"B"_s); })
                                      << QStringList{u"d"_s, u"c"_s, u"B"_s, u"a"_s} << u"changed"_s
                                      << QList<int>{2, 2};
    }

    void aChangeIsMirrored()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, after);
        QFETCH(QString, signal);
        QFETCH(QList<int>, rows);

        QStringListModel source({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        ReversedRows reversed;
        reversed.setSource(&source);
        QAbstractItemModelTester tester(&reversed, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(shown(reversed), (QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s}));

        QSignalSpy inserted(&reversed, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&reversed, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(&reversed, &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(&reversed, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&reversed, &QAbstractItemModel::modelReset);
        change(source);

        QCOMPARE(shown(reversed), after);
        QCOMPARE(reset.size(), 0);
        if (signal == u"inserted"_s) {
            QCOMPARE(inserted.size(), 1);
            QCOMPARE(inserted.at(0).at(1).toInt(), rows[0]);
            QCOMPARE(inserted.at(0).at(2).toInt(), rows[1]);
        } else if (signal == u"removed"_s) {
            QCOMPARE(removed.size(), 1);
            QCOMPARE(removed.at(0).at(1).toInt(), rows[0]);
            QCOMPARE(removed.at(0).at(2).toInt(), rows[1]);
        } else if (signal == u"moved"_s) {
            QCOMPARE(moved.size(), 1);
            QCOMPARE(moved.at(0).at(1).toInt(), rows[0]);
            QCOMPARE(moved.at(0).at(2).toInt(), rows[1]);
            QCOMPARE(moved.at(0).at(4).toInt(), rows[2]);
        } else {
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.at(0).at(0).toModelIndex().row(), rows[0]);
            QCOMPARE(changed.at(0).at(1).toModelIndex().row(), rows[1]);
        }
        // The arithmetic both ways agrees with what is shown.
        for (int row = 0; row < reversed.rowCount(); ++row)
            QCOMPARE(reversed.toSource(row), source.rowCount() - 1 - row);
    }

    // Another source, or none, is a reset; the source going away empties the rows.
    void swappingTheSource()
    {
        ReversedRows reversed;
        QAbstractItemModelTester tester(&reversed, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto source = std::make_unique<QStringListModel>(QStringList{u"a"_s, u"b"_s});
        QSignalSpy reset(&reversed, &QAbstractItemModel::modelReset);
        reversed.setSource(source.get());
        QCOMPARE(shown(reversed), (QStringList{u"b"_s, u"a"_s}));
        source.reset();
        QCOMPARE(reversed.rowCount(), 0);
        QCOMPARE(reset.size(), 2);
    }
};

} // namespace kov::tst_reversedrows

KOVS_TEST_MAIN(kov::tst_reversedrows::TestReversedRows);
#include "tst_reversedrows.moc"
