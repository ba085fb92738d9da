#include "asynctest.h"
#include "fakeclock.h"
#include "heldworkers.h"
#include "loopbackpeer.h"
#include "networking/requestpipeline.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QScopeGuard>
#include <QTest>

#include <cmath>

// The sample records live in this test's own namespace; their coders are specialised in kov.
namespace kov::tst_requestpipeline {

struct Pong
{
    QString id;
    qint64 n = 0;
    friend bool operator==(const Pong &, const Pong &) = default;
};

struct Ping
{
    QString operationId;
    QString name;
    std::optional<QString> note;
};

struct Unencodable
{
    double x = std::nan("");
};

} // namespace kov::tst_requestpipeline

namespace kov {

template <>
struct Fields<tst_requestpipeline::Pong>
{
    using Pong = tst_requestpipeline::Pong;
    static inline const auto list = std::tuple{required("id", &Pong::id), required("n", &Pong::n)};
};
template <>
struct Coder<tst_requestpipeline::Pong> : RecordCoding<tst_requestpipeline::Pong>
{};

template <>
struct Fields<tst_requestpipeline::Ping>
{
    using Ping = tst_requestpipeline::Ping;
    static inline const auto list = std::tuple{required("operationId", &Ping::operationId),
                                               required("name", &Ping::name), optional("note", &Ping::note)};
};
template <>
struct Coder<tst_requestpipeline::Ping> : RecordCoding<tst_requestpipeline::Ping>
{};

template <>
struct Fields<tst_requestpipeline::Unencodable>
{
    using Unencodable = tst_requestpipeline::Unencodable;
    static inline const auto list = std::tuple{required("x", &Unencodable::x)};
};
template <>
struct Coder<tst_requestpipeline::Unencodable> : RecordCoding<tst_requestpipeline::Unencodable>
{};

} // namespace kov

namespace kov::tst_requestpipeline {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kov::test::FakeClock;
using kov::test::LoopbackPeer;
using kov::test::RecordingTransport;
using kov::test::runTask;

namespace {

const QByteArray pongBody = R"({"id":"p1","n":7})";

// The same object with a field the record does not read, long enough to be decoded aside.
QByteArray padded(QByteArray object)
{
    object.chop(1);
    return object + ",\"pad\":\"" + QByteArray(RequestPipeline::decodedAsideBytes, 'x') + "\"}";
}

// One scripted outcome of a send.
struct Scripted
{
    enum class Kind { answer, lost, cut, cancelledLoad, cancelled, notHttp, otherError };
    Kind kind = Kind::answer;
    int status = 200;
    QByteArray body;
};

} // namespace
namespace {

Scripted answer(int status, QByteArray body = {})
{
    return {Scripted::Kind::answer, status, std::move(body)};
}

Scripted failure(Scripted::Kind kind)
{
    return {kind, 0, {}};
}

Scripted lost()
{
    return failure(Scripted::Kind::lost);
}

// An answer that broke off after its head.
Scripted cut()
{
    return failure(Scripted::Kind::cut);
}

void play(RecordingTransport &transport, const QList<Scripted> &script)
{
    for (const Scripted &step : script) {
        switch (step.kind) {
        case Scripted::Kind::answer: transport.answer(step.status, step.body); break;
        case Scripted::Kind::lost:
            transport.fail(TransportError(TransportError::Kind::failed, u"Connection refused"_s));
            break;
        case Scripted::Kind::cut:
            transport.fail(TransportError(TransportError::Kind::cutShort, u"Connection closed"_s));
            break;
        case Scripted::Kind::cancelledLoad:
            transport.fail(TransportError(TransportError::Kind::cancelled, u"Operation canceled"_s));
            break;
        case Scripted::Kind::cancelled: transport.fail(CancelledError()); break;
        case Scripted::Kind::notHttp: transport.fail(APIError::invalidResponse()); break;
        case Scripted::Kind::otherError: transport.fail(std::runtime_error("odd")); break;
        }
    }
}

// A client over a recording transport, with a token provider and a retry delay that record their calls.
struct Harness
{
    explicit Harness(QUrl base = QUrl(u"https://api.example.com"_s), int maxAttempts = 3)
        : client(
              std::move(base), transport,
              [this]() -> QCoro::Task<std::optional<QString>> {
                  ++tokenCalls;
                  co_return tokens.size() > 1 ? tokens.takeFirst() : tokens.value(0);
              },
              maxAttempts,
              [this](int attempt, CancelToken) -> QCoro::Task<> {
                  delays.append(attempt);
                  co_return;
              })
    {}
    Harness(const Harness &) = delete;

    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    QList<std::optional<QString>> tokens{u"tok"_s}; // handed out in order; the last one stays
    int tokenCalls = 0;
    QList<int> delays;
    RequestPipeline client;
};

struct Outcome
{
    bool ok = false;
    bool cancelled = false;
    std::optional<APIError> error;
    QString other;
};

template <class T>
Outcome outcomeOf(QCoro::Task<T> task)
{
    Outcome outcome;
    try {
        runTask(std::move(task));
        outcome.ok = true;
    } catch (const APIError &error) {
        outcome.error = error;
    } catch (const CancelledError &) {
        outcome.cancelled = true;
    } catch (const std::exception &error) {
        outcome.other = QString::fromUtf8(error.what());
    }
    return outcome;
}

std::optional<QByteArray> header(const HTTPRequest &request, QByteArrayView name)
{
    return headerValue(request.headers, name);
}

} // namespace

class TestRequestPipeline : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { kov::test::drainEventLoop(); }

