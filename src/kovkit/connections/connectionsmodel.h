#pragma once

// The account's connected GitHub accounts: listed, kept current by live updates, and connected through the
// browser (also to reconnect one that stopped working).

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/githubconnection.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>

namespace kov {

class ConnectionBrowserStep;
class ConnectionsAPI;
class WebAuthenticator;

class ConnectionsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged FINAL)
    // The connect flow waits for the browser to come back; cancelConnect() ends the wait.
    Q_PROPERTY(bool isWaitingForBrowser READ isWaitingForBrowser NOTIFY isWaitingForBrowserChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ConnectionsAPI> api;               // required
        std::shared_ptr<WebAuthenticator> authenticator;   // opens GitHub's page
        QString callbackScheme = QStringLiteral("kovapp"); // the scheme on which the page comes back
    };

    ConnectionsModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~ConnectionsModel() override;

    // Oldest first; equal dates by id.
    QList<Connection> connections() const { return m_connections; }
    // The connections whose status is anything but connected, in list order.
    QList<Connection> needsAttention() const;
    bool isLoading() const { return m_isLoading; }
    // A load has ended at least once, whatever its outcome.
    bool hasLoaded() const { return m_hasLoaded; }
    // From the start to the end of connect().
    bool isConnecting() const { return m_isConnecting; }
    bool isWaitingForBrowser() const { return m_waitingForBrowser; }
    // Ids of the connections whose disconnect request is in flight.
    QSet<QString> disconnecting() const { return m_disconnecting; }
    bool isDisconnecting(const QString &connectionId) const { return m_disconnecting.contains(connectionId); }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }

    // A live update: a new connection takes its sorted place; a known one is replaced where it stands,
    // unless the held copy was updated later.
    void apply(const Connection &connection);

    // Lists the connections anew; a failure keeps the list and shows its sentence.
    void load();
    QCoro::Task<> awaitLoad();
    // Connects a GitHub account in the browser, or reconnects one: the service's sign-in page opens, and
    // the address it comes back on completes the connection. Ends in a notice or an error; does nothing
    // while another connect runs. The browser wait ends at the sign-in's expiry as not finished: a tab the
    // user left open never holds the flow.
    void connect();
    QCoro::Task<> awaitConnect();
    // The user gave up on the browser step that waits: the flow ends as cancelled. Nothing otherwise.
    Q_INVOKABLE void cancelConnect();
    // Removes the connection on the service; true when it is gone (also when the service no longer knew
    // it), false when the request failed or a disconnect of that id already runs.
    void disconnect(const Connection &connection);
    QCoro::Task<bool> awaitDisconnect(Connection connection);
    // Forgets the notice and the error sentence.
    Q_INVOKABLE void clearMessages();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void connectionsChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void isConnectingChanged();
    void isWaitingForBrowserChanged();
    void disconnectingChanged();
    void errorMessageChanged();
    void noticeChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doConnect(CancelToken cancel);
    // Reads the returned address and completes or reports the sign-in; false when it was no connection
    // address of this sign-in.
    QCoro::Task<bool> finish(QUrl address, QString expectedState, CancelToken cancel);
    // The browser step, ended by the first of: the browser's return, `expiresAt`, cancelConnect(), or
    // `cancel`.
    QCoro::Task<Outcome<QUrl>> waitForBrowser(QUrl page, QString state, QDateTime expiresAt, CancelToken cancel);
    QCoro::Task<bool> doDisconnect(Connection connection, CancelToken cancel);
    // The one reporter: a session expiry shows nothing (the session has seen it), a cancel neither.
    void fail(const Failure *failure);

    void setConnections(QList<Connection> connections);
    void setIsLoading(bool value);
    void setHasLoaded(bool value);
    void setIsConnecting(bool value);
    void setWaitingForBrowser(bool value);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);

    AccountContext m_account;
    Services m_services;
    QList<Connection> m_connections;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    bool m_isConnecting = false;
    bool m_waitingForBrowser = false;
    // The browser step of connect(), while it waits.
    std::shared_ptr<ConnectionBrowserStep> m_browserStep;
    QSet<QString> m_disconnecting;
    QString m_errorMessage;
    QString m_notice;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
