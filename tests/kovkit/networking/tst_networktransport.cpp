#include "asynctest.h"
#include "compressedbody.h"
#include "fakeclock.h"
#include "loopbackpeer.h"
#include "networking/apierror.h"
#include "networking/httptransport.h"
#include "networking/requestpipeline.h"
#include "testmain.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

namespace kov::tst_networktransport {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kov::test::deflated;
using kov::test::errorOf;
using kov::test::FakeClock;
using kov::test::gzipped;
using kov::test::LoopbackPeer;
using kov::test::rawDeflated;
using kov::test::runTask;
using kov::test::sizeableJson;
using Answer = kov::test::LoopbackPeer::Answer;

namespace {

// A reply that ends without an error after the bytes it is given, whatever length its head declares: what
// Qt's HTTP layer does now and then when a connection closes in the middle of a body.
class CannedReply : public QNetworkReply
{
public:
    CannedReply(const QNetworkRequest &request, QByteArray head, QByteArray body, QObject *parent)
        : QNetworkReply(parent)
        , m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                setRawHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT metaDataChanged();
                Q_EMIT readyRead();
                setFinished(true);
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_body.size() - m_read);
        std::copy_n(m_body.constData() + m_read, count, data);
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

class CannedManager : public QNetworkAccessManager
{
public:
    QByteArray head;
    QByteArray body;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        return new CannedReply(request, head, body, this);
    }
};

} // namespace

class TestNetworkTransport : public QObject
{
    Q_OBJECT

private:
    QNetworkAccessManager m_manager;

    static HTTPRequest get(const QUrl &url, HTTPHeaders headers = {})
    {
        HTTPRequest request;
        request.url = url;
        request.headers = std::move(headers);
        request.timeout = 60s;
        return request;
    }

    // Waits (on the event loop) until the peer has received `count` requests.
    static bool waitForRequests(const LoopbackPeer &peer, qsizetype count)
    {
        return QTest::qWaitFor([&] { return peer.requests().size() >= count; });
    }

private slots:
    void cleanup() { kov::test::drainEventLoop(); }

    void sendsTheRequestUnchanged_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<std::optional<QByteArray>>("body");

