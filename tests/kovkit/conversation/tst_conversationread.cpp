#include "conversationharness.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_conversationread {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using namespace kov::test;

namespace {

struct Fixture : ConversationHarness
{
    ConversationModel &makeWith(const QList<Message> &rows) { return make(rows); }

    void accept(qint64 lastRead)
    {
        service->answer(u"markRead"_s, ReadState{u"conv_1"_s, lastRead, std::nullopt, std::nullopt});
    }
    QList<qint64> reported() const
    {
        QList<qint64> sequences;
        for (const auto &call : service->callsOf(u"markRead"_s))
            sequences.append(call.arguments.value(u"sequence"_s).toInteger());
        return sequences;
    }
    void showAll()
    {
        for (const ChatMessage &row : model->store()->messages())
            model->messageDidAppear(row.id);
    }
};

Message reply(const QString &id, qint64 sequence, std::optional<MessageReadState> read)
{
    Message m = message(id, sequence);
    m.readState = read;
    return m;
}

} // namespace

class TestConversationRead : public QObject
{
    Q_OBJECT

private slots:
    // The divider goes above the oldest unread reply past what the service holds as read.
    void placingTheDivider_data()
    {
        QTest::addColumn<qint64>("unreadCount");
        QTest::addColumn<std::optional<qint64>>("lastRead");
        QTest::addColumn<QString>("divider");
        QTest::newRow("marked unread replies") << qint64(0) << std::optional<qint64>() << u"a3"_s;
        QTest::newRow("unmarked replies count with an unread count") << qint64(2) << std::optional<qint64>() << u"a2"_s;
        QTest::newRow("nothing past the read position") << qint64(2) << std::optional<qint64>(9) << QString();
        QTest::newRow("read position between") << qint64(2) << std::optional<qint64>(4) << u"a5"_s;
    }
    void placingTheDivider()
    {
        QFETCH(qint64, unreadCount);
        QFETCH(std::optional<qint64>, lastRead);
        QFETCH(QString, divider);
        Fixture f;
        f.unread = KovUnread(unreadCount, lastRead);
        Message user = message(u"u1"_s, 1, MessageRole::user);
        user.readState = MessageReadState::unread;
        ConversationModel &model =
            f.makeWith({user, reply(u"a2"_s, 2, std::nullopt), reply(u"a3"_s, 3, MessageReadState::unread),
                        reply(u"a4"_s, 4, MessageReadState::read), reply(u"a5"_s, 5, MessageReadState::unread),
                        reply(u"a6"_s, 6, std::nullopt)});
        model.viewDidAppear();
        // The load finds no service: the divider is placed over what the model shows.
        f.service->fail(u"snapshot"_s, APIError::network(u"offline"_s));
        runTask(model.sync()->awaitLoad());
        QCOMPARE(model.reading()->dividerId().value_or(QString()), divider);
    }

    // The divider stays until the newest unread reply has been on screen in the active window, then 4 more
    // seconds; opening the screen again starts over.
    void theDividerLeavesAfterReading()
    {
        Fixture f;
        f.unread = KovUnread(3, 1);
        ConversationModel &model = f.makeWith({reply(u"a1"_s, 1, std::nullopt), reply(u"a2"_s, 2, std::nullopt),
                                               reply(u"a3"_s, 3, std::nullopt), reply(u"a4"_s, 4, std::nullopt)});
        QSignalSpy divider(&model, &ConversationModel::unreadDividerIdChanged);
        model.viewDidAppear();
        f.service->fail(u"snapshot"_s, APIError::network(u"offline"_s));
        runTask(model.sync()->awaitLoad());
        QCOMPARE(model.reading()->dividerId(), std::optional<QString>(u"a2"_s));
        f.accept(3);
        model.messageDidAppear(model.store()->messages().at(2).id);
        model.setWindowActive(true);
        QCOMPARE(f.clock.pendingSleeps(), 0); // a3 is not the newest unread reply
        f.accept(4);
        f.clock.advance(2s);
        model.messageDidAppear(model.store()->messages().at(3).id);
        f.clock.advance(3999ms);
        QCOMPARE(model.reading()->dividerId(), std::optional<QString>(u"a2"_s));
        f.clock.advance(1ms);
        QCOMPARE(model.reading()->dividerId(), std::nullopt);
        QCOMPARE(divider.size(), 2);
    }

    // A submit removes the divider at once; opening the screen again cancels a pending removal.
    void theDividerOnOpeningAgain()
    {
        Fixture f;
        f.unread = KovUnread(1);
        ConversationModel &model = f.makeWith({reply(u"a1"_s, 1, MessageReadState::unread)});
        model.viewDidAppear();
        f.service->fail(u"snapshot"_s, APIError::network(u"offline"_s));
        runTask(model.sync()->awaitLoad());
        QCOMPARE(model.reading()->dividerId(), std::optional<QString>(u"a1"_s));
        // The window was inactive: nothing moved.
        model.messageDidAppear(model.store()->messages().at(0).id);
        QCOMPARE(model.reads()->position(), 0);
        model.viewDidAppear();
        QCOMPARE(model.reading()->dividerId(), std::nullopt);
    }

