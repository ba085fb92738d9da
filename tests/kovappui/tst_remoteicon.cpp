#include "theme/remoteiconloader.h"

#include "loopbackpeer.h"
#include "testmain.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTest>

namespace tst_remoteicon {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;

namespace {

// Records every request the loader makes exactly as built, then sends it to the loopback peer instead
// (which speaks plain http), so an https icon can be answered inside the test.
class RecordingManager : public QNetworkAccessManager
{
public:
    explicit RecordingManager(QUrl peer)
        : m_peer(std::move(peer))
    {}

    QList<QNetworkRequest> requests;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        requests.append(request);
        QNetworkRequest local = request;
        QUrl url = m_peer;
        url.setPath(request.url().path());
        local.setUrl(url);
        return QNetworkAccessManager::createRequest(op, local, data);
    }

private:
    QUrl m_peer;
};

QByteArray png()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

struct Result
{
    bool done = false;
    QImage image;
};

} // namespace

class TestRemoteIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Nothing but an https address with a host is fetched: the rest fails at once, without a request.
    void onlyHttpsIsFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loadable");

        QTest::newRow("https") << u"https://icons.test/a.png"_s << true;
        QTest::newRow("HTTPS in capitals") << u"HTTPS://icons.test/a.png"_s << true;
        QTest::newRow("http") << u"http://icons.test/a.png"_s << false;
        QTest::newRow("a file") << u"file:///etc/hosts"_s << false;
        QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s << false;
        QTest::newRow("https without a host") << u"https:///a.png"_s << false;
        QTest::newRow("relative") << u"/a.png"_s << false;
        QTest::newRow("the app's own scheme") << u"kovapp://icon"_s << false;
    }
    void onlyHttpsIsFetched()
    {
        QFETCH(QString, address);
        QFETCH(bool, loadable);
        QCOMPARE(RemoteIconLoader::isLoadable(QUrl(address)), loadable);
    }

    // The loopback peer speaks plain http: asking the loader for it directly is refused, and the peer
    // never hears of it.
    void plainHttpNeverLeaves()
    {
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::http(200, png(), {{"Content-Type", "image/png"}}));
        QNetworkAccessManager manager;
        RemoteIconLoader loader(&manager);
        Result result;
        loader.load(peer.url(u"/icon.png"_s), this, [&](const QImage &image) {
            result.done = true;
            result.image = image;
        });
        QVERIFY(!result.done); // answers on a later turn, never inside the call
        QTRY_VERIFY(result.done);
        QVERIFY(result.image.isNull());
        QCOMPARE(peer.requests().size(), 0);
    }

    // An https icon goes out as a bare request: no Authorization, no cookie, however the manager is set up.
    void noCredentialsGoAlong()
    {
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::http(200, png(), {{"Content-Type", "image/png"}}));
        RecordingManager manager(peer.url());
        RemoteIconLoader loader(&manager);

        Result first;
        Result second;
        const QUrl icon(u"https://icons.test/linear.png"_s);
        loader.load(icon, this, [&](const QImage &image) {
            first.done = true;
            first.image = image;
        });
        // A second card with the same icon shares the request.
        loader.load(icon, this, [&](const QImage &image) {
            second.done = true;
            second.image = image;
        });
        QTRY_VERIFY(first.done && second.done);
        QCOMPARE(first.image.size(), QSize(8, 8));
        QCOMPARE(second.image.size(), QSize(8, 8));

        QCOMPARE(manager.requests.size(), 1);
        const QNetworkRequest &built = manager.requests.first();
        QCOMPARE(built.url(), icon);
        QVERIFY(!built.hasRawHeader("Authorization"));
        QVERIFY(!built.hasRawHeader("Cookie"));
        QCOMPARE(peer.requests().size(), 1);
        const LoopbackPeer::Request &sent = peer.requests().first();
        QCOMPARE(sent.path, QByteArray("/linear.png"));
        QVERIFY(!sent.header("authorization").has_value());
        QVERIFY(!sent.header("cookie").has_value());

        // Loaded once: later cards take it from memory.
        Result third;
        loader.load(icon, this, [&](const QImage &image) {
            third.done = true;
            third.image = image;
        });
        QTRY_VERIFY(third.done);
        QVERIFY(!third.image.isNull());
        QCOMPARE(manager.requests.size(), 1);
    }

    // A failed answer or one that is no picture gives the letter tile (a null image).
    void aFailedLoadGivesNoImage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << QByteArray("missing");
        QTest::newRow("not a picture") << 200 << QByteArray("<html>hello</html>");
    }
    void aFailedLoadGivesNoImage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::http(status, body));
        RecordingManager manager(peer.url());
        RemoteIconLoader loader(&manager);
        Result result;
        loader.load(QUrl(u"https://icons.test/x.png"_s), this, [&](const QImage &image) {
            result.done = true;
            result.image = image;
        });
        QTRY_VERIFY(result.done);
        QVERIFY(result.image.isNull());
    }

    // A card gone before its icon arrives is not called.
    void aGoneCardIsNotCalled()
    {
        LoopbackPeer peer;
        peer.enqueue(LoopbackPeer::Answer::http(200, png()));
        RecordingManager manager(peer.url());
        RemoteIconLoader loader(&manager);
        bool called = false;
        auto context = std::make_unique<QObject>();
        loader.load(QUrl(u"https://icons.test/y.png"_s), context.get(), [&](const QImage &) { called = true; });
        context.reset();
        QTRY_COMPARE(peer.requests().size(), 1);
        bool afterwards = false;
        loader.load(QUrl(u"https://icons.test/y.png"_s), this, [&](const QImage &) { afterwards = true; });
        QTRY_VERIFY(afterwards);
        QVERIFY(!called);
    }

    // The loader's own manager keeps icons in a disk cache of at least 50 MB.
    void theOwnManagerHasADiskCache()
    {
        RemoteIconLoader loader;
        auto *cache = qobject_cast<QNetworkDiskCache *>(loader.manager()->cache());
        QVERIFY(cache);
        QVERIFY(cache->maximumCacheSize() >= 50'000'000);
        QVERIFY(cache->cacheDirectory().contains(u"remote-icons"_s));
    }
};

} // namespace tst_remoteicon

KOVS_TEST_MAIN(tst_remoteicon::TestRemoteIcon);

#include "tst_remoteicon.moc"
