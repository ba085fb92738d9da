#include "asynctest.h"
#include "latersessionstore.h"
#include "loopbackpeer.h"
#include "networking/apiclient.h"
#include "networking/eventstream.h"
#include "networking/httptransport.h"
#include "networking/websockettransport.h"
#include "storedtoken.h"
#include "testmain.h"
#include "websocketpeer.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace tst_sessiontoken {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LaterSessionStore;
using kov::test::LoopbackPeer;
using kov::test::runTask;
using kov::test::WebSocketPeer;
using Answer = kov::test::LoopbackPeer::Answer;

const QByteArray readState = R"({"conversationId":"conv_1","lastReadSequence":4})";

// The token both halves of the client read from the one session store, as the app wires them: the live
// events' handshake and every request. The store answers on a later turn of the event loop, as the keyring
// does, and shares its stored text with every copy it hands out.
class TestSessionToken : public QObject
{
    Q_OBJECT

private slots:
    void requestsAfterTheEventStreamCarryTheExactToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("streams");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("closeFirst"); // the streams end before the requests
        const QString token = u"ses_4f1c2a9e7b3d4e8f9a0b1c2d3e4f5a6b"_s;
        QTest::newRow("one stream, one request") << token << 1 << 1 << false;
        QTest::newRow("one stream, several requests") << token << 1 << 4 << false;
        QTest::newRow("three streams, several requests") << token << 3 << 4 << false;
        QTest::newRow("one stream closed, then requests") << token << 1 << 3 << true;
        QTest::newRow("three streams closed, then requests") << token << 3 << 3 << true;
        QTest::newRow("long token") << u"ses_"_s + QString(u'x').repeated(300) << 2 << 3 << true;
    }

    void requestsAfterTheEventStreamCarryTheExactToken()
    {
        QFETCH(QString, token);
        QFETCH(int, streams);
        QFETCH(int, requests);
        QFETCH(bool, closeFirst);

        // On the heap, as a token read from the keyring is (a literal's text is never freed).
        const QString stored = QString::fromUtf8(token.toUtf8());
        auto store = std::make_shared<LaterSessionStore>(StoredSession{stored, u"usr_1"_s, u"ws_1"_s});
        const auto tokenProvider = [store] { return test::storedToken(store); };

        WebSocketPeer events;
        EventStream stream(events.httpURL(), std::make_shared<QtWebSocketConnector>(), tokenProvider);
        std::vector<EventChannel> channels;
        for (int i = 0; i < streams; ++i) {
            channels.push_back(stream.events(u"conv_%1"_s.arg(i), 0));
            QTRY_COMPARE(events.handshakes().size(), i + 1);
        }

        if (closeFirst) {
            // Letting go of a channel ends its stream, and with it everything the stream held.
            QSignalSpy closed(&events, &WebSocketPeer::closed);
            channels.clear();
            QTRY_COMPARE(closed.count(), streams);
            test::drainEventLoop();
        }

        LoopbackPeer service;
        for (int i = 0; i < requests; ++i)
            service.enqueue(Answer::json(200, readState));
        QNetworkAccessManager network;
        APIClient client(service.url(), std::make_shared<NetworkTransport>(&network), tokenProvider);
        for (int i = 0; i < requests; ++i)
            runTask(client.markRead(u"conv_1"_s, 4));

        const QByteArray expected = "Bearer " + token.toUtf8();
        for (const WebSocketPeer::Handshake &handshake : events.handshakes())
            QCOMPARE(handshake.header("Authorization"), std::optional(expected));
        QCOMPARE(service.requests().size(), requests);
        for (const LoopbackPeer::Request &request : service.requests())
            QCOMPARE(request.header("Authorization"), std::optional(expected));
        // The store still holds its session whole.
        QVERIFY(store->current());
        QCOMPARE(store->current()->sessionToken, token);

        channels.clear();
        test::drainEventLoop();
    }
};

} // namespace tst_sessiontoken

KOVS_TEST_GUILESS_MAIN(tst_sessiontoken::TestSessionToken);
#include "tst_sessiontoken.moc"