    // Only confirmed replies move the read position, and never in a routine's read-only history.
    void whichRowsMoveThePosition_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<qint64>("position");
        QTest::newRow("a reply") << int(MessageRole::assistant) << false << qint64(7);
        QTest::newRow("the user's message") << int(MessageRole::user) << false << qint64(0);
        QTest::newRow("read-only history") << int(MessageRole::assistant) << true << qint64(0);
    }
    void whichRowsMoveThePosition()
    {
        QFETCH(int, role);
        QFETCH(bool, readOnly);
        QFETCH(qint64, position);
        Fixture f;
        ConversationModel &model = f.makeWith({message(u"m7"_s, 7, MessageRole(role))});
        model.setIsReadOnly(readOnly);
        f.accept(7);
        model.viewDidAppear();
        model.setWindowActive(true);
        model.messageDidAppear(u"m7"_s);
        QCOMPARE(model.reads()->position(), position);
        QCOMPARE(f.reported(), position ? QList<qint64>{7} : QList<qint64>{});
        if (position)
            QCOMPARE(f.service->callsOf(u"markRead"_s).first().arguments.value(u"conversationId"_s).toString(),
                     u"conv_1"_s);
        model.messageDidDisappear(u"m7"_s);
        QCOMPARE(model.reads()->position(), position);
    }

    // The service's answer reaches the app model's hook; a refusal that ends the session ends listening.
    void reportAnswers_data()
    {
        QTest::addColumn<int>("answer"); // 0 state, 1 unauthorized, 2 conflict
        QTest::addColumn<int>("states");
        QTest::addColumn<bool>("ended");
        QTest::newRow("accepted") << 0 << 1 << false;
        QTest::newRow("the session ended") << 1 << 0 << true;
        QTest::newRow("refused, which shows nothing") << 2 << 0 << false;
    }
    void reportAnswers()
    {
        QFETCH(int, answer);
        QFETCH(int, states);
        QFETCH(bool, ended);
        Fixture f;
        ConversationModel &model = f.makeWith({message(u"m3"_s, 3)});
        int received = 0;
        QObject::connect(model.workspaceEvents(), &WorkspaceEvents::conversationRead, &model,
                         [&](const ReadState &) { ++received; });
        if (answer == 0)
            f.accept(3);
        else
            f.service->fail(u"markRead"_s, answer == 1 ? serverError(APIErrorCode::unauthorized, 401)
                                                       : serverError(APIErrorCode::conflict, 409));
        model.viewDidAppear();
        model.setWindowActive(true);
        model.messageDidAppear(u"m3"_s);
        drainEventLoop();
        QCOMPARE(received, states);
        QCOMPARE(model.sessionEnded(), ended);
        QVERIFY(!model.errorMessage());
    }

    // A read state on the stream moves this conversation's read position only when it is this
    // conversation's; every one still goes to the workspace.
    void readStatesOfTheStream_data()
    {
        QTest::addColumn<QString>("conversationId");
        QTest::addColumn<qint64>("serverPosition");
        QTest::newRow("this conversation") << u"conv_1"_s << qint64(9);
        QTest::newRow("another conversation") << u"conv_2"_s << qint64(2);
    }
    void readStatesOfTheStream()
    {
        QFETCH(QString, conversationId);
        QFETCH(qint64, serverPosition);
        Fixture f;
        f.unread = KovUnread(1, 2);
        ConversationModel &model = f.makeWith({message(u"m2"_s, 2)});
        QList<ReadState> handedOn;
        QObject::connect(model.workspaceEvents(), &WorkspaceEvents::conversationRead, &model,
                         [&](const ReadState &state) { handedOn.append(state); });
        const ReadState state{conversationId, 9, 9, 0};
        model.sync()->apply(envelope(0, EventPayload(EventType::conversationRead, state)));
        QCOMPARE(model.reads()->serverPosition(), serverPosition);
        QCOMPARE(handedOn, QList<ReadState>{state});
    }

    // A report waits while the model is offline, and goes out when the connection is back.
    void offlineHoldsReports()
    {
        Fixture f;
        ConversationModel &model = f.makeWith({message(u"m3"_s, 3)});
        f.service->fail(u"snapshot"_s, APIError::network(u"offline"_s));
        runTask(model.sync()->awaitRefreshInScope());
        QVERIFY(model.isOffline());
        model.viewDidAppear();
        model.setWindowActive(true);
        model.messageDidAppear(u"m3"_s);
        QVERIFY(f.reported().isEmpty());
        f.service->answer(u"snapshot"_s, snapshot(3, {message(u"m3"_s, 3)}));
        f.accept(3);
        runTask(model.sync()->awaitRefreshInScope());
        QVERIFY(!model.isOffline());
        QCOMPARE(f.reported(), QList<qint64>{3});
    }
};

} // namespace tst_conversationread

KOVS_TEST_GUILESS_MAIN(tst_conversationread::TestConversationRead);
#include "tst_conversationread.moc"
