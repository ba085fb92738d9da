#include "asynctest.h"
#include "conversation/unreaddivider.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_unreaddivider {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using kov::test::FakeClock;

namespace {

ChatMessage reply(const QString &id, qint64 sequence, std::optional<MessageReadState> read,
                  MessageRole role = MessageRole::assistant)
{
    ChatMessage row;
    row.id = id;
    row.role = role;
    row.sequence = sequence;
    row.readState = read;
    return row;
}

} // namespace

class TestUnreadDivider : public QObject
{
    Q_OBJECT

private slots:
    // Above the oldest unread reply past the service's read position; unmarked replies count only when the
    // conversation opened with unread replies, and neither the user's rows nor pending ones ever count.
    void placing_data()
    {
        QTest::addColumn<qint64>("serverPosition");
        QTest::addColumn<qint64>("openUnreadCount");
        QTest::addColumn<QString>("divider");
        QTest::newRow("marked unread replies") << qint64(0) << qint64(0) << u"a3"_s;
        QTest::newRow("unmarked replies count with an unread count") << qint64(0) << qint64(2) << u"a2"_s;
        QTest::newRow("nothing past the read position") << qint64(9) << qint64(2) << QString();
        QTest::newRow("read position between") << qint64(4) << qint64(2) << u"a5"_s;
    }
    void placing()
    {
        QFETCH(qint64, serverPosition);
        QFETCH(qint64, openUnreadCount);
        QFETCH(QString, divider);
        FakeClock clock;
        UnreadDivider placed(clock.sleepFunction());
        ChatMessage pending = reply(u"a0"_s, 1, MessageReadState::unread);
        pending.isPending = true;
        const QList<ChatMessage> rows{pending,
                                      reply(u"u1"_s, 1, MessageReadState::unread, MessageRole::user),
                                      reply(u"a2"_s, 2, std::nullopt),
                                      reply(u"a3"_s, 3, MessageReadState::unread),
                                      reply(u"a4"_s, 4, MessageReadState::read),
                                      reply(u"a5"_s, 5, MessageReadState::unread),
                                      reply(u"a6"_s, 6, std::nullopt)};
        // Nothing is placed before the screen opens.
        placed.place(rows, serverPosition, 0, openUnreadCount);
        QCOMPARE(placed.id(), std::nullopt);
        placed.reopen();
        placed.place(rows, serverPosition, 0, openUnreadCount);
        QCOMPARE(placed.id().value_or(QString()), divider);
    }

    // The divider goes the grace after the read position reached the newest unread reply, and not before;
    // opening again or removing it cancels a removal that waits.
    void leaving_data()
    {
        QTest::addColumn<QString>("meanwhile"); // "", "reopen" or "remove"
        QTest::addColumn<int>("changes");
        QTest::newRow("read") << QString() << 2;
        QTest::newRow("opened again meanwhile") << u"reopen"_s << 2;
        QTest::newRow("removed meanwhile") << u"remove"_s << 2;
    }
    void leaving()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, changes);
        FakeClock clock;
        UnreadDivider divider(clock.sleepFunction());
        QSignalSpy changed(&divider, &UnreadDivider::idChanged);
        divider.reopen();
        divider.place({reply(u"a1"_s, 1, MessageReadState::unread), reply(u"a2"_s, 2, MessageReadState::unread)}, 0, 0,
                      2);
        QCOMPARE(divider.id(), std::optional<QString>(u"a1"_s));
        divider.positionAdvanced(1);
        QCOMPARE(clock.pendingSleeps(), 0); // a1 is not the newest unread reply
        divider.positionAdvanced(2);
        QCOMPARE(clock.pendingSleeps(), 1);
        divider.positionAdvanced(2); // one removal at a time
        QCOMPARE(clock.pendingSleeps(), 1);
        clock.advance(UnreadDivider::grace - 1ms);
        QCOMPARE(divider.id(), std::optional<QString>(u"a1"_s));
        if (meanwhile == u"reopen"_s)
            divider.reopen();
        else if (meanwhile == u"remove"_s)
            divider.remove();
        QCOMPARE(clock.pendingSleeps(), meanwhile.isEmpty() ? 1 : 0);
        clock.advance(1ms);
        QCOMPARE(divider.id(), std::nullopt);
        QCOMPARE(changed.size(), changes);
        clock.advance(1h);
        QCOMPARE(changed.size(), changes);
        // A cancelled removal's wait ends on a later turn of the event loop.
        kov::test::drainEventLoop();
    }
};

} // namespace tst_unreaddivider

KOVS_TEST_GUILESS_MAIN(tst_unreaddivider::TestUnreadDivider);
#include "tst_unreaddivider.moc"
