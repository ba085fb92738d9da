#include "conversation/messageviewstates.h"
#include "conversation/transcriptviewrows.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_messageviewstates {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

class TestMessageViewStates : public QObject
{
    Q_OBJECT

private slots:
    // A state outlives the row that set it: the next row made for the message reads it back.
    void aStateOutlivesItsRow()
    {
        MessageViewStates states;
        QCOMPARE(states.flag(u"m1"_s, u"workLogFolded"_s, true), true);
        states.setFlag(u"m1"_s, u"workLogFolded"_s, false);
        states.setValue(u"m1"_s, u"proposalEditing:p1"_s, true);
        QCOMPARE(states.flag(u"m1"_s, u"workLogFolded"_s, true), false);
        QCOMPARE(states.flag(u"m1"_s, u"proposalEditing:p1"_s), true);
        QCOMPARE(states.flag(u"m2"_s, u"workLogFolded"_s, true), true);
        QCOMPARE(states.value(u"m1"_s, u"other"_s, 7).toInt(), 7);
    }

    // Only a real change is announced, so bindings are not re-read for nothing.
    void changesAreAnnounced_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<int>("changes");

        QTest::newRow("the same value twice") << QVariant(true) << QVariant(true) << 1;
        QTest::newRow("a new value") << QVariant(true) << QVariant(false) << 2;
        QTest::newRow("forgetting a stored value") << QVariant(true) << QVariant() << 2;
        QTest::newRow("forgetting nothing") << QVariant() << QVariant() << 0;
    }
    void changesAreAnnounced()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(int, changes);

        MessageViewStates states;
        QSignalSpy changed(&states, &MessageViewStates::changed);
        QSignalSpy messages(&states, &MessageViewStates::messagesChanged);
        states.setValue(u"m"_s, u"k"_s, first);
        states.setValue(u"m"_s, u"k"_s, second);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(messages.size(), changes);
        for (const QList<QVariant> &change : std::as_const(messages))
            QCOMPARE(change.first().toStringList(), QStringList{u"m"_s});
        QCOMPARE(states.value(u"m"_s, u"k"_s), second);
    }

    // Bounded: past the capacity the messages changed least recently are forgotten first; changing a
    // message again keeps it.
    void theLeastRecentlyChangedGoFirst_data()
    {
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("within the capacity") << QStringList{u"a"_s, u"b"_s} << 3 << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("the oldest goes") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s} << 3
                                         << QStringList{u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("a message changed again stays")
            << QStringList{u"a"_s, u"b"_s, u"c"_s, u"a"_s, u"d"_s} << 3 << QStringList{u"c"_s, u"a"_s, u"d"_s};
        QTest::newRow("a capacity of one") << QStringList{u"a"_s, u"b"_s} << 1 << QStringList{u"b"_s};
    }
    void theLeastRecentlyChangedGoFirst()
    {
        QFETCH(QStringList, writes);
        QFETCH(int, capacity);
        QFETCH(QStringList, kept);

        MessageViewStates states;
        states.setCapacity(capacity);
        int value = 0;
        for (const QString &id : writes)
            states.setValue(id, u"n"_s, ++value);
        QCOMPARE(states.size(), kept.size());
        for (const QString &id : {u"a"_s, u"b"_s, u"c"_s, u"d"_s})
            QCOMPARE(states.value(id, u"n"_s).isValid(), kept.contains(id));
    }

    void loweringTheCapacityTrims()
    {
        MessageViewStates states;
        for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
            states.setFlag(id, u"f"_s, true);
        QSignalSpy changed(&states, &MessageViewStates::changed);
        QSignalSpy messages(&states, &MessageViewStates::messagesChanged);
        states.setCapacity(2);
        QCOMPARE(changed.size(), 1);
        // A row showing a message whose states went is told, as one whose states were set.
        QCOMPARE(messages.first().first().toStringList(), QStringList{u"a"_s});
        states.setFlag(u"d"_s, u"f"_s, true);
        QCOMPARE(messages.last().first().toStringList(), (QStringList{u"d"_s, u"b"_s}));
        QCOMPARE(states.states(u"c"_s), (QVariantMap{{u"f"_s, true}}));
        QCOMPARE(states.size(), 2);
        QVERIFY(!states.value(u"a"_s, u"f"_s).isValid());
        states.setCapacity(0);
        QCOMPARE(states.capacity(), 1);
        QCOMPARE(states.size(), 1);
    }

    // The transcript view's rows carry each message's states: a change reaches the rows of the messages it
    // concerns, and only those, as a change of that role; a delegate made later reads them back.
    void aRowCarriesItsMessagesStates()
    {
        ConversationHarness harness;
        harness.make({message(u"a"_s, 1), message(u"b"_s, 2), message(u"c"_s, 3)});
        MessageViewStates states;
        states.setCapacity(2);
        TranscriptViewRows rows;
        rows.setConversation(harness.model.get());
        rows.setViewStates(&states);
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        const auto rowOf = [&rows](const QString &id) {
            for (int row = 0; row < rows.rowCount(); ++row)
                if (rows.data(rows.index(row), TranscriptModel::IdRole).toString() == id)
                    return row;
            return -1;
        };
        const auto told = [&] {
            QList<int> rowsTold;
            for (const QList<QVariant> &signal : std::as_const(changed)) {
                // Only the states' role: -1 stands for a change that names others.
                if (signal.at(2).value<QList<int>>() != QList<int>{TranscriptViewRows::ViewStateRole})
                    rowsTold.append(-1);
                for (int row = signal.at(0).toModelIndex().row(); row <= signal.at(1).toModelIndex().row(); ++row)
                    rowsTold.append(row);
            }
            changed.clear();
            return rowsTold;
        };

        states.setFlag(u"a"_s, u"sourcesOpen"_s, true);
        QCOMPARE(told(), QList<int>{rowOf(u"a"_s)});
        QCOMPARE(rows.data(rows.index(rowOf(u"a"_s)), TranscriptViewRows::ViewStateRole).toMap(),
                 (QVariantMap{{u"sourcesOpen"_s, true}}));
        QCOMPARE(rows.data(rows.index(rowOf(u"b"_s)), TranscriptViewRows::ViewStateRole).toMap(), QVariantMap());
        states.setFlag(u"b"_s, u"workLogCollapsed"_s, true);
        QCOMPARE(told(), QList<int>{rowOf(u"b"_s)});
        // Past the capacity the oldest message's states go: its row is told too.
        states.setFlag(u"c"_s, u"workLogCollapsed"_s, false);
        QCOMPARE(told(), (QList<int>{rowOf(u"c"_s), rowOf(u"a"_s)}));
        QCOMPARE(rows.data(rows.index(rowOf(u"a"_s)), TranscriptViewRows::ViewStateRole).toMap(), QVariantMap());
        // A state set again to what it is tells no row.
        states.setFlag(u"c"_s, u"workLogCollapsed"_s, false);
        QCOMPARE(told(), QList<int>());
    }

    void forgettingAMessage()
    {
        MessageViewStates states;
        states.setFlag(u"a"_s, u"f"_s, true);
        states.setFlag(u"a"_s, u"g"_s, true);
        states.setFlag(u"b"_s, u"f"_s, true);
        states.forget(u"a"_s);
        QCOMPARE(states.size(), 1);
        QVERIFY(!states.value(u"a"_s, u"g"_s).isValid());
        QSignalSpy changed(&states, &MessageViewStates::changed);
        states.forget(u"unknown"_s);
        QCOMPARE(changed.size(), 0);
        states.clear();
        QCOMPARE(states.size(), 0);
        QCOMPARE(changed.size(), 1);
    }
};

} // namespace tst_messageviewstates

KOVS_TEST_MAIN(tst_messageviewstates::TestMessageViewStates);

#include "tst_messageviewstates.moc"
