// A conversation end to end: the model over the real service client, the real live-event stream and the
// real file cache, against loopback HTTP and WebSocket peers. Waits between reconnects go through a fake
// clock; nothing sleeps for real.

#include "conversation/conversationmodel.h"

#include "networking/apiclient.h"
#include "networking/eventstream.h"
#include "networking/httptransport.h"
#include "networking/websockettransport.h"
#include "storage/cachestore.h"

#include "asynctest.h"
#include "fakeclock.h"
#include "fixtures.h"
#include "loopbackpeer.h"
#include "testmain.h"
#include "websocketpeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace tst_conversationflow {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::FakeClock;
using kov::test::LoopbackPeer;
using kov::test::runTask;
using kov::test::WebSocketPeer;

namespace {

QCoro::Task<std::optional<QString>> token()
{
    co_return u"tok_abc"_s;
}

QDateTime at(int second)
{
    return QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).addSecs(second);
}

Message message(const QString &id, qint64 sequence, MessageRole role, const QString &content, MessageStatus status)
{
    Message m;
    m.id = id;
    m.conversationId = u"conv_1"_s;
    m.role = role;
    m.content = content;
    m.sequence = sequence;
    m.runId = u"run_1"_s;
    m.status = status;
    m.createdAt = at(int(sequence));
    return m;
}

Run run(RunStatus status)
{
    Run r;
    r.id = u"run_1"_s;
    r.conversationId = u"conv_1"_s;
    r.status = status;
    r.operationId = u"op_first"_s;
    r.model = u"model"_s;
    r.createdAt = at(0);
    return r;
}

LoopbackPeer::Answer snapshotAnswer(qint64 lastSequence, QList<Message> recent, std::optional<Run> active,
                                    std::optional<QString> activeText)
{
    Snapshot s;
    s.conversation = {u"conv_1"_s, u"kov_1"_s};
    s.lastSequence = lastSequence;
    s.recentMessages = std::move(recent);
    s.activeRun = std::move(active);
    s.activeText = std::move(activeText);
    return LoopbackPeer::Answer::json(200, Coding::encodeBytes(s));
}

// One live event as the service writes it.
WebSocketPeer::Message frame(qint64 sequence, const QString &type, const QJsonValue &payload)
{
    const QJsonObject event{{u"schemaVersion"_s, 1},
                            {u"eventId"_s, u"evt_%1"_s.arg(sequence)},
                            {u"conversationId"_s, u"conv_1"_s},
                            {u"sequence"_s, sequence},
                            {u"runId"_s, u"run_1"_s},
                            {u"type"_s, type},
                            {u"createdAt"_s, u"2026-12-01T09:00:00.000Z"_s},
                            {u"payload"_s, payload}};
    return WebSocketPeer::text(QJsonDocument(event).toJson(QJsonDocument::Compact));
}

WebSocketPeer::Message deltaFrame(qint64 sequence, const QString &text)
{
    return frame(sequence, u"message.delta"_s, QJsonObject{{u"messageId"_s, u"a1"_s}, {u"text"_s, text}});
}

Kov conversationKov()
{
    Kov kov = Coding::decodeBytes<Kov>(kov::test::fixtureBytes(u"records/kov-minimal.json"_s));
    kov.id = u"kov_1"_s;
    kov.conversationId = u"conv_1"_s;
    return kov;
}

struct Stack
{
    QNetworkAccessManager network;
    std::shared_ptr<NetworkTransport> transport;
    std::unique_ptr<ConversationModel> model;

    Stack(const LoopbackPeer &http, const WebSocketPeer &socket, const AccountCache &cache, FakeClock &clock)
        : transport(std::make_shared<NetworkTransport>(&network, clock.sleepFunction()))
    {
        ConversationModel::Services services;
        // The waits between a request's attempts go through the fake clock too.
        services.useFamiliesOf(std::make_shared<APIClient>(
            http.url(), transport, [] { return token(); }, 3,
            RequestPipeline::standardRetryDelay(clock.sleepFunction())));
        services.events = std::make_shared<EventStream>(socket.httpURL(), std::make_shared<QtWebSocketConnector>(),
                                                        [] { return token(); });
        services.backoff = Backoff{0.5, 5.0, [] { return 0.0; }};
        AccountContext context;
        context.sleep = clock.sleepFunction();
        model = std::make_unique<ConversationModel>(std::move(context), std::move(services), conversationKov(), cache);
    }

