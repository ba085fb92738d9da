#include "app/instancechannel.h"
#include "testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_instancechannel {

using namespace Qt::StringLiterals;
using namespace kov;

class TestInstanceChannel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString socketPath() const { return m_dir.filePath(u"kovs.socket"_s); }

    static QList<QUrl> urlsOf(const QSignalSpy &spy)
    {
        QList<QUrl> urls;
        for (const QList<QVariant> &arguments : spy)
            urls.append(arguments.first().toUrl());
        return urls;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QLocalServer::removeServer(socketPath());
    }

    void forwardsFromASecondInstance()
    {
        InstanceChannel running(socketPath());
        QVERIFY(running.listen());
        QSignalSpy received(&running, &InstanceChannel::urlReceived);

        const QList<QUrl> urls{QUrl(u"kovapp://oauth?state=a%2Bb&code=4/0A+x%20y"_s),
                               QUrl(u"kovapp://auth/email?token=t"_s)};
        InstanceChannel second(socketPath());
        QVERIFY(second.forwardToRunning(urls));

        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 2000);
        QCOMPARE(urlsOf(received), urls);
        QCOMPARE(urlsOf(received).first().toEncoded(), urls.first().toEncoded());
    }

    // A plain second launch and a handed-over URL both bring the running window to the front; what is not
    // ours does not.
    void laterInstanceAsksForTheWindow_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<int>("activations");
        QTest::addColumn<int>("urlsReceived");
        QTest::newRow("plain launch") << QList<QUrl>() << 1 << 0;
        QTest::newRow("callback") << QList<QUrl>{QUrl(u"kovapp://oauth?code=c"_s)} << 1 << 1;
        QTest::newRow("two callbacks") << QList<QUrl>{QUrl(u"kovapp://a"_s), QUrl(u"kovapp://b"_s)} << 2 << 2;
        QTest::newRow("another scheme only") << QList<QUrl>{QUrl(u"https://evil.example/"_s)} << 0 << 0;
    }

    void laterInstanceAsksForTheWindow()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(int, activations);
        QFETCH(int, urlsReceived);
        InstanceChannel running(socketPath());
        QVERIFY(running.listen());
        QSignalSpy received(&running, &InstanceChannel::urlReceived);
        QSignalSpy activated(&running, &InstanceChannel::activationRequested);

        // The running instance answers the connection, so the second one can end.
        QVERIFY(InstanceChannel(socketPath()).forwardToRunning(urls));
        // Followed by one known callback, so the test knows when everything before it was read.
        QVERIFY(InstanceChannel(socketPath()).forwardToRunning({QUrl(u"kovapp://last"_s)}));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), urlsReceived + 1, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(activated.count(), activations + 1, 2000);
    }

    void ownStartUpURLAsksForNothing()
    {
        InstanceChannel running(socketPath());
        QSignalSpy received(&running, &InstanceChannel::urlReceived);
        QSignalSpy activated(&running, &InstanceChannel::activationRequested);
        running.deliver(QUrl(u"kovapp://oauth?code=c"_s));
        QCOMPARE(received.count(), 1);
        QCOMPARE(activated.count(), 0);
    }

    void nothingRuns()
    {
        InstanceChannel second(socketPath());
        QVERIFY(!second.forwardToRunning({QUrl(u"kovapp://oauth?code=c"_s)}));
    }

    void onlyThisUserMayConnect()
    {
        InstanceChannel running(socketPath());
        QVERIFY(running.listen());
        const QFileInfo socket(running.fullServerName());
        QVERIFY(socket.exists());
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(socket.permissions() & others, QFile::Permissions());
    }

    void replacesALeftoverSocketOnly()
    {
        // A socket file left by an instance that crashed: nobody answers, so it is replaced.
        {
            QFile leftover(socketPath());
            QVERIFY(leftover.open(QIODevice::WriteOnly));
        }
        InstanceChannel first(socketPath());
        QVERIFY(first.listen());

        // One that answers belongs to the running instance and is left alone.
        InstanceChannel another(socketPath());
        QVERIFY(!another.listen());
        QVERIFY(first.isListening());
        QSignalSpy received(&first, &InstanceChannel::urlReceived);
        QVERIFY(InstanceChannel(socketPath()).forwardToRunning({QUrl(u"kovapp://oauth?code=c"_s)}));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 2000);
    }

    void dropsWhatIsNotOurs()
    {
        InstanceChannel running(socketPath());
        QVERIFY(running.listen());
        QSignalSpy received(&running, &InstanceChannel::urlReceived);

        QLocalSocket peer;
        peer.connectToServer(socketPath());
        QVERIFY(peer.waitForConnected(1000));
        peer.write("https://evil.example/\nnot a url\nfile:///etc/passwd\nkovapp://oauth?code=1\n");
        QVERIFY(peer.waitForBytesWritten(1000));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 2000);
        QCOMPARE(urlsOf(received), QList<QUrl>{QUrl(u"kovapp://oauth?code=1"_s)});

        // A line longer than any URL ends the connection, and nothing of it is taken.
        peer.write("kovapp://oauth?code=" + QByteArray(InstanceChannel::maxURLLength, 'x') + "\n");
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 2000);
        QCOMPARE(received.count(), 1);
    }

    void limitsURLsPerConnection()
    {
        InstanceChannel running(socketPath());
        QVERIFY(running.listen());
        QSignalSpy received(&running, &InstanceChannel::urlReceived);

        QList<QUrl> many;
        for (int i = 0; i < InstanceChannel::maxURLsPerConnection + 4; ++i)
            many.append(QUrl(u"kovapp://oauth?code="_s + QString::number(i)));
        QVERIFY(InstanceChannel(socketPath()).forwardToRunning(many));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), InstanceChannel::maxURLsPerConnection, 2000);
        QCoreApplication::processEvents();
        QCOMPARE(received.count(), InstanceChannel::maxURLsPerConnection);
    }

    void startUpURLWaitsForTheApp()
    {
        InstanceChannel running(socketPath());
        running.deliver(QUrl(u"kovapp://oauth?code=start"_s));
        running.deliver(QUrl(u"https://elsewhere.example/"_s)); // not on the scheme: dropped

        QSignalSpy received(&running, &InstanceChannel::urlReceived);
        QCOMPARE(received.count(), 0); // handed out on the next turn of the event loop, not in connect()
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 2000);
        QCOMPARE(urlsOf(received), QList<QUrl>{QUrl(u"kovapp://oauth?code=start"_s)});

        running.deliver(QUrl(u"kovapp://oauth?code=later"_s)); // someone listens now: at once
        QCOMPARE(received.count(), 2);
    }

    void urlsFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<QUrl>>("urls");

        QTest::newRow("program only") << QStringList{u"kovs"_s} << QList<QUrl>{};
        QTest::newRow("a callback") << QStringList{u"kovs"_s, u"kovapp://oauth?code=c"_s}
                                    << QList<QUrl>{QUrl(u"kovapp://oauth?code=c"_s)};
        QTest::newRow("scheme in capitals")
            << QStringList{u"/usr/bin/kovs"_s, u"KOVAPP://oauth"_s} << QList<QUrl>{QUrl(u"kovapp://oauth"_s)};
        QTest::newRow("other arguments and schemes")
            << QStringList{u"kovs"_s, u"--verbose"_s, u"https://example.com/"_s, u"kovappx://a"_s, u"kovapp"_s}
            << QList<QUrl>{};
    }
    void urlsFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QList<QUrl>, urls);
        QCOMPARE(InstanceChannel::urlsFromArguments(arguments, u"kovapp"_s), urls);
    }

    void defaultNameIsInTheRuntimeDirectory()
    {
        QTemporaryDir runtime; // made private to the user, as the runtime directory must be
        QVERIFY(runtime.isValid());
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QString name = InstanceChannel::defaultServerName();
        if (saved.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
        QCOMPARE(name, runtime.filePath(u"kovs.socket"_s));
    }
};

} // namespace tst_instancechannel

KOVS_TEST_GUILESS_MAIN(tst_instancechannel::TestInstanceChannel);
#include "tst_instancechannel.moc"