    void attemptsAndOutcome_data()
    {
        QTest::addColumn<int>("maxAttempts");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QList<Scripted>>("script");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<QString>("outcome"); // "ok", "cancelled" or "error"
        QTest::addColumn<std::optional<APIError>>("error");

        const auto status = [](int code) {
            return std::optional(APIError::server(APIError::fromStatus(code), u"Request failed (HTTP %1)."_s.arg(code),
                                                  std::nullopt, std::nullopt, code, std::nullopt));
        };
        const auto network = [](const char *text) {
            return std::optional(APIError::network(QString::fromLatin1(text)));
        };
        const std::optional<APIError> none;
        const QByteArray busy = R"({"error":{"code":"provider_unavailable","message":"Busy.","requestId":"r3"}})";

        QTest::newRow("200") << 3 << true << QList{answer(200, pongBody)} << 1 << QList<int>{} << u"ok"_s << none;
        QTest::newRow("503 three times") << 3 << true << QList{answer(503), answer(503), answer(503, busy)} << 3
                                         << QList<int>{1, 2} << u"error"_s
                                         << std::optional(APIError::server(APIErrorCode::providerUnavailable,
                                                                           u"Busy."_s, std::nullopt, u"r3"_s, 503,
                                                                           std::nullopt));
        QTest::newRow("502 then 200") << 3 << true << QList{answer(502), answer(200, pongBody)} << 2 << QList<int>{1}
                                      << u"ok"_s << none;
        QTest::newRow("504, 504, 200") << 3 << true << QList{answer(504), answer(504), answer(200, pongBody)} << 3
                                       << QList<int>{1, 2} << u"ok"_s << none;
        QTest::newRow("503 not retried") << 3 << false << QList{answer(503)} << 1 << QList<int>{} << u"error"_s
                                         << status(503);
        QTest::newRow("500 never retried")
            << 3 << true << QList{answer(500)} << 1 << QList<int>{} << u"error"_s << status(500);
        QTest::newRow("429 never retried")
            << 3 << true << QList{answer(429)} << 1 << QList<int>{} << u"error"_s << status(429);
        QTest::newRow("409 never retried")
            << 3 << true << QList{answer(409)} << 1 << QList<int>{} << u"error"_s << status(409);
        QTest::newRow("401 reaches the caller")
            << 3 << true << QList{answer(401)} << 1 << QList<int>{} << u"error"_s << status(401);
        QTest::newRow("lost, lost, 200") << 3 << true << QList{lost(), lost(), answer(200, pongBody)} << 3
                                         << QList<int>{1, 2} << u"ok"_s << none;
        QTest::newRow("lost three times") << 3 << true << QList{lost(), lost(), lost()} << 3 << QList<int>{1, 2}
                                          << u"error"_s << network("Connection refused");
        // An answer that breaks off is lost like one that never came; only when every one did is it said so.
        QTest::newRow("cut, cut, 200") << 3 << true << QList{cut(), cut(), answer(200, pongBody)} << 3
                                       << QList<int>{1, 2} << u"ok"_s << none;
        QTest::newRow("cut three times") << 3 << true << QList{cut(), cut(), cut()} << 3 << QList<int>{1, 2}
                                         << u"error"_s << std::optional(APIError::cutShort());
        QTest::newRow("cut, not retried")
            << 3 << false << QList{cut()} << 1 << QList<int>{} << u"error"_s << std::optional(APIError::cutShort());
        QTest::newRow("cut, lost, cut") << 3 << true << QList{cut(), lost(), cut()} << 3 << QList<int>{1, 2}
                                        << u"error"_s << network("Connection closed");
        QTest::newRow("lost, not retried")
            << 3 << false << QList{lost()} << 1 << QList<int>{} << u"error"_s << network("Connection refused");
        QTest::newRow("other errors say Network error")
            << 2 << true << QList{failure(Scripted::Kind::otherError), failure(Scripted::Kind::otherError)} << 2
            << QList<int>{1} << u"error"_s << network("Network error");
        QTest::newRow("lost, then 503 on the last attempt")
            << 2 << true << QList{lost(), answer(503)} << 2 << QList<int>{1} << u"error"_s << status(503);
        QTest::newRow("max attempts 0 counts as 1")
            << 0 << true << QList{answer(503)} << 1 << QList<int>{} << u"error"_s << status(503);
        QTest::newRow("max attempts -2 counts as 1")
            << -2 << true << QList{lost()} << 1 << QList<int>{} << u"error"_s << network("Connection refused");
        QTest::newRow("no HTTP answer passes unchanged")
            << 3 << true << QList{failure(Scripted::Kind::notHttp)} << 1 << QList<int>{} << u"error"_s
            << std::optional(APIError::invalidResponse());
        QTest::newRow("cancelled load ends the call") << 3 << true << QList{failure(Scripted::Kind::cancelledLoad)} << 1
                                                      << QList<int>{} << u"cancelled"_s << none;
        QTest::newRow("cancellation ends the call")
            << 3 << true << QList{failure(Scripted::Kind::cancelled)} << 1 << QList<int>{} << u"cancelled"_s << none;
        QTest::newRow("2xx that does not decode")
            << 3 << true << QList{answer(200, R"({"id":"p1"})")} << 1 << QList<int>{} << u"error"_s
            << std::optional(APIError::decoding({}));
        QTest::newRow("2xx with an empty body") << 3 << true << QList{answer(204)} << 1 << QList<int>{} << u"error"_s
                                                << std::optional(APIError::decoding({}));
    }

