#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace kov {

// Brings the URLs that the desktop opens with the app to the one instance that runs. The desktop starts
// `kovs URL` for an address on the app's scheme (a browser sign-in coming back); that second instance hands
// the URL over a local socket to the running one and exits. The socket lives in the user's runtime
// directory and only this user may open it.
//
// A second plain launch (no URL) asks the running instance to come to the front instead of opening a
// second window; so does every URL handed over (a browser sign-in coming back should find the window on
// top). The running instance emits activationRequested() for both; the window raises itself.
//
// The running instance emits urlReceived() for every URL on its scheme, its own start-up URLs included.
// URLs that arrive while nothing is connected to urlReceived() are held (the newest few) and handed out on
// the turn of the event loop after the first connection, so the start-up URL waits for the app to wire it.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxURLLength = 16 * 1024;
    static constexpr qsizetype maxURLsPerConnection = 16;
    static constexpr qsizetype maxHeldURLs = 16;

    explicit InstanceChannel(QString serverName = defaultServerName(), QString scheme = QStringLiteral("kovapp"),
                             QObject *parent = nullptr);
    ~InstanceChannel() override;

    // "kovs.socket" in the user's runtime directory.
    static QString defaultServerName();

    // The arguments that read as URLs on `scheme` (compared without regard to case), in order.
    static QList<QUrl> urlsFromArguments(const QStringList &arguments, const QString &scheme);

    // As a later instance: hands `urls` to the running instance, or with no URL only asks it to come to the
    // front. False when no instance answers or the request could not be written. Blocks for at most
    // `timeout` per step (a local socket answers at once).
    bool forwardToRunning(const QList<QUrl> &urls,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;

    // As the running instance: listens for later instances. A socket left behind by an instance that
    // ended is replaced; one that still answers is not. False when it could not listen.
    bool listen();
    bool isListening() const;
    // Stops listening, and the socket goes: a later launch then starts on its own. For an instance whose
    // window has gone, which must not take a later launch's request.
    void close();
    QString fullServerName() const; // the socket's path while listening

    // A URL for the running instance (its own start-up URL): emitted, or held until someone listens.
    void deliver(const QUrl &url);

Q_SIGNALS:
    void urlReceived(const QUrl &url);
    // A later instance asked for the window: a plain launch, or a URL it handed over.
    void activationRequested();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    void accept();
    void readFrom(QLocalSocket *socket);
    bool hasReceiver() const;
    void flushHeld();

    QString m_serverName;
    QString m_scheme;
    QPointer<QLocalServer> m_server;
    QList<QUrl> m_held;
};

} // namespace kov
