#include "asynctest.h"
#include "loopbackpeer.h"
#include "networking/apierror.h"
#include "networking/httptransport.h"
#include "networking/requestpipeline.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QTemporaryFile>
#include <QTest>

namespace kov::tst_streamsigned {

using namespace Qt::StringLiterals;
using kov::test::LoopbackPeer;
using kov::test::runTask;
using Answer = kov::test::LoopbackPeer::Answer;

namespace {

QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray contents(QFile &file)
{
    file.flush();
    QFile reader(file.fileName());
    return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
}

// A pipeline over the real transport to the peer, retrying at once.
struct Client
{
    explicit Client(const LoopbackPeer &peer)
        : pipeline(
              peer.url(), std::make_shared<NetworkTransport>(&manager),
              []() -> QCoro::Task<std::optional<QString>> { co_return u"token"_s; }, 3,
              [](int, CancelToken) -> QCoro::Task<> { co_return; })
    {}

    QNetworkAccessManager manager;
    RequestPipeline pipeline;
};

} // namespace

// Signed downloads written to a file as they arrive, over a real socket.
class TestStreamSigned : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { test::drainEventLoop(); }

    void bytesReachTheFileBeforeTheAnswerEnds()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::hold());
        Client client(peer);
        QTemporaryFile file;
        QVERIFY(file.open());

        const QByteArray first(100'000, 'a');
        const QByteArray rest(50'000, 'b');
        auto task = client.pipeline.streamSigned(peer.url(u"/signed/f?sig=1"_s).toString(), &file, 1'000'000);
        QVERIFY(QTest::qWaitFor([&] { return peer.requests().size() == 1; }));
        peer.trickle("HTTP/1.1 200 OK\r\nContent-Length: 150000\r\n\r\n" + first);
        // Written while the rest is still to come: nothing waits for the whole body.
        QVERIFY(QTest::qWaitFor([&] { return file.size() == first.size(); }));
        peer.release(Answer::raw(rest));

        const SignedDownload result = runTask(std::move(task));
        QCOMPARE(result.stop, SignedDownload::Stop::none);
        QCOMPARE(result.byteCount, first.size() + rest.size());
        QCOMPARE(result.sha256, sha(first + rest));
        QCOMPARE(contents(file), first + rest);
        // No credentials go to a signed address.
        QVERIFY(!peer.requests().first().header("Authorization"));
    }

    void limit_data()
    {
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("complete");

        QTest::newRow("exactly the limit") << qint64(70'000) << qint64(70'000) << true;
        QTest::newRow("one byte past it") << qint64(70'001) << qint64(70'000) << false;
        QTest::newRow("an empty body") << qint64(0) << qint64(0) << true;
    }

    void limit()
    {
        QFETCH(qint64, bodySize);
        QFETCH(qint64, limit);
        QFETCH(bool, complete);

        LoopbackPeer peer;
        const QByteArray body(bodySize, 'x');
        peer.enqueue(Answer::http(200, body));
        Client client(peer);
        QTemporaryFile file;
        QVERIFY(file.open());

        const SignedDownload result =
            runTask(client.pipeline.streamSigned(peer.url(u"/signed"_s).toString(), &file, limit));
        QCOMPARE(result.stop, complete ? SignedDownload::Stop::none : SignedDownload::Stop::tooLarge);
        QVERIFY(result.byteCount <= limit);
        QVERIFY(file.size() <= limit);
        QCOMPARE(result.sha256.isEmpty(), !complete);
    }

    // A body far larger than its record is cut off where it passes the limit: the rest is never awaited.
    void anEndlessBodyStopsAtTheLimit()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::hold());
        Client client(peer);
        QTemporaryFile file;
        QVERIFY(file.open());

        auto task = client.pipeline.streamSigned(peer.url(u"/signed"_s).toString(), &file, 1000);
        QVERIFY(QTest::qWaitFor([&] { return peer.requests().size() == 1; }));
        peer.trickle("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n" + QByteArray(5000, 'z'));
        const SignedDownload result = runTask(std::move(task));
        QCOMPARE(result.stop, SignedDownload::Stop::tooLarge);
        QVERIFY(file.size() <= 1000);
    }

    // An attempt lost in the middle of its body is retried, and the file holds only the retried body.
    void aRetriedAttemptStartsTheFileAfresh()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::raw("HTTP/1.1 200 OK\r\nContent-Length: 9000\r\n\r\n" + QByteArray(4000, 'o')));
        const QByteArray body = "the whole file";
        // Qt's HTTP layer may itself send the request again after the cut: every later request is answered.
        for (int i = 0; i < 5; ++i)
            peer.enqueue(Answer::http(200, body));
        Client client(peer);
        QTemporaryFile file;
        QVERIFY(file.open());

        const SignedDownload result =
            runTask(client.pipeline.streamSigned(peer.url(u"/signed"_s).toString(), &file, 100'000));
        QVERIFY(peer.requests().size() >= 2);
        QCOMPARE(result.stop, SignedDownload::Stop::none);
        QCOMPARE(result.sha256, sha(body));
        QCOMPARE(contents(file), body);
    }

    void aRefusedAddressWritesNothing()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::json(404, R"({"error":{"code":"not_found","message":"Gone."}})"));
        Client client(peer);
        QTemporaryFile file;
        QVERIFY(file.open());

        const auto error =
            test::errorOf<APIError>(client.pipeline.streamSigned(peer.url(u"/signed"_s).toString(), &file, 1000));
        QVERIFY(error);
        QCOMPARE(error->code(), APIErrorCode::notFound);
        QCOMPARE(file.size(), 0);
    }

    void aCancelEndsTheDownload()
    {
        LoopbackPeer peer;
        peer.enqueue(Answer::hold());
        Client client(peer);
        QTemporaryFile file;
        QVERIFY(file.open());
        CancelSource source;

        auto task = client.pipeline.streamSigned(peer.url(u"/signed"_s).toString(), &file, 1000, source.token());
        QVERIFY(QTest::qWaitFor([&] { return peer.requests().size() == 1; }));
        source.cancel();
        QVERIFY(test::errorOf<CancelledError>(std::move(task)));
    }

    void anAddressInTheClearIsNeverFetched()
    {
        LoopbackPeer peer;
        Client client(peer);
        QTemporaryFile file;
        QVERIFY(file.open());
        QVERIFY(
            test::errorOf<APIError>(client.pipeline.streamSigned(u"http://files.example.com/signed"_s, &file, 1000)));
        QVERIFY(peer.requests().isEmpty());
    }
};

} // namespace kov::tst_streamsigned

KOVS_TEST_GUILESS_MAIN(kov::tst_streamsigned::TestStreamSigned);
#include "tst_streamsigned.moc"