    void attemptsAndOutcome()
    {
        QFETCH(int, maxAttempts);
        QFETCH(bool, retry);
        QFETCH(QList<Scripted>, script);
        QFETCH(int, sends);
        QFETCH(QList<int>, delays);
        QFETCH(QString, outcome);
        QFETCH(std::optional<APIError>, error);

        Harness harness(QUrl(u"https://api.example.com"_s), maxAttempts);
        play(*harness.transport, script);
        const Outcome result = outcomeOf(harness.client.request<Pong>(u"GET"_s, u"/pong"_s, {}, NoBody{}, true, retry));

        QCOMPARE(harness.transport->requests().size(), sends);
        QCOMPARE(harness.delays, delays);
        QCOMPARE(harness.tokenCalls, sends);
        QCOMPARE(result.other, QString());
        QCOMPARE(result.ok, outcome == u"ok"_s);
        QCOMPARE(result.cancelled, outcome == u"cancelled"_s);
        QCOMPARE(result.error.has_value(), error.has_value());
        if (error && error->kind() == APIError::Kind::decoding) {
            QCOMPARE(result.error->kind(), APIError::Kind::decoding);
            QVERIFY(!result.error->description().isEmpty());
        } else if (error) {
            QVERIFY2(*result.error == *error, result.error->what());
        }
    }

    void decodesTheTypedAnswer()
    {
        Harness harness;
        harness.transport->answer(200, R"({"n":7,"id":"p1","extra":[1]})");
        QCOMPARE(runTask(harness.client.request<Pong>(u"GET"_s, u"/pong"_s)), (Pong{u"p1"_s, 7}));
    }

    // A long answer (a conversation's snapshot at megabytes) is decoded away from the GUI thread: the call
    // has not ended when the answer is in, and ends as the answer says, or as cancelled when cancelled meanwhile.
    void largeAnswersAreDecodedAside_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("aside");
        QTest::addColumn<QString>("outcome"); // "ok", "decoding" or "cancelled"

