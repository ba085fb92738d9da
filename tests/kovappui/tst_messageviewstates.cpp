#include "conversation/messageviewstates.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_messageviewstates {

using namespace Qt::StringLiterals;
using namespace kov;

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
        const int before = states.revision();
        states.setValue(u"m"_s, u"k"_s, first);
        states.setValue(u"m"_s, u"k"_s, second);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(states.revision() - before, changes);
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
        states.setCapacity(2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(states.size(), 2);
        QVERIFY(!states.value(u"a"_s, u"f"_s).isValid());
        states.setCapacity(0);
        QCOMPARE(states.capacity(), 1);
        QCOMPARE(states.size(), 1);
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
