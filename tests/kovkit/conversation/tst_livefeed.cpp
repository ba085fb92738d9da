#include "asynctest.h"
#include "conversation/livefeed.h"
#include "conversationfixture.h"
#include "fakeclock.h"
#include "testmain.h"

#include <QTest>

namespace tst_livefeed {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using namespace kov::test;

namespace {

// A conversation that only counts what the feed does to it; its snapshots succeed or fail as told.
class CountingConversation : public LiveFeed::Conversation, public LiveFeed::Transcript
{
public:
    bool snapshotsSucceed = true;
    bool needed = false;
    int snapshots = 0;
    int connects = 0;
    QList<qint64> applied;
    QList<Failure> failures;

    QString feedConversationId() const override { return u"conv_1"_s; }
    std::optional<qint64> resumeAfter() const override
    {
        return applied.isEmpty() ? std::nullopt : std::optional(applied.last());
    }
    bool feedEnded() const override { return false; }
    bool needsSnapshot() const override { return needed; }
    void setSnapshotNeeded() override { needed = true; }
    bool maySnapshot() const override { return true; }
    int snapshotFailures() const override { return snapshotsSucceed ? 0 : snapshots; }
    QCoro::Task<bool> refresh(CancelToken) override
    {
        ++snapshots;
        if (snapshotsSucceed)
            needed = false;
        co_return snapshotsSucceed;
    }
    void feedConnected() override { ++connects; }
    void feedFailed(const Failure &failure) override { failures.append(failure); }
    void apply(const EventEnvelope &envelope) override { applied.append(envelope.sequence); }
};

struct Fixture
{
    FakeClock clock;
    std::shared_ptr<FakeConversationEvents> events = std::make_shared<FakeConversationEvents>();
    CountingConversation conversation;
    std::unique_ptr<LiveFeed> feed;

    void make(std::optional<int> maxAttempts)
    {
        LiveFeed::Services services;
        services.events = events;
        services.maxReconnectAttempts = maxAttempts;
        // Every delay is 5 s: half of the cap fixed, and no jitter drawn.
        services.backoff = Backoff{10.0, 10.0, [] { return 0.0; }};
        AccountContext context;
        context.sleep = clock.sleepFunction();
        feed = std::make_unique<LiveFeed>(std::move(context), std::move(services), conversation, conversation);
    }
};

EventEnvelope deltaEvent(qint64 sequence)
{
    return envelope(sequence, EventPayload(EventType::messageDelta, MessageDelta{}));
}

} // namespace

class TestLiveFeed : public QObject
{
    Q_OBJECT

private slots:
    // Each stream that ends is opened again after the backoff; a snapshot that is applied counts as connected
    // and starts the attempts again, and the feed is offline once the attempts allowed ran out.
    void reconnecting_data()
    {
        QTest::addColumn<bool>("snapshotsSucceed");
        QTest::addColumn<int>("maxAttempts"); // 0: no limit
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("streams");
        QTest::addColumn<int>("connects");
        QTest::newRow("connects every time") << true << 0 << int(ConnectionState::connected) << 3 << 3;
        QTest::newRow("connects every time, one attempt each")
            << true << 1 << int(ConnectionState::connected) << 3 << 3;
        QTest::newRow("never gets a snapshot") << false << 0 << int(ConnectionState::reconnecting) << 3 << 0;
        QTest::newRow("never gets a snapshot, one attempt") << false << 1 << int(ConnectionState::offline) << 2 << 0;
    }
    void reconnecting()
    {
        QFETCH(bool, snapshotsSucceed);
        QFETCH(int, maxAttempts);
        QFETCH(int, state);
        QFETCH(int, streams);
        QFETCH(int, connects);
        Fixture f;
        f.conversation.snapshotsSucceed = snapshotsSucceed;
        f.make(maxAttempts ? std::optional(maxAttempts) : std::nullopt);
        f.feed->start(false);
        QCOMPARE(f.events->producers.size(), 1);
        QCOMPARE(f.feed->state(), snapshotsSucceed ? ConnectionState::connected : ConnectionState::connecting);
        for (qint64 round = 1; round <= 2; ++round) {
            f.events->latest().yield(deltaEvent(round));
            drainEventLoop();
            f.events->latest().finish();
            drainEventLoop();
            QVERIFY(f.feed->state() == ConnectionState::reconnecting || f.feed->state() == ConnectionState::offline);
            f.clock.advance(1min);
            drainEventLoop();
        }
        QCOMPARE(int(f.feed->state()), state);
        QCOMPARE(f.events->producers.size(), streams);
        QCOMPARE(f.conversation.connects, connects);
        // Every event of a stream is handed on, and a new stream resumes after the last one.
        QCOMPARE(f.conversation.applied, (QList<qint64>{1, 2}));
        QCOMPARE(f.events->afters.value(1), std::optional<qint64>(1));
    }

    // Once stopped, nothing is opened again and the events of the stream are no longer taken.
    void stoppingEndsListening()
    {
        Fixture f;
        f.make(std::nullopt);
        f.feed->start(false);
        QVERIFY(f.feed->isListening());
        f.feed->stop();
        QVERIFY(!f.feed->isListening());
        f.events->latest().yield(deltaEvent(1));
        drainEventLoop();
        f.clock.advance(1min);
        drainEventLoop();
        QCOMPARE(f.events->producers.size(), 1);
        QVERIFY(f.conversation.applied.isEmpty());
    }

    // A snapshot asked for is asked again after the backoff until one is applied; asking twice meanwhile
    // starts no second round.
    void requestedSnapshotsRetry()
    {
        Fixture f;
        f.make(std::nullopt);
        f.conversation.snapshotsSucceed = false;
        f.feed->requestSnapshot();
        f.feed->requestSnapshot();
        QCOMPARE(f.conversation.snapshots, 1);
        f.clock.advance(5s);
        QCOMPARE(f.conversation.snapshots, 2);
        f.conversation.snapshotsSucceed = true;
        f.clock.advance(5s);
        QCOMPARE(f.conversation.snapshots, 3);
        QVERIFY(!f.conversation.needed);
        f.clock.advance(1h);
        QCOMPARE(f.conversation.snapshots, 3);
    }
};

} // namespace tst_livefeed

KOVS_TEST_GUILESS_MAIN(tst_livefeed::TestLiveFeed);
#include "tst_livefeed.moc"
