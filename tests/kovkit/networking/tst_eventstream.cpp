#include "asynctest.h"
#include "heldworkers.h"
#include "networking/apierror.h"
#include "networking/eventstream.h"
#include "networking/websockettransport.h"
#include "testmain.h"
#include "websocketpeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace tst_eventstream {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::runTask;
using kov::test::WebSocketPeer;

namespace {

const QDateTime decodingTime(QDate(2026, 11, 5), QTime(9, 30), Qt::UTC);

QByteArray envelopeJSON(const QString &type, qint64 sequence, const QJsonValue &payload = QJsonValue::Undefined)
{
    QJsonObject object{{u"schemaVersion"_s, 1},
                       {u"eventId"_s, u"evt_%1"_s.arg(sequence)},
                       {u"conversationId"_s, u"conv_1"_s},
                       {u"sequence"_s, sequence},
                       {u"type"_s, type},
                       {u"createdAt"_s, u"2026-10-01T08:00:00Z"_s}};
    if (!payload.isUndefined())
        object.insert(u"payload"_s, payload);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray deltaJSON(qint64 sequence, const QString &text)
{
    return envelopeJSON(u"message.delta"_s, sequence, QJsonObject{{u"messageId"_s, u"msg_1"_s}, {u"text"_s, text}});
}

EventEnvelope envelope(const QByteArray &json)
{
    const std::optional<EventEnvelope> decoded = EventDecoder([] { return decodingTime; }).decode(json);
    Q_ASSERT(decoded);
    return *decoded;
}

// What a consumer saw of a channel: the envelopes, then how it ended.
struct Drained
{
    QList<EventEnvelope> envelopes;
    std::exception_ptr error; // nothing: ended normally
};

QCoro::Task<Drained> drain(EventChannel &channel, CancelToken cancel = {})
{
    Drained drained;
    try {
        for (;;) {
            const std::optional<EventEnvelope> envelope = co_await channel.next(cancel);
            if (!envelope)
                break;
            drained.envelopes.append(*envelope);
        }
    } catch (...) {
        drained.error = std::current_exception();
    }
    co_return drained;
}

template <class E>
std::optional<E> as(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const E &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

EventStream::TokenProvider fixedToken(std::optional<QString> token)
{
    return [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
}

// A connection that delivers nothing until cancelled, and counts its cancels.
class StubConnection : public WebSocketConnection
{
public:
    QCoro::Task<WebSocketMessage> receive(CancelToken) override
    {
        throw WebSocketError(u"stub"_s);
        co_return {};
    }
    void cancel() override { ++cancels; }
    int cancels = 0;
};

class StubConnector : public WebSocketConnector
{
public:
    std::shared_ptr<WebSocketConnection> connect(QNetworkRequest request) override
    {
        requests.append(request);
        connections.append(std::make_shared<StubConnection>());
        return connections.last();
    }
    QList<QNetworkRequest> requests;
    QList<std::shared_ptr<StubConnection>> connections;
};

} // namespace

class TestEventStream : public QObject
{
    Q_OBJECT

private slots:
    // ---- The channel ---------------------------------------------------------------------------------

    void channelDeliversInOrderThenEnds()
    {
        EventChannel channel;
        int terminations = 0;
        channel.setOnTermination([&] { ++terminations; });
        const EventChannel::Producer producer = channel.producer();
        const QList<EventEnvelope> sent{envelope(deltaJSON(3, u"a"_s)), envelope(deltaJSON(1, u"b"_s)),
                                        envelope(deltaJSON(3, u"a"_s))};
        for (const EventEnvelope &e : sent)
            producer.yield(e);
        producer.finish(std::make_exception_ptr(WebSocketError(u"gone"_s)));
        QCOMPARE(terminations, 1);

        const Drained drained = runTask(drain(channel));
        QCOMPARE(drained.envelopes, sent);
        QCOMPARE(as<WebSocketError>(drained.error)->description(), u"gone"_s);
        // The error is reported once; the channel has ended.
        QCOMPARE(runTask(channel.next()), std::nullopt);
    }

    void channelTerminatesOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("finished normally") << u"finish"_s;
        QTest::newRow("finished with an error") << u"error"_s;
        QTest::newRow("waiting consumer cancelled") << u"cancel"_s;
        QTest::newRow("consumer lets go") << u"release"_s;
    }

    void channelTerminatesOnce()
    {
        QFETCH(QString, how);
        auto channel = std::make_unique<EventChannel>();
        int terminations = 0;
        channel->setOnTermination([&] { ++terminations; });
        const EventChannel::Producer producer = channel->producer();

        CancelSource source;
        std::optional<Drained> drained;
        auto consume = [](EventChannel &channel, CancelToken cancel, std::optional<Drained> &out) -> QCoro::Task<> {
            out = co_await drain(channel, cancel);
        };
        auto consuming = consume(*channel, source.token(), drained);

        if (how == u"finish")
            producer.finish();
        else if (how == u"error")
            producer.finish(std::make_exception_ptr(WebSocketError(u"gone"_s)));
        else if (how == u"cancel")
            source.cancel();
        else
            channel.reset();
        // A cancel takes effect when the waiting consumer resumes, on a later turn of the event loop.
        runTask(std::move(consuming));
        QCOMPARE(terminations, 1);
        QVERIFY(producer.isTerminated());

        // Later finishes and yields change nothing.
        producer.yield(envelope(deltaJSON(1, u"late"_s)));
        producer.finish();
        producer.finish(std::make_exception_ptr(WebSocketError(u"late"_s)));
        QCOMPARE(terminations, 1);
        if (channel)
            QCOMPARE(runTask(channel->next()), std::nullopt);

        QVERIFY(drained);
        QVERIFY(drained->envelopes.isEmpty());
        QCOMPARE(bool(as<CancelledError>(drained->error)), how == u"cancel");
        QCOMPARE(bool(as<WebSocketError>(drained->error)), how == u"error");
    }

    void handlerInstalledAfterTerminationRunsAtOnce()
    {
        EventChannel channel;
        channel.producer().finish();
        int terminations = 0;
        channel.setOnTermination([&] { ++terminations; });
        QCOMPARE(terminations, 1);
    }

    // ---- Addresses and tokens ------------------------------------------------------------------------

    void makeURL_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("conversationId");
        QTest::addColumn<std::optional<qint64>>("afterSequence");
        QTest::addColumn<QString>("expected");
        const std::optional<qint64> none;
        QTest::newRow("https with a path") << u"https://kovs.example/api"_s << u"c1"_s << std::optional<qint64>(42)
                                           << u"wss://kovs.example/api/v1/conversations/c1/events?afterSequence=42"_s;
        QTest::newRow("trailing slash") << u"https://kovs.example/api/"_s << u"c1"_s << none
                                        << u"wss://kovs.example/api/v1/conversations/c1/events"_s;
        QTest::newRow("http becomes ws") << u"http://127.0.0.1:8080"_s << u"c1"_s << std::optional<qint64>(0)
                                         << u"ws://127.0.0.1:8080/v1/conversations/c1/events?afterSequence=0"_s;
        QTest::newRow("negative sequence") << u"https://kovs.example"_s << u"c1"_s << std::optional<qint64>(-1)
                                           << u"wss://kovs.example/v1/conversations/c1/events?afterSequence=-1"_s;
        QTest::newRow("wss kept") << u"wss://kovs.example"_s << u"c1"_s << none
                                  << u"wss://kovs.example/v1/conversations/c1/events"_s;
        QTest::newRow("sequence replaces a query")
            << u"https://kovs.example/?x=1"_s << u"c1"_s << std::optional<qint64>(5)
            << u"wss://kovs.example/v1/conversations/c1/events?afterSequence=5"_s;
        QTest::newRow("id is one segment") << u"https://kovs.example"_s << u"../a/b c?"_s << none
                                           << u"wss://kovs.example/v1/conversations/..%2Fa%2Fb%20c%3F/events"_s;
        QTest::newRow("dots inside an id")
            << u"https://kovs.example"_s << u"a..b"_s << none << u"wss://kovs.example/v1/conversations/a..b/events"_s;
        // Ids that would name another resource: no address at all.
        QTest::newRow("empty id") << u"https://kovs.example"_s << u""_s << none << u""_s;
        QTest::newRow("dot") << u"https://kovs.example"_s << u"."_s << none << u""_s;
        QTest::newRow("dot dot") << u"https://kovs.example"_s << u".."_s << std::optional<qint64>(3) << u""_s;
    }

    void makeURL()
    {
        QFETCH(QString, base);
        QFETCH(QString, conversationId);
        QFETCH(std::optional<qint64>, afterSequence);
        QFETCH(QString, expected);
        const QUrl url = EventStream::makeURL(QUrl(base), conversationId, afterSequence);
        QCOMPARE(QString::fromLatin1(url.toEncoded()), expected);
    }

    void idNamingAnotherResourceOpensNoSocket_data()
    {
        QTest::addColumn<QString>("conversationId");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
    }

    void idNamingAnotherResourceOpensNoSocket()
    {
        QFETCH(QString, conversationId);
        auto connector = std::make_shared<StubConnector>();
        EventStream stream(QUrl(u"https://kovs.example/"_s), connector, fixedToken(u"secret"_s));
        EventChannel channel = stream.events(conversationId, std::nullopt);
        const Drained drained = runTask(drain(channel));
        const std::optional<APIError> error = as<APIError>(drained.error);
        QVERIFY(error);
        QCOMPARE(error->kind(), APIError::Kind::invalidResponse);
        QVERIFY(connector->requests.isEmpty());
    }

    void mayCarryToken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("wss") << u"wss://kovs.example/x"_s << true;
        QTest::newRow("ws to 127.0.0.1") << u"ws://127.0.0.1:9/x"_s << true;
        QTest::newRow("ws to ::1") << u"ws://[::1]:9/x"_s << true;
        QTest::newRow("ws to localhost") << u"ws://localhost/x"_s << true;
        QTest::newRow("ws elsewhere") << u"ws://kovs.example/x"_s << false;
        QTest::newRow("another scheme") << u"ftp://kovs.example/x"_s << false;
    }