    // The model's end cancels what it waits for; those frames are freed once the event loop turns, while
    // the network and the socket they hold are still there.
    ~Stack()
    {
        model.reset();
        kov::test::drainEventLoop();
    }
};

QList<QJsonObject> submitBodies(const LoopbackPeer &peer)
{
    QList<QJsonObject> bodies;
    for (const LoopbackPeer::Request &request : peer.requests())
        if (request.method == "POST" && request.path.endsWith("/submissions"))
            bodies.append(QJsonDocument::fromJson(request.body).object());
    return bodies;
}

// An answer that breaks off after its head: the request reached the service, its answer is lost on the way.
LoopbackPeer::Answer lostAnswer()
{
    return LoopbackPeer::Answer::raw("HTTP/1.1 202 Accepted\r\nContent-Type: application/json\r\n"
                                     "Content-Length: 400\r\n\r\n{\"operationId\":");
}

} // namespace

class TestConversationFlow : public QObject
{
    Q_OBJECT

private slots:
    // A reply streams in, the connection drops in the middle, the model reconnects from its cursor,
    // refreshes and ends with the whole text once.
    void aReplySurvivesADroppedConnection()
    {
        LoopbackPeer http;
        WebSocketPeer socket;
        FakeClock clock;
        QTemporaryDir folder;
        AccountCache cache(u"user_1"_s, std::make_shared<FileCacheStore>(folder.path()));
        const Message question = message(u"u1"_s, 1, MessageRole::user, u"Say hello"_s, MessageStatus::complete);
        const Message started = message(u"a1"_s, 2, MessageRole::assistant, QString(), MessageStatus::streaming);
        http.enqueue(snapshotAnswer(2, {question, started}, run(RunStatus::running), QString()));
        http.enqueue(snapshotAnswer(2, {question, started}, run(RunStatus::running), QString()));
        socket.script({deltaFrame(3, u"Hel"_s), deltaFrame(4, u"lo"_s)});

        Stack stack(http, socket, cache, clock);
        ConversationModel &model = *stack.model;
        runTask(model.sync()->awaitLoad());
        model.startListening(false);
        QTRY_COMPARE(model.store()->messages().size(), qsizetype(2));
        QTRY_COMPARE(model.store()->messages().at(1).content, u"Hello"_s);
        QCOMPARE(model.connection(), ConnectionState::connected);
        // Streamed text stays out of the cache.
        QCOMPARE(cache.messages(u"conv_1"_s).at(1).content, QString());

        // The connection drops mid-reply. The service's snapshot lags behind what arrived; the stream
        // replays from the cursor, a repeat included.
        http.enqueue(snapshotAnswer(3, {question, started}, run(RunStatus::running), u"Hel"_s));
        Message finished = started;
        finished.content = u"Hello, world."_s;
        finished.status = MessageStatus::complete;
        socket.script({deltaFrame(4, u"lo"_s), deltaFrame(5, u", world."_s)});
        socket.socket()->abort();
        QTRY_COMPARE(model.connection(), ConnectionState::reconnecting);
        QTRY_COMPARE(clock.pendingSleeps(), qsizetype(1));
        clock.advance(clock.requestedSleeps().last());

        // The repeat is not applied twice.
        QTRY_COMPARE(model.store()->messages().at(1).content, u"Hello, world."_s);
        QCOMPARE(model.store()->messages().at(1).status, MessageStatus::streaming);
        for (const WebSocketPeer::Message &event : {frame(6, u"message.completed"_s, encode(finished)),
                                                    frame(7, u"run.updated"_s, encode(run(RunStatus::completed)))})
            socket.socket()->sendTextMessage(QString::fromUtf8(event.bytes));
        QTRY_COMPARE(model.store()->messages().at(1).status, MessageStatus::complete);
        QCOMPARE(model.connection(), ConnectionState::connected);
        QCOMPARE(model.store()->messages().size(), qsizetype(2));
        QCOMPARE(model.store()->messages().at(1).content, u"Hello, world."_s);
        QCOMPARE(model.store()->activeRunId(), std::nullopt);
        QCOMPARE(socket.handshakes().size(), 2);
        QCOMPARE(socket.handshakes().at(0).query, "afterSequence=2");
        QCOMPARE(socket.handshakes().at(1).query, "afterSequence=4");
        QCOMPARE(cache.messages(u"conv_1"_s).at(1).content, u"Hello, world."_s);
        model.stopListening();
    }

