#pragma once

// The account's connected GitHub accounts: listed, kept current by live updates, and connected through the
// browser (also to reconnect one that stopped working).

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "networking/operationid.h"
#include "records/githubconnection.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace kov {

class ConnectionsAPI;
class WebAuthenticator;

class ConnectionsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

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
    // A load has ended at least once, whatever its outcome.
    bool hasLoaded() const { return m_hasLoaded; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }

    // A live update: a new connection takes its sorted place; a known one is replaced where it stands,
    // unless the held copy was updated later.
    void apply(const Connection &connection);

    // Lists the connections anew; a failure keeps the list and shows its sentence.
    QCoro::Task<> load();
    // Connects a GitHub account in the browser, or reconnects one: the service's sign-in page opens, and
    // the address it comes back on completes the connection. Ends in a notice or an error; does nothing
    // while another connect runs.
    QCoro::Task<> connect();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void connectionsChanged();
    void hasLoadedChanged();
    void errorMessageChanged();
    void noticeChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doConnect(CancelToken cancel);
    // Reads the returned address and completes or reports the sign-in; false when it was no connection
    // address of this sign-in.
    QCoro::Task<bool> finish(QUrl address, QString expectedState, CancelToken cancel);
    // The one reporter: a session expiry shows nothing (the session has seen it), a cancel neither.
    void fail(const Failure *failure);

    void setConnections(QList<Connection> connections);
    void setHasLoaded(bool value);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);

    AccountContext m_account;
    Services m_services;
    QList<Connection> m_connections;
    bool m_hasLoaded = false;
    bool m_isConnecting = false;
    QString m_errorMessage;
    QString m_notice;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