        const QByteArray large = padded(pongBody);
        const QByteArray undecodable = padded(R"({"id":"p1"})");
        QTest::newRow("short, at once") << pongBody << false << false << u"ok"_s;
        QTest::newRow("long") << large << false << true << u"ok"_s;
        QTest::newRow("long, not decodable") << undecodable << false << true << u"decoding"_s;
        QTest::newRow("long, cancelled while decoded") << large << true << true << u"cancelled"_s;
        QTest::newRow("long, not decodable, cancelled") << undecodable << true << true << u"cancelled"_s;
    }
    void largeAnswersAreDecodedAside()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, cancel);
        QFETCH(bool, aside);
        QFETCH(QString, outcome);

        Harness harness;
        harness.transport->answer(200, body);
        // The workers are held until the call has been looked at: whether it waits for its decoding must not
        // depend on how soon a worker has finished it.
        test::HeldWorkers held;
        CancelSource source;
        auto task = harness.client.request<Pong>(u"GET"_s, u"/pong"_s, {}, NoBody{}, true, true, source.token());
        // The recording transport answers at once: only the decoding can still be under way.
        QCOMPARE(!task.isReady(), aside);
        if (cancel)
            source.cancel();
        held.release();

        std::optional<Pong> pong;
        Outcome result;
        try {
            pong = runTask(std::move(task));
            result.ok = true;
        } catch (const APIError &error) {
            result.error = error;
        } catch (const CancelledError &) {
            result.cancelled = true;
        }
        QCOMPARE(result.ok, outcome == u"ok"_s);
        QCOMPARE(result.cancelled, outcome == u"cancelled"_s);
        QCOMPARE(result.error.has_value(), outcome == u"decoding"_s);
        if (result.ok)
            QCOMPARE(*pong, (Pong{u"p1"_s, 7}));
        if (result.error) {
            QCOMPARE(result.error->kind(), APIError::Kind::decoding);
            QVERIFY(result.error->description().contains(u"\"n\""_s));
        }
        QCOMPARE(harness.transport->requests().size(), 1);
    }

    void requestShape_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<QueryItem>>("query");
        QTest::addColumn<QByteArray>("url");

        const QList<QueryItem> none;
        QTest::newRow("no query, no ?") << u"https://api.example.com"_s << u"/me"_s << none
                                        << QByteArray("https://api.example.com/v1/me");
        QTest::newRow("base with a path") << u"https://api.example.com/base"_s << u"/me"_s << none
                                          << QByteArray("https://api.example.com/base/v1/me");
        QTest::newRow("base with a slash") << u"https://api.example.com:8443/base/"_s << u"/me"_s << none
                                           << QByteArray("https://api.example.com:8443/base/v1/me");
        QTest::newRow("query in order") << u"https://api.example.com"_s << u"/kovs"_s
                                        << QList<QueryItem>{{u"z"_s, u"1"_s},
                                                            {u"includeArchived"_s, u"true"_s},
                                                            {u"a"_s, std::nullopt}}
                                        << QByteArray("https://api.example.com/v1/kovs?z=1&includeArchived=true&a");
        QTest::newRow("query values as sent")
            << u"https://api.example.com"_s << u"/files"_s
            << QList<QueryItem>{{u"cursor"_s, u"a+b/c%d"_s}, {u"q"_s, u" &=#?é"_s}, {u"e"_s, u""_s}}
            << QByteArray("https://api.example.com/v1/files?cursor=a%2Bb%2Fc%25d&q=%20%26%3D%23%3F%C3%A9&e=");
        QTest::newRow("id with a slash stays one segment")
            << u"https://api.example.com"_s << u"/kovs/"_s + pathSegment(u"a/b"_s) + u"/files"_s << none
            << QByteArray("https://api.example.com/v1/kovs/a%2Fb/files");
        QTest::newRow("id cannot climb") << u"https://api.example.com"_s << u"/kovs/"_s + pathSegment(u"../me"_s)
                                         << none << QByteArray("https://api.example.com/v1/kovs/..%2Fme");
        QTest::newRow("id with space, ?, # and %")
            << u"https://api.example.com"_s << u"/kovs/"_s + pathSegment(u"a b?c#d%e"_s) << none
            << QByteArray("https://api.example.com/v1/kovs/a%20b%3Fc%23d%25e");
    }

    void requestShape()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QList<QueryItem>, query);
        QFETCH(QByteArray, url);

        Harness harness{QUrl(base)};
        harness.transport->answer(200, pongBody);
        runTask(harness.client.request<Pong>(u"GET"_s, path, query));
        QCOMPARE(harness.transport->requests().size(), 1);
        const HTTPRequest &sent = harness.transport->requests().first();
        QCOMPARE(sent.url.toEncoded(), url);
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.timeout, 60s);
        QCOMPARE(sent.headers,
                 (HTTPHeaders{{"Accept", "application/json"}, {"Authorization", "Bearer tok"}})); // no Content-Type
        QVERIFY(!sent.body);
    }

    void pathsThatNameAnotherResourceAreNotSent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty id") << u"/kovs/"_s + pathSegment(QString());
        QTest::newRow("empty id inside") << u"/kovs/"_s + pathSegment(QString()) + u"/files"_s;
        QTest::newRow("dot id") << u"/kovs/"_s + pathSegment(u"."_s);
        QTest::newRow("dot-dot id") << u"/kovs/"_s + pathSegment(u".."_s) + u"/files"_s;
        QTest::newRow("encoded dot-dot") << u"/kovs/%2E%2E"_s;
        QTest::newRow("no leading slash") << u"me"_s;
    }

    void pathsThatNameAnotherResourceAreNotSent()
    {
        QFETCH(QString, path);
        Harness harness;
        const Outcome result = outcomeOf(harness.client.request<Pong>(u"DELETE"_s, path));
        QVERIFY(result.error);
        QCOMPARE(*result.error, APIError::invalidResponse());
        QVERIFY(harness.transport->requests().isEmpty());
    }

    void bodyIsEncodedOnceAndSentIdenticallyOnEveryAttempt()
    {
        Harness harness;
        harness.transport->answer(502);
        harness.transport->fail(TransportError(TransportError::Kind::failed, u"reset"_s));
        harness.transport->answer(201, pongBody);
        const Ping ping{u"0b7a6f0e-3c1d-4e5f-8a9b-0c1d2e3f4a5b"_s, u"Ada \"A\" é"_s, std::nullopt};

        QCOMPARE(runTask(harness.client.request<Pong>(u"POST"_s, u"/kovs"_s, {}, ping)), (Pong{u"p1"_s, 7}));
        const QByteArray expected =
            "{\"name\":\"Ada \\\"A\\\" \u00e9\",\"operationId\":\"0b7a6f0e-3c1d-4e5f-8a9b-0c1d2e3f4a5b\"}";
        QCOMPARE(harness.transport->requests().size(), 3);
        for (const HTTPRequest &sent : harness.transport->requests()) {
            QCOMPARE(sent.method, QByteArray("POST"));
            QCOMPARE(sent.body, std::optional(expected));
            QCOMPARE(header(sent, "Content-Type"), QByteArray("application/json"));
            QCOMPARE(header(sent, "Accept"), QByteArray("application/json"));
        }
    }

    void bodyThatCannotBeEncodedSendsNothing()
    {
        Harness harness;
        QVERIFY_THROWS_EXCEPTION(EncodingError,
                                 runTask(harness.client.request<Pong>(u"POST"_s, u"/x"_s, {}, Unencodable{})));
        QVERIFY(harness.transport->requests().isEmpty());
        QCOMPARE(harness.tokenCalls, 0);
    }

    void tokenRules_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<int>("tokenCalls");
        QTest::addColumn<std::optional<QByteArray>>("authorization");
        QTest::addColumn<bool>("sent");

        const std::optional<QString> none;
        const std::optional<QByteArray> noHeader;
        const std::optional<QString> token(u"t0k"_s);
        const std::optional<QByteArray> bearer("Bearer t0k");
        QTest::newRow("https") << u"https://api.example.com"_s << true << token << 1 << bearer << true;
        QTest::newRow("https, no token") << u"https://api.example.com"_s << true << none << 1 << noHeader << true;
        QTest::newRow("https, empty token") << u"https://api.example.com"_s << true << std::optional(QString()) << 1
                                            << std::optional<QByteArray>("Bearer ") << true;
        QTest::newRow("not authenticated") << u"https://api.example.com"_s << false << token << 0 << noHeader << true;
        QTest::newRow("http loopback") << u"http://127.0.0.1:8080"_s << true << token << 1 << bearer << true;
        QTest::newRow("http localhost") << u"http://localhost:8080/api"_s << true << token << 1 << bearer << true;
        QTest::newRow("http loopback v6") << u"http://[::1]:8080"_s << true << token << 1 << bearer << true;
        QTest::newRow("http elsewhere: not sent")
            << u"http://api.example.com"_s << true << token << 1 << noHeader << false;
        QTest::newRow("http elsewhere, no token")
            << u"http://api.example.com"_s << true << none << 1 << noHeader << true;
        QTest::newRow("http elsewhere, not authenticated")
            << u"http://api.example.com"_s << false << token << 0 << noHeader << true;
    }

    void tokenRules()
    {
        QFETCH(QString, base);
        QFETCH(bool, authenticated);
        QFETCH(std::optional<QString>, token);
        QFETCH(int, tokenCalls);
        QFETCH(std::optional<QByteArray>, authorization);
        QFETCH(bool, sent);

        Harness harness{QUrl(base)};
        harness.tokens = {token};
        harness.transport->answer(200, pongBody);
        const Outcome result =
            outcomeOf(harness.client.request<Pong>(u"GET"_s, u"/me"_s, {}, NoBody{}, authenticated, true));
        QCOMPARE(harness.tokenCalls, tokenCalls);
        QCOMPARE(harness.transport->requests().size(), sent ? 1 : 0);
        QCOMPARE(result.ok, sent);
        if (sent) {
            QCOMPARE(header(harness.transport->requests().first(), "Authorization"), authorization);
        } else {
            QVERIFY(result.error && result.error->isNetwork());
            QVERIFY(harness.delays.isEmpty()); // refused, not retried
        }
    }

    void tokenIsAskedOnEveryAttempt()
    {
        Harness harness;
        harness.tokens = {u"old"_s, u"new"_s};
        harness.transport->answer(503);
        harness.transport->answer(200, pongBody);
        runTask(harness.client.request<Pong>(u"GET"_s, u"/me"_s));
        QCOMPARE(harness.tokenCalls, 2);
        QCOMPARE(header(harness.transport->requests().at(0), "Authorization"), QByteArray("Bearer old"));
        QCOMPARE(header(harness.transport->requests().at(1), "Authorization"), QByteArray("Bearer new"));
    }

    void noContentRequests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QList<Scripted>>("script");
        QTest::addColumn<int>("sends");
        QTest::addColumn<std::optional<int>>("errorStatus");

        QTest::newRow("204") << u"DELETE"_s << true << QList{answer(204)} << 1 << std::optional<int>();
        QTest::newRow("200 with a body is not read")
            << u"POST"_s << true << QList{answer(200, "not json")} << 1 << std::optional<int>();
        QTest::newRow("DELETE 404") << u"DELETE"_s << true << QList{answer(404)} << 1 << std::optional(404);
        QTest::newRow("DELETE lost, then 404: done")
            << u"DELETE"_s << true << QList{lost(), answer(404)} << 2 << std::optional<int>();
        QTest::newRow("DELETE lost, 503, then 404: done")
            << u"DELETE"_s << true << QList{lost(), answer(503), answer(404)} << 3 << std::optional<int>();
        QTest::newRow("DELETE 503, then 404")
            << u"DELETE"_s << true << QList{answer(503), answer(404)} << 2 << std::optional(404);
        QTest::newRow("POST lost, then 404")
            << u"POST"_s << true << QList{lost(), answer(404)} << 2 << std::optional(404);
        QTest::newRow("DELETE 503 not retried")
            << u"DELETE"_s << false << QList{answer(503)} << 1 << std::optional(503);
    }

    void noContentRequests()
    {
        QFETCH(QString, method);
        QFETCH(bool, retry);
        QFETCH(QList<Scripted>, script);
        QFETCH(int, sends);
        QFETCH(std::optional<int>, errorStatus);

        Harness harness;
        play(*harness.transport, script);
        APIRequest call;
        call.method = method;
        call.path = u"/files/"_s + pathSegment(u"f1"_s);
        call.retry = retry;
        const Outcome result = outcomeOf(harness.client.requestNoContent(call));
        QCOMPARE(harness.transport->requests().size(), sends);
        QCOMPARE(result.ok, !errorStatus);
        if (errorStatus)
            QCOMPARE(result.error->status(), errorStatus);
    }

    void noContentRequestCarriesRawBodyAndExtraHeaders()
    {
        Harness harness;
        harness.transport->answer(204);
        APIRequest call;
        call.method = u"PUT"_s;
        call.path = u"/uploads/u1/content"_s;
        call.body = QByteArray("\x89PNG\r\n", 6);
        call.contentType = "image/png";
        call.extraHeaders = {{"X-Installation-Id", "inst-1"}};
        runTask(harness.client.requestNoContent(call));
        const HTTPRequest &sent = harness.transport->requests().first();
        QCOMPARE(sent.body, std::optional(QByteArray("\x89PNG\r\n", 6)));
        QCOMPARE(header(sent, "Content-Type"), QByteArray("image/png"));
        QCOMPARE(header(sent, "X-Installation-Id"), QByteArray("inst-1"));
    }

    void fetchSigned_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<Scripted>>("script");
        QTest::addColumn<QByteArray>("url"); // empty: nothing sent
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("outcome"); // "ok", or the kind of error

        QTest::newRow("absolute https") << u"https://cdn.example.net/f/1?sig=a%2Bb&exp=9"_s
                                        << QList{answer(200, "bytes")}
                                        << QByteArray("https://cdn.example.net/f/1?sig=a%2Bb&exp=9") << 1 << u"ok"_s;
        QTest::newRow("relative, not under v1")
            << u"/files/f1/raw?sig=1"_s << QList{answer(200, "bytes")}
            << QByteArray("https://api.example.com/files/f1/raw?sig=1") << 1 << u"ok"_s;
        QTest::newRow("retried on 503") << u"https://cdn.example.net/f"_s << QList{answer(503), answer(200, "bytes")}
                                        << QByteArray("https://cdn.example.net/f") << 2 << u"ok"_s;
        QTest::newRow("a cancelled load is retried")
            << u"https://cdn.example.net/f"_s
            << QList{failure(Scripted::Kind::cancelledLoad), failure(Scripted::Kind::cancelledLoad),
                     failure(Scripted::Kind::cancelledLoad)}
            << QByteArray("https://cdn.example.net/f") << 3 << u"network"_s;
        QTest::newRow("404") << u"https://cdn.example.net/f"_s << QList{answer(404)}
                             << QByteArray("https://cdn.example.net/f") << 1 << u"server"_s;
        QTest::newRow("http refused") << u"http://cdn.example.net/f"_s << QList<Scripted>{} << QByteArray() << 0
                                      << u"invalidResponse"_s;
        QTest::newRow("file refused") << u"file:///etc/passwd"_s << QList<Scripted>{} << QByteArray() << 0
                                      << u"invalidResponse"_s;
        QTest::newRow("empty refused") << QString() << QList<Scripted>{} << QByteArray() << 0 << u"invalidResponse"_s;
        QTest::newRow("no URL") << u"http://[bad"_s << QList<Scripted>{} << QByteArray() << 0 << u"invalidResponse"_s;
    }

    void fetchSigned()
    {
        QFETCH(QString, address);
        QFETCH(QList<Scripted>, script);
        QFETCH(QByteArray, url);
        QFETCH(int, sends);
        QFETCH(QString, outcome);

        Harness harness{QUrl(u"https://api.example.com/base"_s)};
        play(*harness.transport, script);
        QByteArray bytes;
        Outcome result;
        try {
            bytes = runTask(harness.client.fetchSigned(address));
            result.ok = true;
        } catch (const APIError &error) {
            result.error = error;
        }
        QCOMPARE(harness.transport->requests().size(), sends);
        QCOMPARE(harness.tokenCalls, 0);
        for (const HTTPRequest &sent : harness.transport->requests()) {
            QCOMPARE(sent.url.toEncoded(), url);
            QCOMPARE(sent.method, QByteArray("GET"));
            QVERIFY(sent.headers.isEmpty()); // no Accept, no Authorization
            QCOMPARE(sent.timeout, 60s);
        }
        if (outcome == u"ok"_s) {
            QVERIFY(result.ok);
            QCOMPARE(bytes, QByteArray("bytes"));
        } else {
            QVERIFY(result.error);
            const auto kind = result.error->kind();
            QCOMPARE(outcome == u"network"_s, kind == APIError::Kind::network);
            QCOMPARE(outcome == u"server"_s, kind == APIError::Kind::server);
            QCOMPARE(outcome == u"invalidResponse"_s, kind == APIError::Kind::invalidResponse);
        }
    }

    // A retry is logged for the maintainer with the address's host and path, never its signature.
    void retryIsLoggedWithoutTheSignature_data()
    {
        QTest::addColumn<QList<Scripted>>("script");
        QTest::addColumn<QString>("logged");
        QTest::newRow("status") << QList{answer(503), answer(200, "bytes")}
                                << u"A request to https://cdn.example.net/f/1 is tried again after attempt 1 of 3 got "
                                   "status 503"_s;
        QTest::newRow("no answer") << QList{lost(), answer(200, "bytes")}
                                   << u"A request to https://cdn.example.net/f/1 is tried again after attempt 1 of 3 "
                                      "got no answer: Connection refused"_s;
    }
    void retryIsLoggedWithoutTheSignature()
    {
        QFETCH(QList<Scripted>, script);
        QFETCH(QString, logged);
        QLoggingCategory::setFilterRules(u"kovs.networking.debug=true"_s);
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        Harness harness;
        play(*harness.transport, script);
        QTest::ignoreMessage(QtDebugMsg, qUtf8Printable(logged));
        const QByteArray bytes = runTask(harness.client.fetchSigned(u"https://cdn.example.net/f/1?sig=s3cret&exp=9"_s));
        QCOMPARE(bytes, QByteArray("bytes"));
    }

    void standardRetryWait_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<qint64>("milliseconds");
        const std::pair<int, qint64> rows[] = {{-1, 0},   {0, 300},  {1, 600},  {2, 1200},
                                               {3, 2400}, {4, 4800}, {5, 4800}, {1000, 4800}};
        for (const auto &[attempt, ms] : rows)
            QTest::addRow("%d", attempt) << attempt << ms;
    }

    void standardRetryWait()
    {
        QFETCH(int, attempt);
        QFETCH(qint64, milliseconds);
        QCOMPARE(RequestPipeline::standardRetryWait(attempt).count(), milliseconds);
    }

    void standardDelayWaitsBetweenAttempts()
    {
        FakeClock clock;
        const auto transport = std::make_shared<RecordingTransport>();
        const RequestPipeline client(
            QUrl(u"https://api.example.com"_s), transport,
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, 3,
            RequestPipeline::standardRetryDelay(clock.sleepFunction()));
        transport->answer(503);
        transport->answer(503);
        transport->answer(503);

        auto task = client.request<Pong>(u"GET"_s, u"/me"_s);
        QCOMPARE(transport->requests().size(), 1);
        clock.advance(599ms);
        QCOMPARE(transport->requests().size(), 1);
        clock.advance(1ms);
        QCOMPARE(transport->requests().size(), 2);
        clock.advance(1199ms);
        QCOMPARE(transport->requests().size(), 2);
        clock.advance(1ms);
        QCOMPARE(transport->requests().size(), 3);
        const Outcome result = outcomeOf(std::move(task));
        QCOMPARE(result.error->status(), 503);
        QCOMPARE(clock.requestedSleeps(), (QList<std::chrono::milliseconds>{600ms, 1200ms}));
    }

    void cancelDuringTheDelayEndsTheCallWithoutAnotherSend()
    {
        FakeClock clock;
        const auto transport = std::make_shared<RecordingTransport>();
        const RequestPipeline client(
            QUrl(u"https://api.example.com"_s), transport,
            []() -> QCoro::Task<std::optional<QString>> { co_return u"t"_s; }, 3,
            RequestPipeline::standardRetryDelay(clock.sleepFunction()));
        transport->answer(503);
        CancelSource source;

        auto task = client.request<Pong>(u"GET"_s, u"/me"_s, {}, NoBody{}, true, true, source.token());
        QCOMPARE(clock.pendingSleeps(), 1);
        source.cancel();
        QVERIFY(outcomeOf(std::move(task)).cancelled);
        QCOMPARE(transport->requests().size(), 1);
    }

    void cancelMidRequest()
    {
        Harness harness;
        harness.transport->hold();
        CancelSource source;
        auto task = harness.client.request<Pong>(u"GET"_s, u"/me"_s, {}, NoBody{}, true, true, source.token());
        QCOMPARE(harness.transport->requests().size(), 1);
        source.cancel();
        const Outcome result = outcomeOf(std::move(task));
        QVERIFY(result.cancelled);
        QCOMPARE(harness.transport->requests().size(), 1);
        QVERIFY(harness.delays.isEmpty());
    }

    // The same pipeline over the real transport and a loopback peer.

    void overTheNetworkPathsAndQueriesArriveAsSent()
    {
        QNetworkAccessManager manager;
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::json(200, pongBody));
        const RequestPipeline client(
            peer.url(u"/api"_s), std::make_shared<NetworkTransport>(&manager),
            []() -> QCoro::Task<std::optional<QString>> { co_return u"loop-token"_s; }, 3);

        const QList<QueryItem> query{{u"cursor"_s, u"a+b/c%d"_s}, {u"q"_s, u"x y"_s}};
        const Pong pong = runTask(client.request<Pong>(
            u"POST"_s, u"/kovs/"_s + pathSegment(u"../me"_s) + u"/files/"_s + pathSegment(u"a/b"_s), query,
            Ping{u"op"_s, u"n"_s, u"note"_s}));
        QCOMPARE(pong, (Pong{u"p1"_s, 7}));

        QCOMPARE(peer.requests().size(), 1);
        const LoopbackPeer::Request &seen = peer.requests().first();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.path, QByteArray("/api/v1/kovs/..%2Fme/files/a%2Fb"));
        QCOMPARE(seen.query, QByteArray("cursor=a%2Bb%2Fc%25d&q=x%20y"));
        QCOMPARE(seen.body, QByteArray(R"({"name":"n","note":"note","operationId":"op"})"));
        QCOMPARE(seen.header("Authorization"), QByteArray("Bearer loop-token")); // loopback http
        QCOMPARE(seen.header("Accept"), QByteArray("application/json"));
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/json"));
    }

    void overTheNetworkTheTimeLimitIsANetworkError()
    {
        QNetworkAccessManager manager;
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::hold());
        peer.enqueue(LoopbackPeer::Answer::hold());
        FakeClock clock;
        QList<int> delays;
        const RequestPipeline client(
            peer.url(), std::make_shared<NetworkTransport>(&manager, clock.sleepFunction()),
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, 2,
            [&delays](int attempt, CancelToken) -> QCoro::Task<> {
                delays.append(attempt);
                co_return;
            });

        auto task = client.request<Pong>(u"GET"_s, u"/me"_s);
        QVERIFY(QTest::qWaitFor([&] { return peer.requests().size() == 1; }));
        clock.advance(60s);
        QVERIFY(QTest::qWaitFor([&] { return peer.requests().size() == 2; }));
        clock.advance(60s);
        const Outcome result = outcomeOf(std::move(task));
        QVERIFY(!result.cancelled);
        QVERIFY(result.error);
        QCOMPARE(*result.error, APIError::network(u"The request timed out."_s));
        QCOMPARE(delays, QList<int>{1});
    }

    void overTheNetworkCancelAbortsTheRequest()
    {
        QNetworkAccessManager manager;
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::hold());
        FakeClock clock;
        const RequestPipeline client(
            peer.url(), std::make_shared<NetworkTransport>(&manager, clock.sleepFunction()),
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, 3);
        CancelSource source;

        auto task = client.request<Pong>(u"GET"_s, u"/me"_s, {}, NoBody{}, true, true, source.token());
        QVERIFY(QTest::qWaitFor([&] { return peer.requests().size() == 1; }));
        source.cancel();
        QVERIFY(outcomeOf(std::move(task)).cancelled);
        QVERIFY(QTest::qWaitFor([&] { return peer.abandonedConnections() == 1; }));
        QCOMPARE(peer.requests().size(), 1);
    }

    void overTheNetworkErrorAnswersAreMapped()
    {
        QNetworkAccessManager manager;
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::json(429, R"({"error":{"code":"limit_reached","message":"Slow down."}})",
                                                {{"Retry-After", "120"}}));
        const RequestPipeline client(
            peer.url(), std::make_shared<NetworkTransport>(&manager),
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }, 3);
        const Outcome result = outcomeOf(client.request<Pong>(u"GET"_s, u"/me"_s));
        QVERIFY(result.error);
        QCOMPARE(*result.error,
                 APIError::server(APIErrorCode::limitReached, u"Slow down."_s, 120, std::nullopt, 429, std::nullopt));
        QCOMPARE(result.error->userMessage(), u"Usage limit reached. Try again in 2 minutes."_s);
    }
};

} // namespace kov::tst_requestpipeline

KOVS_TEST_GUILESS_MAIN(kov::tst_requestpipeline::TestRequestPipeline);
#include "tst_requestpipeline.moc"
