// ConversationParts on its own: what it joins between the collaborators it makes. Each collaborator's rules
// have their own tests; here each case checks that what one of them does reaches the one it belongs to, and
// that the conversation's end leaves none of them working.

#include "conversation/conversationparts.h"

#include "networking/workspaceevents.h"

#include "conversationharness.h"
#include "heldworkers.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace tst_conversationparts {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;
using namespace kov::test;

namespace {

// Counts every write and removal of the account cache.
class WatchedCacheStore : public InMemoryCacheStore
{
public:
    bool write(const QString &account, const QString &key, const QByteArray &data,
               Durability durability = Durability::synced) override
    {
        ++changes;
        return InMemoryCacheStore::write(account, key, data, durability);
    }
    void remove(const QString &account, const QString &key) override
    {
        ++changes;
        InMemoryCacheStore::remove(account, key);
    }
    int changes = 0;
};

// The parts of conversation conv_1, made as the conversation model makes them, over the fake service, fake
// live events, a watched in-memory cache and a fake clock.
struct Rig
{
    std::shared_ptr<ConversationServiceFake> service = std::make_shared<ConversationServiceFake>();
    std::shared_ptr<FakeConversationEvents> events = std::make_shared<FakeConversationEvents>();
    std::shared_ptr<WatchedCacheStore> cacheStore = std::make_shared<WatchedCacheStore>();
    AccountCache cache{u"user_1"_s, cacheStore};
    WorkspaceEvents workspace;
    FakeClock clock;
    std::optional<int> maxReconnectAttempts;
    int operations = 0;
    int sessionEnds = 0;
    // The account's collaborators, shared by its conversations; none: each conversation makes its own.
    QPointer<UploadManager> sharedUploads;
    QPointer<ApprovalsModel> sharedApprovals;
    QPointer<DelegationsModel> sharedDelegations;
    QPointer<SkillComposerModel> sharedSkillComposer;
    std::unique_ptr<QObject> owner; // the conversation model's place
    ConversationParts *parts = nullptr;

    ~Rig() { end(); }

    // `stored`: the transcript is read back from the store, as after a restart, not from what is on its way.
    ConversationParts &make(const QList<Message> &cached = {}, bool stored = false)
    {
        cache.saveMessages(cached, u"conv_1"_s);
        if (stored)
            cache.waitForWrites();
        ConversationServices services;
        services.useFamiliesOf(service);
        services.events = events;
        services.maxReconnectAttempts = maxReconnectAttempts;
        services.backoff = Backoff{0.5, 5.0, [] { return 1.0; }};
        services.uploads = sharedUploads;
        services.approvals = sharedApprovals;
        services.delegations = sharedDelegations;
        services.skillComposer = sharedSkillComposer;
        AccountContext context;
        context.session = std::make_shared<SessionWatch>([this] { ++sessionEnds; });
        context.cache = cache;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        context.makeOperationId = [this] { return u"op_%1"_s.arg(++operations); };
        context.events = &workspace;
        Kov kov = Coding::decodeBytes<Kov>(fixtureBytes(u"records/kov-minimal.json"_s));
        kov.id = u"kov_1"_s;
        kov.conversationId = u"conv_1"_s;
        kov.name = u"Scout"_s;
        owner = std::make_unique<QObject>();
        parts = new ConversationParts(*owner, context, std::move(services), kov, cache);
        return *parts;
    }

    // The conversation goes as its model does; what its end cancelled unwinds on later turns of the loop.
    void end()
    {
        owner.reset();
        parts = nullptr;
        drainEventLoop();
    }

    // The user looks at the conversation and sees the row `id`.
    void see(const QString &id) const
    {
        parts->reading->viewDidAppear();
        parts->reading->setWindowActive(true);
        parts->reading->messageDidAppear(ChatMessage(*parts->store->message(id)), false);
    }

    QList<qint64> reported() const
    {
        QList<qint64> sequences;
        for (const FakeAPIBase::Call &call : service->callsOf(u"markRead"_s))
            sequences.append(call.arguments.value(u"sequence"_s).toInteger());
        return sequences;
    }

