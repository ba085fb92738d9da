#pragma once

// The service's directory of MCP servers and the account's MCP connections: loaded, kept current by live
// updates, tool lists fetched on demand, and a directory server connected (then signed in through the
// browser, or asked for its API key).

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "networking/operationid.h"
#include "records/mcpconnection.h"
#include "records/mcpdirectory.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace kov {

class McpAPI;
class WebAuthenticator;

// A connection that waits for the API key its server asks for.
struct McpApiKeyRequest
{
    QString connectionId;
    QString serverName; // the connection's display name
    friend bool operator==(const McpApiKeyRequest &, const McpApiKeyRequest &) = default;
};

class McpConnectionsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool directoryUnavailable READ directoryUnavailable NOTIFY directoryUnavailableChanged)

public:
    struct Services
    {
        std::shared_ptr<McpAPI> api;                       // required
        std::shared_ptr<WebAuthenticator> authenticator;   // opens a server's sign-in page
        QString callbackScheme = QStringLiteral("kovapp"); // the scheme on which the page comes back
    };

    McpConnectionsModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~McpConnectionsModel() override;

    // Oldest first; equal dates by id.
    QList<McpConnection> connections() const { return m_connections; }
    // A load has ended at least once, whatever its outcome.
    bool hasLoaded() const { return m_hasLoaded; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }
    // The directory failed to load and none was loaded before.
    bool directoryUnavailable() const { return m_directoryUnavailable; }
    // The connection whose API key the MCP screens should ask for.
    std::optional<McpApiKeyRequest> apiKeyRequest() const { return m_apiKeyRequest; }

    // A live update: a disabled connection leaves the list; a new one takes its sorted place; a known one
    // is replaced where it stands (keeping its tool list when the update has none), unless the held copy
    // was updated later.
    void apply(const McpConnection &connection);

    // The tool of a connection that a qualified name ("server__tool") names: the tool called exactly that,
    // or the one whose name ends the qualified name after "__", the longest such name winning. Nothing
    // while the connection or its tool list is not held.
    std::optional<McpTool> tool(const QString &connectionId, const QString &qualifiedName) const;

    // Loads the directory and the connections. A directory that fails only counts as unavailable (when
    // none was loaded before); connections that fail keep the list and show the sentence.
    QCoro::Task<> load();
    // Fetches a connection's tool list when it is not held, at most one request per connection at a time.
    // A failure shows nothing; a later call tries again.
    QCoro::Task<> ensureTools(QString connectionId);
    // Connects the directory server with this id: creates the connection, then signs it in through the
    // browser or asks for its API key (apiKeyRequest). False, with nothing sent, when the server is already
    // connected, its health is degraded or the same connect runs; false too when the service refused to
    // create it. True once the connection exists, whatever the sign-in then did.
    QCoro::Task<bool> connect(QString directoryId);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void connectionsChanged();
    void hasLoadedChanged();
    void errorMessageChanged();
    void noticeChanged();
    void directoryUnavailableChanged();
    void apiKeyRequestChanged();

private:
    // Which request failed, for the wording of its sentence.
    enum class Context { general, create };

    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doEnsureTools(QString connectionId, CancelToken cancel);
    QCoro::Task<bool> doConnect(QString directoryId, CancelToken cancel);
    // Creates a connection under the busy key `key` and runs the step that follows.
    QCoro::Task<bool> create(QString key, QString directoryId, CancelToken cancel);
    // What a connection needs next: nothing, a browser sign-in, an API key, or a sentence why not.
    QCoro::Task<> proceed(McpConnection connection, CancelToken cancel);
    QCoro::Task<> signIn(McpConnection connection, CancelToken cancel);
    QCoro::Task<> finish(QUrl address, McpConnection connection, QString expectedState, CancelToken cancel);
    // The one reporter: a session expiry shows nothing (the session has seen it), a cancel neither.
    void fail(const Failure *failure, Context context);
    void announceConnected(const McpConnection &connection);

    const McpConnection *find(const QString &id) const;
    void setConnections(QList<McpConnection> connections);
    void setHasLoaded(bool value);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);
    void setDirectoryUnavailable(bool value);
    void setApiKeyRequest(const std::optional<McpApiKeyRequest> &request);

    AccountContext m_account;
    Services m_services;
    std::optional<McpDirectory> m_directory;
    QList<McpConnection> m_connections;
    bool m_hasLoaded = false;
    QString m_errorMessage;
    QString m_notice;
    bool m_directoryUnavailable = false;
    std::optional<McpApiKeyRequest> m_apiKeyRequest;
    QSet<QString> m_connecting; // busy keys of running connects
    QSet<QString> m_toolLoads;  // connections whose tool list is being fetched

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