    void mayCarryToken()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(EventStream::mayCarryToken(QUrl(url)), allowed);
    }

    void tokenNeverSentInTheClear()
    {
        auto connector = std::make_shared<StubConnector>();
        EventStream stream(QUrl(u"http://kovs.example/"_s), connector, fixedToken(u"secret"_s));
        EventChannel channel = stream.events(u"c1"_s, std::nullopt);
        const Drained drained = runTask(drain(channel));
        const std::optional<APIError> error = as<APIError>(drained.error);
        QVERIFY(error);
        QVERIFY(error->isNetwork());
        QVERIFY(connector->requests.isEmpty());
    }

    // ---- Over a real socket --------------------------------------------------------------------------

    void handshakeCarriesTheToken_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<std::optional<QByteArray>>("authorization");
        QTest::newRow("token") << std::optional<QString>(u"tok_1"_s) << std::optional<QByteArray>("Bearer tok_1");
        QTest::newRow("empty token") << std::optional<QString>(u""_s) << std::optional<QByteArray>("Bearer");
        QTest::newRow("no token") << std::optional<QString>() << std::optional<QByteArray>();
    }

    void handshakeCarriesTheToken()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(std::optional<QByteArray>, authorization);
        WebSocketPeer peer;
        peer.script({}, true);
        EventStream stream(peer.httpURL(u"/api"_s), std::make_shared<QtWebSocketConnector>(), fixedToken(token));
        EventChannel channel = stream.events(u"c/1"_s, 9);
        const Drained drained = runTask(drain(channel));
        QVERIFY(as<WebSocketError>(drained.error));

        QCOMPARE(peer.handshakes().size(), 1);
        const WebSocketPeer::Handshake &handshake = peer.handshakes().first();
        QCOMPARE(handshake.path, "/api/v1/conversations/c%2F1/events");
        QCOMPARE(handshake.query, "afterSequence=9");
        // The peer's header parser trims the value; "Bearer " arrives as "Bearer".
        std::optional<QByteArray> sent = handshake.header("Authorization");
        if (sent)
            sent = sent->trimmed();
        QCOMPARE(sent, authorization);
    }

    void deliversKnownEnvelopesThenTheClose()
    {
        WebSocketPeer peer;
        const QByteArray first = deltaJSON(4, u"Hel"_s);
        const QByteArray reset = envelopeJSON(u"stream.reset"_s, 5);
        peer.script(
            {
                WebSocketPeer::text(first),
                WebSocketPeer::text("not json"),
                WebSocketPeer::binary({}),
                WebSocketPeer::text(envelopeJSON(u"future.thing"_s, 6, QJsonObject{})),
                WebSocketPeer::text(reset),
                WebSocketPeer::binary(first), // the same event again, as bytes
                WebSocketPeer::text(deltaJSON(2, u"lo"_s)),
            },
            true);
        EventStream stream(peer.httpURL(), std::make_shared<QtWebSocketConnector>(), fixedToken(u"t"_s),
                           [] { return decodingTime; });
        EventChannel channel = stream.events(u"conv_1"_s, std::nullopt);
        const Drained drained = runTask(drain(channel));

        const QList<EventEnvelope> expected{envelope(first), envelope(reset), envelope(first),
                                            envelope(deltaJSON(2, u"lo"_s))};
        QCOMPARE(drained.envelopes, expected);
        // A normal close by the service is still an error: the model reconnects on it.
        const std::optional<WebSocketError> error = as<WebSocketError>(drained.error);
        QVERIFY(error);
        QVERIFY(error->description().contains(u"1000"_s));
        QCOMPARE(peer.handshakes().first().query, QByteArray());
    }

    // A message of a long reply is decoded on a worker: nothing comes out of the channel while the workers are
    // held, and the message after it waits for it, so both come in the order sent.
    void aLongMessageIsDecodedAsideInItsTurn()
    {
        WebSocketPeer peer;
        QJsonObject completed{{u"id"_s, u"msg_1"_s},
                              {u"conversationId"_s, u"conv_1"_s},
                              {u"role"_s, u"assistant"_s},
                              {u"content"_s, QString(EventStream::decodedAsideBytes, u'x') + u"\n\"end\""_s},
                              {u"sequence"_s, 4},
                              {u"status"_s, u"complete"_s},
                              {u"createdAt"_s, u"2026-10-01T08:00:00Z"_s}};
        const QByteArray first = envelopeJSON(u"message.completed"_s, 4, completed);
        const QByteArray second = deltaJSON(5, u"next"_s);
        QVERIFY(first.size() >= EventStream::decodedAsideBytes);
        peer.script({WebSocketPeer::text(first), WebSocketPeer::text(second)}, true);
        EventStream stream(peer.httpURL(), std::make_shared<QtWebSocketConnector>(), fixedToken(u"t"_s),
                           [] { return decodingTime; });
        EventChannel channel = stream.events(u"conv_1"_s, std::nullopt);
        kov::test::HeldWorkers held;
        QCoro::Task<Drained> draining = drain(channel);
        QTRY_VERIFY(peer.handshakes().size() == 1);
        QTest::qWait(200);
        QVERIFY(!draining.isReady());
        held.release();
        const Drained drained = runTask(std::move(draining));
        QCOMPARE(drained.envelopes, (QList<EventEnvelope>{envelope(first), envelope(second)}));
        const Message *message = drained.envelopes.first().payload.as<Message>();
        QVERIFY(message);
        QCOMPARE(message->content, completed.value(u"content"_s).toString());
    }

    void refusedHandshake_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }

    void refusedHandshake()
    {
        QFETCH(int, status);
        WebSocketPeer peer;
        peer.setMode(WebSocketPeer::Mode::refuse, status);

        // The connection itself reports the status.
        QtWebSocketConnector connector;
        const std::shared_ptr<WebSocketConnection> connection = connector.connect(QNetworkRequest(peer.wsURL()));
        QVERIFY(test::errorOf<WebSocketError>(connection->receive()));
        QCOMPARE(connection->upgradeStatusCode(), std::optional<int>(status));

        EventStream stream(peer.httpURL(), std::make_shared<QtWebSocketConnector>(), fixedToken(u"t"_s));
        EventChannel channel = stream.events(u"c1"_s, std::nullopt);
        const Drained drained = runTask(drain(channel));
        QVERIFY(drained.envelopes.isEmpty());
        const std::optional<APIError> error = as<APIError>(drained.error);
        if (status == 401) {
            QVERIFY(error);
            QCOMPARE(*error, APIError::server(APIErrorCode::unauthorized, u"Unauthorized"_s, std::nullopt, std::nullopt,
                                              401, std::nullopt));
            QVERIFY(error->isSessionExpiry());
        } else {
            QVERIFY(!error);
            QVERIFY(as<WebSocketError>(drained.error));
        }
    }

    void cancelWhileReceivingClosesWithGoingAway()
    {
        WebSocketPeer peer;
        QSignalSpy opened(&peer, &WebSocketPeer::opened);
        QSignalSpy closed(&peer, &WebSocketPeer::closed);
        EventStream stream(peer.httpURL(), std::make_shared<QtWebSocketConnector>(), fixedToken(std::nullopt));
        EventChannel channel = stream.events(u"c1"_s, 1);
        CancelSource source;
        std::optional<Drained> drained;
        auto consume = [](EventChannel &channel, CancelToken cancel, std::optional<Drained> &out) -> QCoro::Task<> {
            out = co_await drain(channel, cancel);
        };
        auto consuming = consume(channel, source.token(), drained);
        QVERIFY(opened.wait());
        peer.socket()->sendTextMessage(QString::fromUtf8(deltaJSON(1, u"x"_s)));
        QTRY_VERIFY(!drained && peer.socket() && peer.socket()->bytesToWrite() == 0);

        source.cancel();
        runTask(std::move(consuming));
        QVERIFY(as<CancelledError>(drained->error));
        QVERIFY(closed.wait());
        QCOMPARE(peer.clientCloseCode(), std::optional(QWebSocketProtocol::CloseCodeGoingAway));
        QCOMPARE(peer.clientCloseReason(), QString());
    }

    void lettingGoWhileTheTokenIsFetchedClosesTheNewConnection()
    {
        auto connector = std::make_shared<StubConnector>();
        auto slowToken = []() -> QCoro::Task<std::optional<QString>> {
            co_await sleepFor(std::chrono::milliseconds(1), {});
            co_return u"t"_s;
        };
        EventStream stream(QUrl(u"https://kovs.example"_s), connector, slowToken);
        {
            EventChannel channel = stream.events(u"c1"_s, std::nullopt);
        }
        QTRY_COMPARE(connector->connections.size(), 1);
        QVERIFY(connector->connections.first()->cancels >= 1);
        QCOMPARE(connector->requests.first().rawHeader("Authorization"), "Bearer t");
    }

    // ---- The socket's own watchdogs ------------------------------------------------------------------

    void handshakeTimesOut()
    {
        WebSocketPeer peer;
        peer.setMode(WebSocketPeer::Mode::silent);
        QtWebSocketConnector connector(
            WebSocketTimings{std::chrono::milliseconds(30), std::chrono::seconds(30), std::chrono::seconds(10)});
        const std::shared_ptr<WebSocketConnection> connection = connector.connect(QNetworkRequest(peer.wsURL()));
        QCOMPARE(connection->upgradeStatusCode(), std::nullopt);
        QVERIFY(test::errorOf<WebSocketError>(connection->receive()));
        QCOMPARE(connection->upgradeStatusCode(), std::nullopt);
    }

    void unansweredPingEndsTheConnection()
    {
        WebSocketPeer peer;
        peer.setMode(WebSocketPeer::Mode::mute);
        QtWebSocketConnector connector(
            WebSocketTimings{std::chrono::seconds(30), std::chrono::milliseconds(10), std::chrono::milliseconds(30)});
        const std::shared_ptr<WebSocketConnection> connection = connector.connect(QNetworkRequest(peer.wsURL()));
        const std::optional<WebSocketError> error = test::errorOf<WebSocketError>(connection->receive());
        QVERIFY(error);
        QCOMPARE(connection->upgradeStatusCode(), std::optional(101));
        QVERIFY(error->description().contains(u"answering"_s));
    }

    void answeredPingsKeepTheConnection()
    {
        WebSocketPeer peer;
        QSignalSpy opened(&peer, &WebSocketPeer::opened);
        QtWebSocketConnector connector(
            WebSocketTimings{std::chrono::seconds(30), std::chrono::milliseconds(5), std::chrono::milliseconds(50)});
        const std::shared_ptr<WebSocketConnection> connection = connector.connect(QNetworkRequest(peer.wsURL()));
        QVERIFY(opened.wait());
        // Long enough for several rounds of pings, each answered by the server.
        QTest::qWait(100);
        peer.socket()->sendBinaryMessage("bytes");
        QCOMPARE(runTask(connection->receive()), WebSocketMessage::fromData("bytes"));
    }

    void cancelIsFinalAndRepeatable()
    {
        WebSocketPeer peer;
        peer.script({WebSocketPeer::text("one"), WebSocketPeer::text("two")});
        QtWebSocketConnector connector;
        const std::shared_ptr<WebSocketConnection> connection = connector.connect(QNetworkRequest(peer.wsURL()));
        QCOMPARE(runTask(connection->receive()), WebSocketMessage::fromText(u"one"_s));
        connection->cancel();
        connection->cancel();
        QVERIFY(test::errorOf<WebSocketError>(connection->receive()));
    }
};

} // namespace tst_eventstream

KOVS_TEST_GUILESS_MAIN(tst_eventstream::TestEventStream);
#include "tst_eventstream.moc"