    std::optional<QString> cachedText(const QString &id) const
    {
        for (const Message &kept : cache.messages(u"conv_1"_s))
            if (kept.id == id)
                return kept.content;
        return std::nullopt;
    }
};

Message streaming(const QString &id, qint64 sequence, const QString &text)
{
    return message(id, sequence, MessageRole::assistant, text, MessageStatus::streaming, u"run_1"_s);
}

Message unreadReply(const QString &id, qint64 sequence)
{
    Message m = message(id, sequence);
    m.readState = MessageReadState::unread;
    return m;
}

ReadState readState(const QString &conversationId, qint64 lastRead)
{
    return ReadState{conversationId, lastRead, std::nullopt, std::nullopt};
}

QCoro::Task<> nothingToAwait()
{
    co_return;
}

QCoro::Task<> awaitSaving(QCoro::Task<std::optional<MemoryRecord>> saving)
{
    co_await std::move(saving);
}

// How the fake service answers a send (and what the send leads to).
using Answer = std::function<void(ConversationServiceFake &)>;

// Work a collaborator starts and leaves waiting; the task, if any, is the caller's to await.
using Work = std::function<QCoro::Task<>(Rig &)>;

// Where the conversation stands when a read is seen.
enum class Standing { notListening, connected, reconnecting, outOfAttempts, offline, ended };

// How the conversation came to show an error.
enum class Trouble { refusedSend, offline, unsentMessage };

// What reaches a conversation that is offline with a message whose answer was lost.
enum class Sign { olderPage, otherRunEvent, stoppedRun, runEvent, queuedEvent, snapshotRun, runEventWhileSending };

} // namespace

class TestConversationParts : public QObject
{
    Q_OBJECT

private slots:
    // An event the live feed takes lands in the transcript store, the saved transcript or the read tracking,
    // as it concerns them.
    void whatTheStreamBringsReachesItsCollaborator_data()
    {
        QTest::addColumn<EventEnvelope>("event");
        QTest::addColumn<QString>("shown"); // the row's text in the store
        QTest::addColumn<bool>("kept");     // the cache holds what the store shows
        QTest::addColumn<qint64>("serverRead");

        Message completed =
            message(u"a1"_s, 1, MessageRole::assistant, u"Hello."_s, MessageStatus::complete, u"run_1"_s);
        QTest::newRow("a delta shows and waits to be kept")
            << delta(2, u"a1"_s, u"lo"_s) << u"Hello"_s << false << qint64(0);
        QTest::newRow("a completed reply is kept")
            << envelope(2, EventPayload(EventType::messageCompleted, completed)) << u"Hello."_s << true << qint64(0);
        QTest::newRow("this conversation's read position")
            << envelope(0, EventPayload(EventType::conversationRead, readState(u"conv_1"_s, 1))) << u"Hel"_s << true
            << qint64(1);
        QTest::newRow("another conversation's read position")
            << envelope(0, EventPayload(EventType::conversationRead, readState(u"conv_2"_s, 1))) << u"Hel"_s << true
            << qint64(0);
    }
    void whatTheStreamBringsReachesItsCollaborator()
    {
        QFETCH(EventEnvelope, event);
        QFETCH(QString, shown);
        QFETCH(bool, kept);
        QFETCH(qint64, serverRead);
        Rig r;
        ConversationParts &parts = r.make();
        r.service->answer(u"snapshot"_s,
                          snapshot(1, {streaming(u"a1"_s, 1, u"Hel"_s)}, run(u"run_1"_s, RunStatus::running)));
        parts.feed->start(false);
        drainEventLoop();
        QCOMPARE(parts.feed->state(), ConnectionState::connected);
        QCOMPARE(r.cachedText(u"a1"_s), std::optional(u"Hel"_s));

        r.events->latest().yield(event);
        drainEventLoop();
        QCOMPARE(parts.store->message(u"a1"_s)->content, shown);
        QCOMPARE(r.cachedText(u"a1"_s), std::optional(kept ? shown : u"Hel"_s));
        QCOMPARE(parts.reading->reads()->serverPosition(), serverRead);
    }