        QTest::newRow("GET with query") << QByteArray("GET") << u"/v1/kovs?a=%2B%2F%25&b"_s
                                        << std::optional<QByteArray>();
        QTest::newRow("POST JSON") << QByteArray("POST") << u"/v1/kovs"_s
                                   << std::optional<QByteArray>(R"({"name":"A \u00e9","operationId":"x"})");
        QTest::newRow("PUT bytes") << QByteArray("PUT") << u"/v1/uploads/u1/content"_s
                                   << std::optional(QByteArray("\x00\x01\xff\r\n\r\nend", 10));
        QTest::newRow("PATCH") << QByteArray("PATCH") << u"/v1/kovs/k%2F1"_s << std::optional<QByteArray>("{}");
        QTest::newRow("DELETE") << QByteArray("DELETE") << u"/v1/files/f1"_s << std::optional<QByteArray>();
        QTest::newRow("POST without body")
            << QByteArray("POST") << u"/v1/kovs/k1/restore"_s << std::optional<QByteArray>();
    }

    void sendsTheRequestUnchanged()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pathAndQuery);
        QFETCH(std::optional<QByteArray>, body);

        LoopbackPeer peer;
        peer.enqueue(Answer::json(201, R"({"ok":true})", {{"X-Request-Id", "r-1"}}));
        NetworkTransport transport(&m_manager);
        HTTPRequest request = get(peer.url(pathAndQuery), {{"Accept", "application/json"}, {"X-Extra", "1"}});
        request.method = method;
        request.body = body;
        if (body)
            request.headers.emplaceBack("Content-Type", "application/octet-stream");

        const HTTPResponse response = runTask(transport.send(request, {}));
        QCOMPARE(response.status, 201);
        QCOMPARE(response.body, QByteArray(R"({"ok":true})"));
        QCOMPARE(response.header("x-request-id"), QByteArray("r-1"));

        QCOMPARE(peer.requests().size(), 1);
        const LoopbackPeer::Request &seen = peer.requests().first();
        QCOMPARE(seen.method, method);
        QCOMPARE(QString::fromLatin1(seen.target), pathAndQuery);
        QCOMPARE(seen.body, body.value_or(QByteArray()));
        QCOMPARE(seen.header("Accept"), QByteArray("application/json"));
        QCOMPARE(seen.header("X-Extra"), QByteArray("1"));
        QCOMPARE(seen.header("Content-Type").has_value(), body.has_value());
        QVERIFY(!seen.header("Authorization"));
    }

    void anyStatusIsAnAnswer()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::http(500, "<html><body>Oops</body></html>", {{"Content-Type", "text/html"}}));
        peer.enqueue(Answer::http(407, "proxy?"));
        NetworkTransport transport(&m_manager);

        const HTTPResponse response = runTask(transport.send(get(peer.url(u"/x"_s)), {}));
        QCOMPARE(response.status, 500);
        QCOMPARE(response.body, QByteArray("<html><body>Oops</body></html>"));
        QCOMPARE(response.header("Content-Type"), QByteArray("text/html"));

        const HTTPResponse other = runTask(transport.send(get(peer.url(u"/y"_s)), {}));
        QCOMPARE(other.status, 407);
    }

    void otherSchemesAreNoHttpAnswer_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("file") << QUrl(u"file:///etc/hostname"_s);
        QTest::newRow("data") << QUrl(u"data:text/plain,hello"_s);
        QTest::newRow("ftp") << QUrl(u"ftp://127.0.0.1/x"_s);
    }

    void otherSchemesAreNoHttpAnswer()
    {
        QFETCH(QUrl, url);
        NetworkTransport transport(&m_manager);
        const auto error = errorOf<APIError>(transport.send(get(url), {}));
        QVERIFY(error);
        QCOMPARE(*error, APIError::invalidResponse());
    }

    // A failure after the head came broke the answer off: it is cut short, not a failure to reach the peer.
    void failuresBelowHttpAreTransportErrors_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<TransportError::Kind>("kind");
        QTest::newRow("closed without answer") << Answer::close() << TransportError::Kind::failed;
        QTest::newRow("not HTTP") << Answer::raw("HELLO THERE\r\n\r\n") << TransportError::Kind::failed;
        QTest::newRow("body cut short")
            << Answer::raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"a\":")
            << TransportError::Kind::cutShort;
    }

    void failuresBelowHttpAreTransportErrors()
    {
        QFETCH(Answer, answer);
        QFETCH(TransportError::Kind, kind);
        LoopbackPeer peer;
        // Qt's HTTP layer sends a request again by itself (a few times) when the connection closes before a
        // whole answer head arrived: it takes that for a stale kept-alive connection.
        for (int i = 0; i < 10; ++i)
            peer.enqueue(answer);
        NetworkTransport transport(&m_manager);
        const auto error = errorOf<TransportError>(transport.send(get(peer.url(u"/x"_s)), {}));
        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        QVERIFY(!error->description().isEmpty());
    }

    // Only a body of the length its head declares is an answer; a compressed body's length is that of its
    // bytes on the wire, not of what they inflate to.
    void aBodyOfAnotherLengthThanDeclaredIsNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("answered");

        const QByteArray compressed = gzipped("the whole file");
        const QByteArray compressedLength = "Content-Length: " + QByteArray::number(compressed.size());
        QTest::newRow("cut short") << QByteArray("Content-Length: 9000") << QByteArray(4000, 'o') << false;
        QTest::newRow("two bodies run together")
            << QByteArray("Content-Length: 14") << QByteArray(QByteArray(4000, 'o') + "the whole file") << false;
        QTest::newRow("whole") << QByteArray("Content-Length: 14") << QByteArray("the whole file") << true;
        QTest::newRow("no length declared") << QByteArray() << QByteArray("the whole file") << true;
        QTest::newRow("compressed") << compressedLength + "\nContent-Encoding: gzip" << compressed << true;
        QTest::newRow("compressed, the inflated length declared")
            << QByteArray("Content-Length: 14\nContent-Encoding: gzip") << compressed << false;
        // Read until the connection closed: only the compressed stream can tell that it was cut.
        QTest::newRow("compressed, no length declared") << QByteArray("Content-Encoding: gzip") << compressed << true;
        QTest::newRow("compressed, cut, no length declared")
            << QByteArray("Content-Encoding: gzip") << compressed.left(compressed.size() / 2) << false;
    }

    void aBodyOfAnotherLengthThanDeclaredIsNoAnswer()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(bool, answered);
        const QByteArray whole = head.contains("gzip") ? QByteArray("the whole file") : body;

        CannedManager manager;
        manager.head = head;
        manager.body = body;
        NetworkTransport transport(&manager);
        const QUrl url(u"http://127.0.0.1:9/signed"_s);

        HTTPRequest request = get(url);
        HTTPRequest streamed = get(url);
        QByteArray sunk;
        streamed.bodySink = [&sunk](QByteArrayView chunk) {
            sunk += chunk;
            return true;
        };
        if (answered) {
            QCOMPARE(runTask(transport.send(request, {})).body, whole);
            QCOMPARE(runTask(transport.send(streamed, {})).status, 200);
            QCOMPARE(sunk, whole);
        } else {
            for (const HTTPRequest &sent : {request, streamed}) {
                const auto error = errorOf<TransportError>(transport.send(sent, {}));
                QVERIFY(error);
                QCOMPARE(error->kind(), TransportError::Kind::cutShort);
            }
        }
    }

    // Compressed bodies are asked for and inflated by the transport. A compressed stream says where it ends, so
    // one that was cut short is no answer, whatever its framing claimed (Qt itself would hand on what it
    // inflated of it as a whole body); one that ended is the whole body, streamed or not.
    void aCompressedBodyIsWholeOnlyWhenItsStreamEnded_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("whole");

        const QByteArray json = sizeableJson();
        const QByteArray gz = gzipped(json);
        const QByteArray half = gz.left(gz.size() / 2);
        const QByteArray zlib = deflated(json);
        const QByteArray zlibHalf = zlib.left(zlib.size() / 2);
        const QByteArray raw = rawDeflated(json);
        const QByteArray rawHalf = raw.left(raw.size() / 2);
        const QByteArray zeros(8, '\0');
        const auto chunked = [](const QByteArray &bytes) {
            return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n0\r\n\r\n";
        };
        const QByteArray gzipHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n";
        const QByteArray deflateHead =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: deflate\r\n";
        const auto length = [](const QByteArray &bytes) {
            return "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n";
        };

        QTest::newRow("gzip, whole") << gzipHead + length(gz) + gz << true;
        QTest::newRow("deflate, whole, chunked")
            << deflateHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(zlib) << true;
        QTest::newRow("gzip, cut short of its declared length") << gzipHead + length(gz) + half << false;
        QTest::newRow("gzip, cut, with the length of what came") << gzipHead + length(half) + half << false;
        QTest::newRow("gzip, cut, chunked and ended")
            << gzipHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(half) << false;
        QTest::newRow("deflate, cut, with the length of what came")
            << deflateHead + length(zlibHalf) + zlibHalf << false;
        // Deflate as many servers send it, without the zlib header; gzip with zero bytes after its end, which
        // gzip itself takes.
        QTest::newRow("deflate without its zlib header, whole") << deflateHead + length(raw) + raw << true;
        QTest::newRow("deflate without its zlib header, whole, chunked")
            << deflateHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(raw) << true;
        QTest::newRow("deflate without its zlib header, cut") << deflateHead + length(rawHalf) + rawHalf << false;
        QTest::newRow("gzip, zero bytes after its end") << gzipHead + length(gz + zeros) + gz + zeros << true;
        QTest::newRow("gzip, zero bytes after its end, chunked")
            << gzipHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(gz + zeros) << true;
    }

    void aCompressedBodyIsWholeOnlyWhenItsStreamEnded()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, whole);

        LoopbackPeer peer;
        peer.enqueue(Answer::raw(answer));
        peer.enqueue(Answer::raw(answer));
        NetworkTransport transport(&m_manager);
        HTTPRequest streamed = get(peer.url(u"/signed"_s));
        QByteArray sunk;
        streamed.bodySink = [&sunk](QByteArrayView chunk) {
            sunk += chunk;
            return true;
        };
        if (whole) {
            QCOMPARE(runTask(transport.send(get(peer.url(u"/x"_s)), {})).body, sizeableJson());
            QCOMPARE(runTask(transport.send(streamed, {})).status, 200);
            QCOMPARE(sunk, sizeableJson());
        } else {
            for (const HTTPRequest &request : {get(peer.url(u"/x"_s)), streamed}) {
                const auto error = errorOf<TransportError>(transport.send(request, {}));
                QVERIFY(error);
                QCOMPARE(error->kind(), TransportError::Kind::cutShort);
            }
        }
        QCOMPARE(peer.requests().size(), 2);
        QCOMPARE(peer.requests().at(0).header("Accept-Encoding"), QByteArray("gzip, deflate"));
    }

    // Bytes that are no stream of the encoding named are a malformed answer, not a cut one: not asked again.
    void aBodyThatDoesNotInflateIsMalformed()
    {
        LoopbackPeer peer;
        const QByteArray garbage(3000, 'x');
        peer.enqueue(Answer::http(200, garbage, {{"Content-Encoding", "gzip"}}));
        NetworkTransport transport(&m_manager);
        const auto error = errorOf<APIError>(transport.send(get(peer.url(u"/x"_s)), {}));
        QVERIFY(error);
        QCOMPARE(*error, APIError::invalidResponse());
    }

    // An answer that compresses well is an answer, not a trap, as long as it inflates to no more than the
    // transport holds: a snapshot of 15.6 MB (three tables of 5 MB) comes as some tens of kilobytes. Past the
    // bound, however it compressed, it is refused; a body streamed to a sink is bounded by the sink alone.
    void aCompressedAnswerIsBoundedBySizeNotByRatio_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("inflated");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("whole");

        QByteArray snapshot = "{\"tables\":[";
        for (int table = 0; table < 3; ++table) {
            snapshot += "{\"rows\":[";
            for (int row = 0; row < 100000; ++row)
                snapshot +=
                    "{\"cell\":\"" + QByteArray::number(row % 64) + "\",\"text\":\"" + QByteArray(28, 'x') + "\"},";
            snapshot += "{}]},";
        }
        snapshot += "{}]}";
        const qint64 held = NetworkTransport::defaultHeldBodyLimit;
        QTest::newRow("three tables of 5 MB as gzip")
            << QByteArray("gzip") << gzipped(snapshot) << snapshot << held << true;
        QTest::newRow("three tables of 5 MB as deflate")
            << QByteArray("deflate") << deflated(snapshot) << snapshot << held << true;
        QTest::newRow("three tables of 5 MB as raw deflate")
            << QByteArray("deflate") << rawDeflated(snapshot) << snapshot << held << true;
        const QByteArray megabyte(1024 * 1024, 'a');
        QTest::newRow("at the bound") << QByteArray("gzip") << gzipped(megabyte) << megabyte << qint64(megabyte.size())
                                      << true;
        QTest::newRow("a byte past the bound")
            << QByteArray("gzip") << gzipped(megabyte) << megabyte << qint64(megabyte.size() - 1) << false;
        QTest::newRow("far past the bound") << QByteArray("deflate") << rawDeflated(QByteArray(32 << 20, '\0'))
                                            << QByteArray(32 << 20, '\0') << qint64(megabyte.size()) << false;
    }
    void aCompressedAnswerIsBoundedBySizeNotByRatio()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, inflated);
        QFETCH(qint64, limit);
        QFETCH(bool, whole);

        QVERIFY(inflated.size() > 40 * body.size());
        LoopbackPeer peer;
        peer.enqueue(Answer::http(200, body, {{"Content-Encoding", encoding}}));
        peer.enqueue(Answer::http(200, body, {{"Content-Encoding", encoding}}));
        NetworkTransport transport(&m_manager, realSleep(), limit);
        if (whole) {
            QCOMPARE(runTask(transport.send(get(peer.url(u"/snapshot"_s)), {})).body, inflated);
        } else {
            const auto error = errorOf<APIError>(transport.send(get(peer.url(u"/snapshot"_s)), {}));
            QVERIFY(error);
            QCOMPARE(*error, APIError::invalidResponse());
        }
        HTTPRequest streamed = get(peer.url(u"/download"_s));
        qint64 sunk = 0;
        streamed.bodySink = [&sunk](QByteArrayView chunk) {
            sunk += chunk.size();
            return true;
        };
        QCOMPARE(runTask(transport.send(streamed, {})).status, 200);
        QCOMPARE(sunk, inflated.size());
    }

    // Through the request pipeline an answer cut short is asked again, compressed or not, like one that never
    // came; when every answer is cut the call says so, and not that the network is gone.
    void aCutAnswerIsAskedAgain_data()
    {
        QTest::addColumn<QByteArray>("cut");
        QTest::addColumn<bool>("everyTime");

        const QByteArray json = sizeableJson();
        const QByteArray gz = gzipped(json);
        const QByteArray half = gz.left(gz.size() / 2);
        const QByteArray gzipHead = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n";
        const QByteArray plain =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(json.size()) +
            "\r\n\r\n" + json.left(json.size() / 2);
        const QByteArray compressed =
            gzipHead + "Content-Length: " + QByteArray::number(half.size()) + "\r\n\r\n" + half;
        QTest::newRow("plain, cut once") << plain << false;
        QTest::newRow("compressed, cut once") << compressed << false;
        QTest::newRow("plain, cut every time") << plain << true;
        QTest::newRow("compressed, cut every time") << compressed << true;
    }

    void aCutAnswerIsAskedAgain()
    {
        QFETCH(QByteArray, cut);
        QFETCH(bool, everyTime);

        LoopbackPeer peer;
        peer.enqueue(Answer::raw(cut));
        if (everyTime) {
            peer.enqueue(Answer::raw(cut));
            peer.enqueue(Answer::raw(cut));
        } else {
            peer.enqueue(Answer::http(200, gzipped(sizeableJson()), {{"Content-Encoding", "gzip"}}));
        }
        const RequestPipeline::RetryDelay noWait = [](int, CancelToken) -> QCoro::Task<> { co_return; };
        RequestPipeline pipeline(peer.url(), std::make_shared<NetworkTransport>(&m_manager), {}, 3, noWait);
        APIRequest request;
        request.method = u"GET"_s;
        request.path = u"/items"_s;
        if (everyTime) {
            const auto error = errorOf<APIError>(pipeline.exchange(request, {}));
            QVERIFY(error);
            QCOMPARE(*error, APIError::cutShort());
            QCOMPARE(error->userMessage(),
                     u"The server's response keeps breaking off before it is complete. Try again in a moment."_s);
        } else {
            const APIAnswer answer = runTask(pipeline.exchange(request, {}));
            QCOMPARE(answer.response.body, sizeableJson());
            QVERIFY(answer.afterLostAttempt);
        }
        QCOMPARE(peer.requests().size(), everyTime ? 3 : 2);
    }

    void unreachableHostIsATransportError()
    {
        quint16 closedPort = 0;
        {
            QTcpServer server;
            QVERIFY(server.listen(QHostAddress::LocalHost, 0));
            closedPort = server.serverPort();
        }
        NetworkTransport transport(&m_manager);
        const auto error =
            errorOf<TransportError>(transport.send(get(QUrl(u"http://127.0.0.1:%1/x"_s.arg(closedPort))), {}));
        QVERIFY(error);
        QCOMPARE(error->kind(), TransportError::Kind::failed);
    }

    void timeLimitIsOurOwnAndNoCancel()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::hold());
        FakeClock clock;
        NetworkTransport transport(&m_manager, clock.sleepFunction());
        CancelSource source;

        auto task = transport.send(get(peer.url(u"/slow"_s)), source.token());
        QVERIFY(waitForRequests(peer, 1));
        clock.advance(59s);
        QCOMPARE(peer.heldCount(), 1);
        clock.advance(1s);

        const auto error = errorOf<TransportError>(std::move(task));
        QVERIFY(error);
        QCOMPARE(error->kind(), TransportError::Kind::timedOut);
        QVERIFY(!source.isCancelled());
        QVERIFY(QTest::qWaitFor([&] { return peer.abandonedConnections() == 1; }));
    }

    // Bytes arrive now and then for far longer than the limit: the limit counts only the silences.
    void limitCountsOnlyTimeWithoutBytes_data()
    {
        QTest::addColumn<bool>("lastSilenceTooLong");
        QTest::newRow("keeps moving: answered") << false;
        QTest::newRow("then falls silent: timed out") << true;
    }

    void limitCountsOnlyTimeWithoutBytes()
    {
        QFETCH(bool, lastSilenceTooLong);
        LoopbackPeer peer;
        peer.enqueue(Answer::hold());
        FakeClock clock;
        NetworkTransport transport(&m_manager, clock.sleepFunction());

        auto task = transport.send(get(peer.url(u"/trickle"_s)), {});
        QVERIFY(waitForRequests(peer, 1));
        const QList<QByteArray> chunks{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nab", "cd"};
        for (const QByteArray &chunk : chunks) {
            clock.advance(50s);
            const qsizetype sleepsBefore = clock.requestedSleeps().size();
            peer.trickle(chunk);
            // The bytes are seen once the transport starts a new idle wait.
            QVERIFY(QTest::qWaitFor([&] { return clock.requestedSleeps().size() > sleepsBefore; }));
        }
        if (lastSilenceTooLong) {
            clock.advance(60s);
            const auto error = errorOf<TransportError>(std::move(task));
            QVERIFY(error);
            QCOMPARE(error->kind(), TransportError::Kind::timedOut);
            return;
        }
        clock.advance(59s);
        peer.release(Answer::raw("ef"));
        const HTTPResponse response = runTask(std::move(task));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QByteArray("abcdef"));
    }

    void answerInTimeStopsTheTimer()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::json(200, "{}"));
        FakeClock clock;
        NetworkTransport transport(&m_manager, clock.sleepFunction());
        QCOMPARE(runTask(transport.send(get(peer.url(u"/quick"_s)), {})).status, 200);
        // Every wait is the whole limit (bytes arriving start a new one); none outlives the answer.
        const QList<std::chrono::milliseconds> sleeps = clock.requestedSleeps();
        QVERIFY(!sleeps.isEmpty());
        QCOMPARE(sleeps.count(60s), sleeps.size());
        QVERIFY(QTest::qWaitFor([&] { return clock.pendingSleeps() == 0; }));
    }

    void cancelWhileWaitingAbortsTheReply()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::hold());
        FakeClock clock;
        NetworkTransport transport(&m_manager, clock.sleepFunction());
        CancelSource source;

        auto task = transport.send(get(peer.url(u"/held"_s)), source.token());
        QVERIFY(waitForRequests(peer, 1));
        source.cancel();
        QVERIFY(errorOf<CancelledError>(std::move(task)));
        QVERIFY(QTest::qWaitFor([&] { return peer.abandonedConnections() == 1; }));
    }

    void cancelBeforeSendingSendsNothing()
    {
        LoopbackPeer peer;
        NetworkTransport transport(&m_manager);
        CancelSource source;
        source.cancel();
        QVERIFY(errorOf<CancelledError>(transport.send(get(peer.url(u"/x"_s)), source.token())));
        QCoreApplication::processEvents();
        QVERIFY(peer.requests().isEmpty());
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("followed");
        QTest::newRow("same origin, token") << true << true << true;
        QTest::newRow("other origin, token") << false << true << false;
        QTest::newRow("other origin, no token") << false << false << true;
    }

    void redirects()
    {
        QFETCH(bool, sameOrigin);
        QFETCH(bool, withToken);
        QFETCH(bool, followed);

        LoopbackPeer first;
        LoopbackPeer second; // another port: another origin
        LoopbackPeer &target = sameOrigin ? first : second;
        first.enqueue(Answer::http(302, {}, {{"Location", target.url(u"/moved"_s).toEncoded()}}));
        target.enqueue(Answer::json(200, R"({"moved":true})"));

        NetworkTransport transport(&m_manager);
        HTTPHeaders headers{{"Accept", "application/json"}};
        if (withToken)
            headers.emplaceBack("Authorization", "Bearer secret");
        const HTTPResponse response = runTask(transport.send(get(first.url(u"/start"_s), headers), {}));

        if (followed) {
            QCOMPARE(response.status, 200);
            QCOMPARE(target.requests().last().path, QByteArray("/moved"));
            QCOMPARE(target.requests().last().header("Authorization").has_value(), withToken);
        } else {
            QCOMPARE(response.status, 302);
            QCOMPARE(response.header("Location"), target.url(u"/moved"_s).toEncoded());
            QVERIFY(second.requests().isEmpty());
        }
        QCOMPARE(first.requests().first().path, QByteArray("/start"));
    }
};

} // namespace kov::tst_networktransport

KOVS_TEST_GUILESS_MAIN(kov::tst_networktransport::TestNetworkTransport);
#include "tst_networktransport.moc"