    // The service takes the socket's connection and leaves its opening handshake unanswered once. Meanwhile the
    // live connection does not say it is up, though the snapshot came; the attempt is given up once the
    // backoff's longest wait has passed (not the socket's own half minute), and the next, made at once, is
    // answered.
    void aHandshakeLeftUnansweredHoldsTheNextAttemptNoLongerThanTheBackoff()
    {
        LoopbackPeer http;
        WebSocketPeer socket;
        FakeClock clock;
        QTemporaryDir folder;
        AccountCache cache(u"user_1"_s, std::make_shared<FileCacheStore>(folder.path()));
        for (int i = 0; i < 2; ++i)
            http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        socket.setMode(WebSocketPeer::Mode::silent);

        Stack stack(http, socket, cache, clock);
        ConversationModel &model = *stack.model;
        model.startListening(false);
        const Backoff backoff{0.5, 5.0, [] { return 0.0; }};
        QTRY_COMPARE(socket.handshakes().size(), 1);
        QTRY_COMPARE(http.requests().size(), 1);
        QTRY_VERIFY(clock.requestedSleeps().contains(backoff.longest()));
        QCOMPARE(model.connection(), ConnectionState::connecting);
        QVERIFY(model.sync()->hasBaseline());

        socket.setMode(WebSocketPeer::Mode::accept);
        clock.advance(backoff.longest());
        QTRY_COMPARE(model.connection(), ConnectionState::connected);
        QCOMPARE(socket.handshakes().size(), 2);
        QCOMPARE(clock.elapsed(), backoff.longest());
        model.stopListening();
    }

    // The app goes away while a message is on its way; rebuilt over the same cache folder, it sends the
    // message again once, under the same operation id.
    void aMessageSentAtTeardownGoesOutOnce()
    {
        LoopbackPeer http;
        WebSocketPeer socket;
        FakeClock clock;
        QTemporaryDir folder;
        http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        http.enqueue(LoopbackPeer::Answer::hold());
        {
            AccountCache cache(u"user_1"_s, std::make_shared<FileCacheStore>(folder.path()));
            Stack stack(http, socket, cache, clock);
            runTask(stack.model->sync()->awaitLoad());
            stack.model->setDraft(u"Plan the week"_s);
            QCoro::Task<> sending = stack.model->outbox()->awaitSend();
            QTRY_COMPARE(http.heldCount(), qsizetype(1));
            stack.model.reset();
            cache.close();
            runTask(std::move(sending));
        }
        const QList<QJsonObject> before = submitBodies(http);
        QCOMPARE(before.size(), 1);
        const QString operationId = before.at(0).value(u"operationId"_s).toString();
        QVERIFY(!operationId.isEmpty());

        Receipt receipt;
        receipt.operationId = operationId;
        receipt.submissionId = u"sub_1"_s;
        receipt.status = ReceiptStatus::queued;
        http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        http.enqueue(LoopbackPeer::Answer::json(202, Coding::encodeBytes(receipt)));
        AccountCache cache(u"user_1"_s, std::make_shared<FileCacheStore>(folder.path()));
        Stack stack(http, socket, cache, clock);
        ConversationModel &model = *stack.model;
        QCOMPARE(model.draft(), u"Plan the week"_s);
        runTask(model.sync()->awaitLoad());
        model.startListening(false);
        QTRY_VERIFY(!model.outbox()->pendingOperation());
        QTRY_VERIFY(!model.isSending());

        const QList<QJsonObject> after = submitBodies(http);
        QCOMPARE(after.size(), 2);
        QCOMPARE(after.at(1).value(u"operationId"_s).toString(), operationId);
        QCOMPARE(after.at(1).value(u"content"_s).toString(), u"Plan the week"_s);
        QCOMPARE(model.runControls()->queue().size(), 1);
        QCOMPARE(model.draft(), QString());
        QVERIFY(!cache.pendingOperation(u"conv_1"_s));
        model.stopListening();
    }

