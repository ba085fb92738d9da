// Read tracking on its own: which rows the screen shows count as read, and whose read states count.

#include "asynctest.h"
#include "conversation/readtracking.h"
#include "fakeclock.h"
#include "fakekovapi.h"
#include "networking/workspaceevents.h"
#include "testmain.h"

#include <QTest>

namespace tst_readtracking {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

struct Tracking
{
    std::shared_ptr<FakeKovAPI> api = std::make_shared<FakeKovAPI>();
    FakeClock clock;
    WorkspaceEvents workspace;
    TranscriptStore store;
    std::unique_ptr<ReadTracking> reading;

    Tracking()
    {
        AccountContext context;
        context.sleep = clock.sleepFunction();
        context.now = clock.nowFunction();
        context.events = &workspace;
        ReadTracking::Services services;
        services.api = api;
        services.conversationId = u"conv_1"_s;
        services.canReport = [] { return false; }; // nothing goes out: only the position is looked at
        reading = std::make_unique<ReadTracking>(context, services, store);
        reading->setWindowActive(true);
        reading->viewDidAppear();
    }
    ~Tracking()
    {
        reading.reset();
        drainEventLoop();
    }
};

ChatMessage row(MessageRole role, std::optional<qint64> sequence, bool pending = false)
{
    ChatMessage r;
    r.id = u"r"_s;
    r.role = role;
    r.sequence = sequence;
    r.isPending = pending;
    return r;
}

} // namespace

class TestReadTracking : public QObject
{
    Q_OBJECT

private slots:
    // Only a confirmed reply on screen moves the read position, and not in a read-only conversation.
    void whatCountsAsRead_data()
    {
        QTest::addColumn<ChatMessage>("shown");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<qint64>("position");
        QTest::newRow("a reply") << row(MessageRole::assistant, 7) << false << qint64(7);
        QTest::newRow("read-only") << row(MessageRole::assistant, 7) << true << qint64(0);
        QTest::newRow("the user's message") << row(MessageRole::user, 7) << false << qint64(0);
        QTest::newRow("not confirmed") << row(MessageRole::assistant, 7, true) << false << qint64(0);
        QTest::newRow("no sequence") << row(MessageRole::assistant, std::nullopt) << false << qint64(0);
    }
    void whatCountsAsRead()
    {
        QFETCH(ChatMessage, shown);
        QFETCH(bool, readOnly);
        QFETCH(qint64, position);
        Tracking t;
        t.reading->messageDidAppear(shown, readOnly);
        QCOMPARE(t.reading->reads()->position(), position);
    }

    // The service's position comes from the Kov's record and from this conversation's read states only; the
    // unread count known at opening only grows.
    void serverPosition()
    {
        Tracking t;
        t.reading->noteUnread(4, 3);
        t.reading->noteUnread(2, 1);
        QCOMPARE(t.reading->reads()->serverPosition(), 4);
        QCOMPARE(t.reading->openUnreadCount(), 3);
        ReadState other;
        other.conversationId = u"conv_2"_s;
        other.lastReadSequence = 9;
        t.reading->noteReadState(other);
        QCOMPARE(t.reading->reads()->serverPosition(), 4);
        ReadState own = other;
        own.conversationId = u"conv_1"_s;
        t.reading->noteReadState(own);
        QCOMPARE(t.reading->reads()->serverPosition(), 9);
    }
};

} // namespace tst_readtracking

KOVS_TEST_GUILESS_MAIN(tst_readtracking::TestReadTracking);
#include "tst_readtracking.moc"