    // A transcript of a long reply read back from the store is decoded aside: the parts are made without its
    // rows, which come on a later turn. What the service sent meanwhile stays, the cached rows older than it go
    // on top, a run saved as ended unfinished marks its reply so, and the transcript is not written before the
    // cached rows are in it (it would leave them out).
    void aLongCachedTranscriptComesAside_data()
    {
        QTest::addColumn<QList<Message>>("meanwhile"); // a snapshot's rows
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("written"); // what the cache holds once the rows came
        QTest::newRow("nothing meanwhile") << QList<Message>() << QStringList{u"q1"_s, u"a1"_s, u"q2"_s, u"a2"_s}
                                           << QStringList{u"q1"_s, u"a1"_s, u"q2"_s, u"a2"_s};
        QTest::newRow("the service's newer rows meanwhile")
            << QList<Message>{message(u"q2"_s, 3, MessageRole::user, u"And now?"_s),
                              message(u"a2"_s, 4, MessageRole::assistant, u"Done, at last."_s),
                              message(u"q3"_s, 5, MessageRole::user, u"Thanks."_s)}
            << QStringList{u"q1"_s, u"a1"_s, u"q2"_s, u"a2"_s, u"q3"_s}
            << QStringList{u"q1"_s, u"a1"_s, u"q2"_s, u"a2"_s, u"q3"_s};
    }
    void aLongCachedTranscriptComesAside()
    {
        QFETCH(QList<Message>, meanwhile);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, written);
        Rig r;
        const QString longText = QString(AccountCache::decodedAsideBytes, u'x');
        const QList<Message> cached{
            message(u"q1"_s, 1, MessageRole::user, u"Summarise the quarter."_s),
            message(u"a1"_s, 2, MessageRole::assistant, longText, MessageStatus::streaming, u"run_1"_s),
            message(u"q2"_s, 3, MessageRole::user, u"And now?"_s),
            message(u"a2"_s, 4, MessageRole::assistant, u"Working on it."_s)};
        r.cache.saveRuns({run(u"run_1"_s, RunStatus::failed)}, u"conv_1"_s);
        HeldWorkers held;
        ConversationParts &parts = r.make(cached, true);
        QVERIFY(parts.readsCachedRows());
        QVERIFY(parts.store->messages().isEmpty());
        if (!meanwhile.isEmpty())
            parts.sync->apply(snapshot(meanwhile.constLast().sequence, meanwhile));
        QCOMPARE(r.cache.messages(u"conv_1"_s), cached);