    // The service takes a message and echoes it on the socket, which stays up, while every answer to its
    // request is lost on the way back. The echo settles it: the message leaves the composer and the offline
    // state, and what the user writes next goes out alone; the service got the first text under one
    // operation id only.
    void aMessageEchoedWhileItsAnswersAreLostIsSent_data()
    {
        QTest::addColumn<bool>("echoFirst");
        QTest::newRow("echo while the answers are lost") << true;
        QTest::newRow("echo after the send gave up") << false;
    }
    void aMessageEchoedWhileItsAnswersAreLostIsSent()
    {
        QFETCH(bool, echoFirst);
        LoopbackPeer http;
        WebSocketPeer socket;
        FakeClock clock;
        QTemporaryDir folder;
        AccountCache cache(u"user_1"_s, std::make_shared<FileCacheStore>(folder.path()));
        http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        for (int i = 0; i < 3; ++i)
            http.enqueue(lostAnswer());

        Stack stack(http, socket, cache, clock);
        ConversationModel &model = *stack.model;
        runTask(model.sync()->awaitLoad());
        model.startListening(false);
        QTRY_COMPARE(model.connection(), ConnectionState::connected);

        const auto echo = [&] {
            const QString operationId = submitBodies(http).at(0).value(u"operationId"_s).toString();
            Run started = run(RunStatus::running);
            started.operationId = operationId;
            const Message stored = message(u"u1"_s, 1, MessageRole::user, u"Plan the week"_s, MessageStatus::complete);
            for (const WebSocketPeer::Message &event :
                 {frame(1, u"message.created"_s, encode(stored)), frame(2, u"run.updated"_s, encode(started))})
                socket.socket()->sendTextMessage(QString::fromUtf8(event.bytes));
        };

        model.setDraft(u"Plan the week"_s);
        QCoro::Task<> sending = model.outbox()->awaitSend();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const std::chrono::milliseconds wait = RequestPipeline::standardRetryWait(attempt);
            QTRY_VERIFY(clock.requestedSleeps().contains(wait));
            if (attempt == 1 && echoFirst) {
                echo();
                QTRY_VERIFY(model.store()->message(u"u1"_s));
                QVERIFY(model.isSending());
            }
            clock.advance(wait);
        }
        runTask(std::move(sending));
        QCOMPARE(submitBodies(http).size(), 3);
        if (!echoFirst) {
            // The send gave up, though the socket is up: the message waits in its own row to go again, and
            // nothing says that the connection is being made again.
            QVERIFY(model.isOffline());
            QCOMPARE(model.pendingSend(), PendingSend::triedAgain);
            QCOMPARE(model.disconnectedNotice(), std::nullopt);
            QCOMPARE(model.draft(), QString());
            const QString operationId = submitBodies(http).at(0).value(u"operationId"_s).toString();
            QVERIFY(model.store()->message(u"local-"_s + operationId));
            echo();
            QTRY_VERIFY(model.store()->message(u"u1"_s));
        }

        QTRY_COMPARE(model.draft(), QString());
        QVERIFY(!model.isOffline());
        QVERIFY(!model.hasPendingSend());
        QCOMPARE(model.disconnectedNotice(), std::nullopt);
        QVERIFY(!model.outbox()->pendingOperation());
        QVERIFY(!cache.pendingOperation(u"conv_1"_s));
        QCOMPARE(model.errorMessage(), std::nullopt);
        QStringList rows;
        for (const ChatMessage &row : model.store()->messages())
            rows.append(row.id);
        QCOMPARE(rows, QStringList{u"u1"_s});