        held.release();
        QTRY_VERIFY(!parts.readsCachedRows());
        QStringList shown;
        for (const ChatMessage &row : parts.store->messages())
            shown.append(row.id);
        QCOMPARE(shown, rows);
        for (const Message &sent : std::as_const(meanwhile))
            QCOMPARE(parts.store->message(sent.id)->content, sent.content);
        QCOMPARE(parts.store->message(u"a1"_s)->content, longText);
        QCOMPARE(parts.store->message(u"a1"_s)->status, MessageStatus::partial);
        QStringList kept;
        for (const Message &message : r.cache.messages(u"conv_1"_s))
            kept.append(message.id);
        QCOMPARE(kept, written);
    }

    // A read is reported only while the conversation can reach the service: not offline, not ended, and not
    // while its live connection is being made again.
    void readReportsWaitForTheConnection_data()
    {
        QTest::addColumn<Standing>("standing");
        QTest::addColumn<bool>("sent");
        QTest::newRow("not listening yet") << Standing::notListening << true;
        QTest::newRow("connected") << Standing::connected << true;
        QTest::newRow("reconnecting") << Standing::reconnecting << false;
        QTest::newRow("out of reconnect attempts") << Standing::outOfAttempts << false;
        QTest::newRow("offline") << Standing::offline << false;
        QTest::newRow("the session ended") << Standing::ended << false;
    }
    void readReportsWaitForTheConnection()
    {
        QFETCH(Standing, standing);
        QFETCH(bool, sent);
        Rig r;
        if (standing == Standing::outOfAttempts)
            r.maxReconnectAttempts = 0;
        ConversationParts &parts = r.make({message(u"a3"_s, 3)});
        r.service->answer(u"markRead"_s, readState(u"conv_1"_s, 3));
        switch (standing) {
        case Standing::notListening: break;
        case Standing::connected:
            r.service->answer(u"snapshot"_s, snapshot(3, {message(u"a3"_s, 3)}));
            parts.feed->start(false);
            break;
        case Standing::reconnecting:
        case Standing::outOfAttempts: parts.feed->start(true); break;
        case Standing::offline:
            r.service->fail(u"snapshot"_s, APIError::network(u"down"_s));
            runTask(parts.sync->awaitRefreshInScope());
            break;
        case Standing::ended:
            r.service->fail(u"snapshot"_s, serverError(APIErrorCode::unauthorized, 401));
            runTask(parts.sync->awaitRefreshInScope());
            break;
        }
        drainEventLoop();
        QCOMPARE(parts.status->isOffline(), standing == Standing::offline);
        QCOMPARE(parts.status->sessionEnded(), standing == Standing::ended);

        r.see(u"a3"_s);
        drainEventLoop();
        QCOMPARE(parts.reading->reads()->position(), qint64(3));
        QCOMPARE(r.reported(), sent ? QList<qint64>{3} : QList<qint64>{});
    }

    // When the live connection is back, what waited for it goes out: the message under its operation id (with
    // its files) and the read held back meanwhile.
    void theConnectionBackSendsWhatWaited_data()
    {
        QTest::addColumn<bool>("withFiles"); // an unsent message with files, from the cache; else a send that failed
        QTest::addColumn<QString>("operationId");
        QTest::newRow("a message that could not go") << false << u"op_1"_s;
        QTest::newRow("an unsent message with its files") << true << u"op_7"_s;
    }
    void theConnectionBackSendsWhatWaited()
    {
        QFETCH(bool, withFiles);
        QFETCH(QString, operationId);
        Rig r;
        if (withFiles)
            r.cache.setPendingOperation(PendingOperation{operationId, u"Plan the week"_s, std::nullopt,
                                                         QList<QString>{u"file_1"_s}, std::nullopt},
                                        u"conv_1"_s);
        ConversationParts &parts = r.make({message(u"a3"_s, 3)});
        if (!withFiles) {
            parts.draft->setText(u"Plan the week"_s);
            r.service->fail(u"submit"_s, APIError::network(u"down"_s));
            runTask(parts.outbox->awaitSend());
            QVERIFY(parts.status->isOffline());
        }
        QVERIFY(parts.outbox->pendingOperation());
        parts.feed->start(true);
        r.see(u"a3"_s);
        drainEventLoop();
        QCOMPARE(r.reported(), QList<qint64>{});
        const qsizetype submitsBefore = r.service->callCount(u"submit"_s);

        r.service->answer(u"snapshot"_s, snapshot(3, {message(u"a3"_s, 3)}));
        r.service->answer(u"markRead"_s, readState(u"conv_1"_s, 3));
        Receipt queued = receipt(ReceiptStatus::queued);
        queued.operationId = operationId;
        r.service->answer(u"submit"_s, queued);
        r.clock.advance(r.clock.requestedSleeps().last());
        drainEventLoop();
        QCOMPARE(parts.feed->state(), ConnectionState::connected);
        QCOMPARE(r.service->callCount(u"submit"_s), submitsBefore + 1);
        const QJsonObject resent = r.service->callsOf(u"submit"_s).last().arguments;
        QCOMPARE(resent.value(u"operationId"_s).toString(), operationId);
        QCOMPARE(resent.value(u"content"_s).toString(), u"Plan the week"_s);
        QCOMPARE(resent.value(u"attachments"_s).toArray().size(), withFiles ? 1 : 0);
        QVERIFY(!parts.outbox->pendingOperation());
        QVERIFY(!parts.outbox->hasUnsentMessage());
        QVERIFY(!parts.status->isOffline());
        QCOMPARE(r.reported(), QList<qint64>{3});
    }

    // A snapshot settles the error the conversation shows, except the unsent message's sentence, which stays
    // until the message went out; an older page clears a refusal too.
    void whatSettlesTheError_data()
    {
        QTest::addColumn<Trouble>("trouble");
        QTest::addColumn<bool>("byOlderPage"); // else by a snapshot
        QTest::addColumn<std::optional<QString>>("error");
        QTest::newRow("a refusal, then a snapshot") << Trouble::refusedSend << false << std::optional<QString>();
        QTest::newRow("a refusal, then an older page") << Trouble::refusedSend << true << std::optional<QString>();
        QTest::newRow("offline, then a snapshot") << Trouble::offline << false << std::optional<QString>();
        QTest::newRow("an unsent message, then a snapshot")
            << Trouble::unsentMessage << false << std::optional(Outbox::unsentSentence());
    }
    void whatSettlesTheError()
    {
        QFETCH(Trouble, trouble);
        QFETCH(bool, byOlderPage);
        QFETCH(std::optional<QString>, error);
        Rig r;
        if (trouble == Trouble::unsentMessage)
            r.cache.setPendingOperation(
                PendingOperation{u"op_7"_s, u"Plan"_s, std::nullopt, QList<QString>{u"file_1"_s}, std::nullopt},
                u"conv_1"_s);
        ConversationParts &parts = r.make({message(u"a3"_s, 3)});
        switch (trouble) {
        case Trouble::refusedSend:
        case Trouble::offline:
            parts.draft->setText(u"Plan"_s);
            if (trouble == Trouble::offline)
                r.service->fail(u"submit"_s, APIError::network(u"down"_s));
            else
                r.service->fail(u"submit"_s, serverError(APIErrorCode::conflict, 409));
            runTask(parts.outbox->awaitSend());
            break;
        case Trouble::unsentMessage: parts.status->setErrorMessage(u"Earlier."_s); break;
        }
        QVERIFY(parts.status->isOffline() || parts.status->errorMessage());

        if (byOlderPage) {
            parts.store->setHasMore(true);
            r.service->answer(u"messages"_s, MessagesPage{{message(u"a1"_s, 1)}, false});
            runTask(parts.sync->awaitLoadOlder());
            QCOMPARE(parts.store->message(u"a1"_s)->content, u"text of a1"_s);
        } else {
            r.service->answer(u"snapshot"_s, snapshot(3, {message(u"a3"_s, 3)}));
            runTask(parts.sync->awaitRefreshInScope());
        }
        QVERIFY(!parts.status->isOffline());
        QCOMPARE(parts.status->errorMessage(), error);
    }

    // Whatever comes from the service ends the offline state: an answer to any request of the conversation, or
    // a live event. A run or a queued message under the lost message's operation id (on the live events or in
    // a snapshot) also says the service took it: the message leaves its row and goes no more. Otherwise the
    // live connection never went, so no reconnect sends it: it goes out by itself after the backoff, and the
    // composer says so until it does.
    void whatEndsTheOfflineState_data()
    {
        QTest::addColumn<Sign>("sign");
        QTest::addColumn<bool>("taken");
        QTest::newRow("an older page") << Sign::olderPage << false;
        QTest::newRow("another run's live event") << Sign::otherRunEvent << false;
        QTest::newRow("a stopped run") << Sign::stoppedRun << false;
        QTest::newRow("its run on the live events") << Sign::runEvent << true;
        QTest::newRow("its queued message on the live events") << Sign::queuedEvent << true;
        QTest::newRow("its run in a snapshot") << Sign::snapshotRun << true;
        QTest::newRow("its run on the live events while the request runs") << Sign::runEventWhileSending << true;
    }
    void whatEndsTheOfflineState()
    {
        QFETCH(Sign, sign);
        QFETCH(bool, taken);
        Rig r;
        ConversationParts &parts = r.make({message(u"a3"_s, 3)});
        r.service->answer(u"snapshot"_s, snapshot(3, {message(u"a3"_s, 3)}));
        parts.feed->start(false);
        QTRY_COMPARE(parts.feed->state(), ConnectionState::connected);
        parts.draft->setText(u"Plan the week"_s);
        r.service->fail(u"submit"_s, APIError::network(u"down"_s));
        const auto echo = [&r](EventType type) {
            r.events->latest().yield(
                type == EventType::runUpdated
                    ? envelope(4, EventPayload(type, run(u"run_2"_s, RunStatus::running, u"op_1"_s, 4)))
                    : envelope(4, EventPayload(type, submission(u"sub_2"_s, u"op_1"_s, 4, u"Plan the week"_s))));
        };
        if (sign == Sign::runEventWhileSending) {
            r.service->hold(u"submit"_s);
            QCoro::Task<> sending = parts.outbox->awaitSend();
            echo(EventType::runUpdated);
            QTRY_VERIFY(parts.store->runs().contains(u"run_2"_s));
            r.service->release(u"submit"_s);
            runTask(std::move(sending));
        } else {
            runTask(parts.outbox->awaitSend());
            QVERIFY(parts.status->isOffline());
            QCOMPARE(parts.outbox->pendingSend(), PendingSend::triedAgain);
            QCOMPARE(parts.draft->text(), QString());
            QVERIFY(parts.store->message(u"local-op_1"_s));
        }

        switch (sign) {
        case Sign::olderPage:
            parts.store->setHasMore(true);
            r.service->answer(u"messages"_s, MessagesPage{{message(u"a1"_s, 1)}, false});
            runTask(parts.sync->awaitLoadOlder());
            break;
        case Sign::otherRunEvent:
            r.events->latest().yield(
                envelope(4, EventPayload(EventType::runUpdated, run(u"run_9"_s, RunStatus::running, u"op_9"_s, 4))));
            break;
        case Sign::stoppedRun:
            parts.store->setActiveRunId(u"run_1"_s);
            r.service->answer(u"cancelRun"_s, run(u"run_1"_s, RunStatus::cancelling));
            runTask(parts.controls->awaitStopRun());
            break;
        case Sign::runEvent: echo(EventType::runUpdated); break;
        case Sign::queuedEvent: echo(EventType::submissionQueued); break;
        case Sign::snapshotRun:
            r.service->answer(u"snapshot"_s,
                              snapshot(4, {message(u"a3"_s, 3)}, run(u"run_2"_s, RunStatus::running, u"op_1"_s, 4)));
            runTask(parts.sync->awaitRefreshInScope());
            break;
        case Sign::runEventWhileSending: break;
        }
        QTRY_VERIFY(!parts.status->isOffline());
        QCOMPARE(parts.outbox->hasPendingSend(), !taken);
        QCOMPARE(parts.outbox->pendingOperation().has_value(), !taken);
        QCOMPARE(r.cache.pendingOperation(u"conv_1"_s).has_value(), !taken);
        QCOMPARE(parts.draft->text(), QString());
        drainEventLoop();
        QCOMPARE(r.cache.draft(u"conv_1"_s), parts.draft->text());
        QCOMPARE(parts.store->message(u"local-op_1"_s) != nullptr, !taken);
        QCOMPARE(parts.status->errorMessage(), std::nullopt);
        QCOMPARE(r.service->callCount(u"submit"_s), 1);
        if (!taken) {
            r.service->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            r.clock.advance(500ms);
            QTRY_VERIFY(!parts.outbox->pendingOperation());
            QCOMPARE(r.service->callCount(u"submit"_s), 2);
            QCOMPARE(r.service->callsOf(u"submit"_s).at(1).arguments.value(u"operationId"_s).toString(), u"op_1"_s);
            QCOMPARE(parts.draft->text(), QString());
            QVERIFY(!parts.outbox->hasPendingSend());
            QVERIFY(!parts.store->message(u"local-op_1"_s));
        }
        parts.feed->stop();
    }

    // What the outbox asks of its conversation reaches the collaborator that keeps it: the divider goes as a
    // message goes, the answer's message and run reach the transcript, a snapshot is asked of the feed or
    // the sync, and a failure reaches the one error sink.
    void theOutboxReachesTheConversation_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<int>("snapshots"); // taken after the send
        QTest::addColumn<bool>("runRead");
        QTest::addColumn<bool>("snapshotNeeded");
        QTest::addColumn<bool>("confirmed"); // the service's copy of the message is a row, and kept

        const auto queuedWithMessage = [](ConversationServiceFake &service) {
            Receipt answer = receipt(ReceiptStatus::queued);
            answer.message = message(u"m3"_s, 3, MessageRole::user, u"Plan"_s);
            service.answer(u"submit"_s, answer);
        };
        const auto runningUnknownRun = [](ConversationServiceFake &service) {
            service.answer(u"submit"_s, receipt(ReceiptStatus::running, u"run_9"_s));
            service.answer(u"run"_s, run(u"run_9"_s, RunStatus::running));
        };
        const auto unknownState = [](ConversationServiceFake &service) {
            service.answer(u"submit"_s, receipt(ReceiptStatus::unknown));
        };
        const auto unreadable = [](ConversationServiceFake &service) {
            service.fail(u"submit"_s, APIError::invalidResponse());
            service.answer(u"snapshot"_s, snapshot(2, {unreadReply(u"a2"_s, 2)}));
        };
        const auto queueFull = [](ConversationServiceFake &service) {
            service.fail(u"submit"_s, serverError(APIErrorCode::limitReached, 409));
            service.answer(u"snapshot"_s, snapshot(2, {unreadReply(u"a2"_s, 2)}));
        };
        const auto refused = [](ConversationServiceFake &service) {
            service.fail(u"submit"_s, serverError(APIErrorCode::conflict, 409));
        };
        const auto sessionOver = [](ConversationServiceFake &service) {
            service.fail(u"submit"_s, serverError(APIErrorCode::unauthorized, 401));
        };
        const auto noNetwork = [](ConversationServiceFake &service) {
            service.fail(u"submit"_s, APIError::network(u"down"_s));
        };
        const std::optional<QString> none;
        QTest::newRow("queued, with its message")
            << Answer(queuedWithMessage) << false << false << none << 0 << false << false << true;
        QTest::newRow("running a run not known yet")
            << Answer(runningUnknownRun) << false << false << none << 0 << true << false << false;
        QTest::newRow("in a state the answer does not tell")
            << Answer(unknownState) << false << false << none << 0 << false << true << false;
        // The snapshot does not show it taken: the text is back in the composer, and the line says why.
        QTest::newRow("an unreadable answer, settled by a snapshot")
            << Answer(unreadable) << false << false << std::optional(APIError::invalidResponse().userMessage()) << 1
            << false << false << false;
        QTest::newRow("the queue is full")
            << Answer(queueFull) << false << false << std::optional(RunControls::queueFullText()) << 1 << false << false
            << false;
        QTest::newRow("refused") << Answer(refused) << false << false
                                 << std::optional(serverError(APIErrorCode::conflict, 409).userMessage()) << 0 << false
                                 << false << false;
        QTest::newRow("the session is over")
            << Answer(sessionOver) << false << true << none << 0 << false << false << false;
        QTest::newRow("no network") << Answer(noNetwork) << true << false << none << 0 << false << false << false;
    }
    void theOutboxReachesTheConversation()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, offline);
        QFETCH(bool, ended);
        QFETCH(std::optional<QString>, error);
        QFETCH(int, snapshots);
        QFETCH(bool, runRead);
        QFETCH(bool, snapshotNeeded);
        QFETCH(bool, confirmed);
        Rig r;
        ConversationParts &parts = r.make({unreadReply(u"a2"_s, 2)});
        // The screen is open on an unread reply, and the conversation last found the service unreachable.
        parts.reading->viewDidAppear();
        r.service->answer(u"snapshot"_s, snapshot(2, {unreadReply(u"a2"_s, 2)}));
        runTask(parts.sync->awaitLoad());
        QCOMPARE(parts.reading->dividerId(), std::optional(u"a2"_s));
        parts.status->setOffline(true);
        const qsizetype snapshotsBefore = r.service->callCount(u"snapshot"_s);

        answer(*r.service);
        parts.draft->setText(u"Plan"_s);
        runTask(parts.outbox->awaitSend());
        drainEventLoop();
        QCOMPARE(parts.reading->dividerId(), std::optional<QString>());
        QCOMPARE(parts.status->isOffline(), offline);
        QCOMPARE(parts.status->sessionEnded(), ended);
        QCOMPARE(parts.status->errorMessage(), error);
        QCOMPARE(r.service->callCount(u"snapshot"_s) - snapshotsBefore, snapshots);
        QCOMPARE(r.service->callCount(u"run"_s), runRead ? 1 : 0);
        QCOMPARE(parts.store->runs().contains(u"run_9"_s), runRead);
        QCOMPARE(parts.sync->needsSnapshot(), snapshotNeeded);
        QCOMPARE(parts.store->message(u"m3"_s) != nullptr, confirmed);
        QCOMPARE(r.cachedText(u"m3"_s).has_value(), confirmed);
    }

    // The account's collaborators are used as given and stay with the account when the conversation goes; a
    // conversation without them makes its own, which go with it. What the stream says of a task reaches the
    // delegations model in use.
    void sharedCollaboratorsStayWithTheAccount_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("the account's") << true;
        QTest::newRow("the conversation's own") << false;
    }
    void sharedCollaboratorsStayWithTheAccount()
    {
        QFETCH(bool, shared);
        Rig r;
        QObject account;
        if (shared) {
            AccountContext context;
            context.session = std::make_shared<SessionWatch>();
            context.events = &r.workspace;
            r.sharedUploads = new UploadManager(context, {r.service}, &account);
            r.sharedApprovals = new ApprovalsModel(context, {r.service, false}, &account);
            r.sharedDelegations = new DelegationsModel(context, {r.service, r.service, {}, {}}, &account);
            r.sharedSkillComposer =
                new SkillComposerModel(context, {r.service, r.service, r.service}, u"kov_1"_s, &account);
        }
        ConversationParts &parts = r.make();
        const QList<QPointer<QObject>> used{parts.uploads.data(), parts.approvals.data(), parts.delegations.data(),
                                            parts.skillComposer.data()};
        const QList<QPointer<QObject>> given{r.sharedUploads.data(), r.sharedApprovals.data(),
                                             r.sharedDelegations.data(), r.sharedSkillComposer.data()};
        for (qsizetype i = 0; i < used.size(); ++i) {
            QVERIFY(used.at(i));
            QCOMPARE(used.at(i) == given.at(i), shared);
        }

        Delegation task = Coding::decodeBytes<Delegation>(fixtureBytes(u"records/delegation-minimal.json"_s));
        task.id = u"task_1"_s;
        parts.sync->apply(envelope(0, EventPayload(EventType::taskUpdated, task)));
        QVERIFY(parts.delegations->tasks().contains(u"task_1"_s));

        r.end();
        for (const QPointer<QObject> &collaborator : used)
            QCOMPARE(!collaborator.isNull(), shared);
    }

    // Once the conversation is gone, nothing any collaborator had under way reaches the service, the cache or
    // the session: each started some work that waits, and is released or resumed after the end.
    void theEndStopsEveryCollaborator_data()
    {
        QTest::addColumn<Work>("work");
        QTest::newRow("a message on its way") << Work([](Rig &r) {
            r.service->answer(u"submit"_s, receipt(ReceiptStatus::queued));
            r.service->hold(u"submit"_s);
            r.parts->draft->setText(u"Plan"_s);
            return r.parts->outbox->awaitSend();
        });
        QTest::newRow("an older page") << Work([](Rig &r) {
            r.service->answer(u"messages"_s, MessagesPage{{message(u"a1"_s, 1)}, true});
            r.service->hold(u"messages"_s);
            r.parts->store->setHasMore(true);
            return r.parts->sync->awaitLoadOlder();
        });
        QTest::newRow("a read report") << Work([](Rig &r) {
            r.service->answer(u"markRead"_s, readState(u"conv_1"_s, 3));
            r.service->hold(u"markRead"_s);
            r.see(u"a3"_s);
            return nothingToAwait();
        });
        QTest::newRow("a memory saved from a reply") << Work([](Rig &r) {
            MemoryRecord saved;
            saved.id = u"mem_1"_s;
            saved.workspaceId = u"ws_1"_s;
            saved.content = u"Prefers tea"_s;
            saved.createdAt = at(1);
            saved.updatedAt = at(1);
            r.service->answer(u"createMemory"_s, saved);
            r.service->hold(u"createMemory"_s);
            return awaitSaving(r.parts->proposalActions->awaitSaveMemory(memoryProposal(u"p1"_s)));
        });
        QTest::newRow("a reconnect after the backoff") << Work([](Rig &r) {
            r.service->answer(u"snapshot"_s, snapshot(3, {message(u"a3"_s, 3)}));
            r.parts->feed->start(true);
            return nothingToAwait();
        });
        QTest::newRow("a snapshot asked again after a failure") << Work([](Rig &r) {
            r.service->fail(u"snapshot"_s, serverError(APIErrorCode::internal, 500));
            r.service->answer(u"snapshot"_s, snapshot(3, {message(u"a3"_s, 3)}));
            r.parts->feed->requestSnapshot();
            return nothingToAwait();
        });
        QTest::newRow("the live stream") << Work([](Rig &r) {
            r.service->answer(u"snapshot"_s, snapshot(3, {message(u"a3"_s, 3)}));
            r.parts->feed->start(false);
            return nothingToAwait();
        });
    }
    void theEndStopsEveryCollaborator()
    {
        QFETCH(Work, work);
        Rig r;
        r.make({message(u"a3"_s, 3)});
        QCoro::Task<> working = work(r);
        drainEventLoop();
        const qsizetype calls = r.service->calls().size();
        const qsizetype streams = r.events->producers.size();
        const std::optional<PendingOperation> pending = r.cache.pendingOperation(u"conv_1"_s);
        r.cache.waitForWrites();
        r.cacheStore->changes = 0;

        r.end();
        for (const QString &operation : {u"submit"_s, u"messages"_s, u"markRead"_s, u"createMemory"_s})
            r.service->release(operation);
        for (const EventChannel::Producer &stream : std::as_const(r.events->producers)) {
            stream.yield(envelope(4, EventPayload(EventType::messageCompleted, message(u"a4"_s, 4))));
            stream.finish();
        }
        r.clock.advance(1min);
        drainEventLoop();
        try {
            runTask(std::move(working));
        } catch (const CancelledError &) {
            // A wait the end cancelled may end so.
        }
        drainEventLoop();
        QCOMPARE(r.service->calls().size(), calls);
        QCOMPARE(r.events->producers.size(), streams);
        QCOMPARE(r.cacheStore->changes, 0);
        QCOMPARE(r.cache.pendingOperation(u"conv_1"_s), pending);
        QCOMPARE(r.sessionEnds, 0);
        QCOMPARE(r.clock.pendingSleeps(), qsizetype(0));
    }
};

} // namespace tst_conversationparts

KOVS_TEST_GUILESS_MAIN(tst_conversationparts::TestConversationParts);
#include "tst_conversationparts.moc"