        // What the user writes next goes out on its own, under an id of its own.
        Receipt queued;
        queued.submissionId = u"sub_2"_s;
        queued.status = ReceiptStatus::queued;
        http.enqueue(LoopbackPeer::Answer::json(202, Coding::encodeBytes(queued)));
        model.setDraft(u"And the weekend"_s);
        runTask(model.outbox()->awaitSend());
        const QList<QJsonObject> bodies = submitBodies(http);
        QCOMPARE(bodies.size(), 4);
        const QString first = bodies.at(0).value(u"operationId"_s).toString();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(bodies.at(i).value(u"operationId"_s).toString(), first);
            QCOMPARE(bodies.at(i).value(u"content"_s).toString(), u"Plan the week"_s);
        }
        QVERIFY(bodies.at(3).value(u"operationId"_s).toString() != first);
        QCOMPARE(bodies.at(3).value(u"content"_s).toString(), u"And the weekend"_s);
        QCOMPARE(model.draft(), QString());
        model.stopListening();
    }

    // Every attempt of a send is reset before it reaches the service, while the socket stays up, so no
    // reconnect comes to send it. The message keeps its own row and the composer says that it is tried again,
    // which it is after the reconnect backoff (growing with each send lost), under its operation id; nothing
    // says the connection is being made again, and a live event that ends the offline state meanwhile leaves
    // it so, not sitting there unsent.
    void aSendThatNeverReachesTheServiceGoesOutByItself_data()
    {
        QTest::addColumn<int>("lostSends");
        QTest::addColumn<bool>("eventMeanwhile");
        QTest::newRow("lost once") << 1 << false;
        QTest::newRow("lost once, a live event meanwhile") << 1 << true;
        QTest::newRow("lost twice, a live event meanwhile") << 2 << true;
    }
    void aSendThatNeverReachesTheServiceGoesOutByItself()
    {
        QFETCH(int, lostSends);
        QFETCH(bool, eventMeanwhile);
        LoopbackPeer http;
        WebSocketPeer socket;
        FakeClock clock;
        QTemporaryDir folder;
        AccountCache cache(u"user_1"_s, std::make_shared<FileCacheStore>(folder.path()));
        http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        http.enqueue(snapshotAnswer(0, {}, std::nullopt, std::nullopt));
        // Submissions are reset until the service is reachable again (Qt tries a reset request again by
        // itself, so their number is not the client's attempts').
        bool reachable = false;
        Receipt queued;
        queued.submissionId = u"sub_1"_s;
        queued.status = ReceiptStatus::queued;
        http.setRouter([&](const LoopbackPeer::Request &request) -> std::optional<LoopbackPeer::Answer> {
            if (request.method != "POST" || !request.path.endsWith("/submissions"))
                return std::nullopt;
            return reachable ? LoopbackPeer::Answer::json(202, Coding::encodeBytes(queued))
                             : LoopbackPeer::Answer::close();
        });

        Stack stack(http, socket, cache, clock);
        ConversationModel &model = *stack.model;
        runTask(model.sync()->awaitLoad());
        model.startListening(false);
        QTRY_COMPARE(model.connection(), ConnectionState::connected);

        const QString text = u"Plan the week"_s;
        model.setDraft(text);
        QCoro::Task<> sending = model.outbox()->awaitSend();
        const Backoff backoff{0.5, 5.0, [] { return 0.0; }};
        // The waits asked for so far that last `wait` (the transport's own time limits run on the clock too).
        const auto asked = [&clock](std::chrono::milliseconds wait) { return clock.requestedSleeps().count(wait); };
        for (int lost = 1; lost <= lostSends; ++lost) {
            for (int attempt = 1; attempt <= 2; ++attempt) {
                const std::chrono::milliseconds wait = RequestPipeline::standardRetryWait(attempt);
                QTRY_COMPARE(asked(wait), lost);
                clock.advance(wait);
            }
            if (lost == 1)
                runTask(std::move(sending));
            QTRY_VERIFY(model.isOffline());
            QTRY_VERIFY(!model.isSending());
            QCOMPARE(model.draft(), QString());
            QCOMPARE(model.store()->messages().size(), 1);
            QVERIFY(model.store()->messages().constFirst().isPending);
            QCOMPARE(model.store()->messages().constFirst().content, text);
            QCOMPARE(model.pendingSend(), PendingSend::triedAgain);
            QCOMPARE(model.disconnectedNotice(), std::nullopt);
            if (eventMeanwhile) {
                const QJsonObject file =
                    QJsonDocument::fromJson(kov::test::fixtureBytes(u"records/file-minimal.json"_s)).object();
                socket.socket()->sendTextMessage(QString::fromUtf8(frame(0, u"file.updated"_s, file).bytes));
                QTRY_VERIFY(!model.isOffline());
                QCOMPARE(model.draft(), QString());
                QCOMPARE(model.pendingSend(), PendingSend::triedAgain);
            }
            reachable = lost == lostSends;
            QTRY_COMPARE(asked(backoff.delay(lost)), 1);
            clock.advance(backoff.delay(lost));
        }

        QTRY_VERIFY(!model.outbox()->pendingOperation());
        QTRY_VERIFY(!model.isSending());
        QList<QJsonObject> bodies;
        for (const LoopbackPeer::Request &request : http.routedRequests())
            bodies.append(QJsonDocument::fromJson(request.body).object());
        QVERIFY(bodies.size() >= 3 * lostSends + 1);
        for (const QJsonObject &body : bodies) {
            QCOMPARE(body.value(u"operationId"_s), bodies.at(0).value(u"operationId"_s));
            QCOMPARE(body.value(u"content"_s).toString(), text);
        }
        QCOMPARE(model.draft(), QString());
        QVERIFY(!model.isOffline());
        QVERIFY(!model.hasPendingSend());
        QCOMPARE(model.disconnectedNotice(), std::nullopt);
        QCOMPARE(model.runControls()->queue().size(), 1);
        QVERIFY(!cache.pendingOperation(u"conv_1"_s));
        model.stopListening();
    }
};

} // namespace tst_conversationflow

KOVS_TEST_GUILESS_MAIN(tst_conversationflow::TestConversationFlow);
#include "tst_conversationflow.moc"
