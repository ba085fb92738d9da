#pragma once

// The service's directory of MCP servers and the account's MCP connections: loaded, kept current by live
// updates, tool lists fetched on demand, and a directory server connected (then signed in through the
// browser, or asked for its API key).

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "mcp/mcpquickadd.h"
#include "networking/outcome.h"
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

class ConnectionBrowserStep;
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
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)
    Q_PROPERTY(bool directoryUnavailable READ directoryUnavailable NOTIFY directoryUnavailableChanged FINAL)
    Q_PROPERTY(bool customUrlsAllowed READ customUrlsAllowed NOTIFY directoryChanged FINAL)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool isWaitingForBrowser READ isWaitingForBrowser NOTIFY waitingForBrowserChanged FINAL)
    Q_PROPERTY(bool hasApiKeyRequest READ hasApiKeyRequest NOTIFY apiKeyRequestChanged FINAL)
    Q_PROPERTY(QString apiKeyServerName READ apiKeyServerName NOTIFY apiKeyRequestChanged FINAL)
    Q_PROPERTY(QString apiKeyText READ apiKeyText WRITE setApiKeyText NOTIFY apiKeyTextChanged FINAL)
    Q_PROPERTY(bool isSavingApiKey READ isSavingApiKey NOTIFY isSavingApiKeyChanged FINAL)
    Q_PROPERTY(QString apiKeyError READ apiKeyError NOTIFY apiKeyErrorChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<McpAPI> api;                       // required
        std::shared_ptr<WebAuthenticator> authenticator;   // opens a server's sign-in page
        QString callbackScheme = QStringLiteral("kovapp"); // the scheme on which the page comes back
    };

    // Which request failed, for the wording of its sentence.
    enum class Context { general, create, refresh };

    McpConnectionsModel(AccountContext context, Services services, QObject *parent = nullptr);
    // For scenes: a model that has loaded these records; a browser sign-in cannot start in it.
    McpConnectionsModel(std::shared_ptr<McpAPI> api, std::optional<McpDirectory> directory,
                        QList<McpConnection> connections, std::optional<McpConnection> justConnected,
                        QObject *parent = nullptr);
    ~McpConnectionsModel() override;

    // Oldest first; equal dates by id.
    QList<McpConnection> connections() const { return m_connections; }
    const std::optional<McpDirectory> &directory() const { return m_directory; }
    // A load has ended at least once, whatever its outcome.
    bool hasLoaded() const { return m_hasLoaded; }
    bool isLoading() const { return m_isLoading; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }
    // The directory failed to load and none was loaded before.
    bool directoryUnavailable() const { return m_directoryUnavailable; }
    // Whether the user may add a server by its address; false while there is no directory.
    bool customUrlsAllowed() const { return m_directory && m_directory->customUrlsAllowed; }
    // The directory's servers that are not connected yet.
    QList<DirectoryServer> availableDirectoryServers() const;
    bool isConnected(const QString &directoryId) const;
    // The loaded directory laid out for quick adding; empty while none is loaded.
    QuickAddLayout quickAdd() const;
    // What a directory entry offers: connected when a connection was made from it, else unavailable when
    // degraded, else connectable.
    DirectoryEntryState state(const DirectoryServer &server) const;
    const McpConnection *connection(const QString &id) const { return find(id); }

    // Busy keys: "directory:<id>", "url" and "reconnect:<id>" while connecting; "<id>" and "review:<id>"
    // while refreshing or reviewing; "<id>" while disconnecting.
    const QSet<QString> &connecting() const { return m_connecting; }
    const QSet<QString> &refreshing() const { return m_refreshing; }
    const QSet<QString> &disconnecting() const { return m_disconnecting; }
    bool isConnecting() const { return !m_connecting.isEmpty(); }
    // A browser sign-in waits for its page to come back.
    bool isWaitingForBrowser() const { return !m_browserSteps.isEmpty(); }

    // The connection whose API key the MCP screens should ask for.
    std::optional<McpApiKeyRequest> apiKeyRequest() const { return m_apiKeyRequest; }
    bool hasApiKeyRequest() const { return m_apiKeyRequest.has_value(); }
    QString apiKeyServerName() const { return m_apiKeyRequest ? m_apiKeyRequest->serverName : QString(); }
    // The key as typed in the form. Emptied whenever the form changes hands (opened for another server,
    // closed, its connection gone) and after every send, so a key never goes to a server it was not typed
    // for.
    QString apiKeyText() const { return m_apiKeyText; }
    void setApiKeyText(const QString &text);
    bool isSavingApiKey() const { return m_isSavingApiKey; }
    QString apiKeyError() const { return m_apiKeyError; }
    // The connection the last connect flow brought to the connected state, until dismissed.
    std::optional<McpConnection> justConnected() const { return m_justConnected; }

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
    void load();
    QCoro::Task<> awaitLoad();
    // Fetches a connection's tool list when it is not held, at most one request per connection at a time.
    // A failure shows nothing; a later call tries again.
    QCoro::Task<> awaitTools(QString connectionId);
    // Connects the directory server with this id: creates the connection, then signs it in through the
    // browser or asks for its API key (apiKeyRequest). False, with nothing sent, when the server is already
    // connected, its health is degraded or the same connect runs; false too when the service refused to
    // create it. True once the connection exists, whatever the sign-in then did.
    QCoro::Task<bool> awaitConnect(QString directoryId);
    // The same for a server of the directory as listed; nothing when it is connected or degraded.
    void connect(const DirectoryServer &server);
    // Adds a server by its address (one at a time). An address without a scheme and a host, or one that
    // carries a user name or password, is refused with a sentence and nothing is sent. True, after
    // addressAdded(), once the connection exists, whatever the sign-in then did.
    void connectAddress(const QString &url, const QString &displayName = {});
    QCoro::Task<bool> awaitConnectAddress(QString url, QString displayName = {});
    // Signs a connection in again, as the connection passed in asks.
    void reconnect(const McpConnection &connection);
    QCoro::Task<> awaitReconnect(McpConnection connection);
    // Sends the key of the open API-key form. False when no form is open, a key is being sent, the form
    // has a problem (apiKeyError) or the service refused the key.
    void submitApiKey(const QString &headerName, const QString &value);
    QCoro::Task<bool> awaitSubmitApiKey(QString headerName, QString value);
    void cancelApiKey();
    void refresh(const McpConnection &connection);
    QCoro::Task<> awaitRefresh(McpConnection connection);
    // Refreshes after the server changed its tools.
    void review(const McpConnection &connection);
    QCoro::Task<> awaitReview(McpConnection connection);
    // True once the connection is gone (also when the service no longer knew it).
    void disconnect(const McpConnection &connection);
    QCoro::Task<bool> awaitDisconnect(McpConnection connection);
    // Ends every browser sign-in that waits, as cancelled by the user.
    Q_INVOKABLE void cancelSignIn();
    Q_INVOKABLE void dismissJustConnected();
    Q_INVOKABLE void clearMessages();

    // The first problem of the API-key form, or nothing when it may be sent.
    static std::optional<QString> validateApiKey(const QString &headerName, const QString &value);
    // The sentence of a failed request, by the request's context.
    static QString message(const Failure &failure, Context context);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void connectionsChanged();
    void directoryChanged();
    void hasLoadedChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void noticeChanged();
    void directoryUnavailableChanged();
    void apiKeyRequestChanged();
    void apiKeyTextChanged();
    void isSavingApiKeyChanged();
    void apiKeyErrorChanged();
    void justConnectedChanged();
    // A server added by its address now exists (its sign-in may still have failed).
    void addressAdded();
    void busyChanged();
    void waitingForBrowserChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doEnsureTools(QString connectionId, CancelToken cancel);
    QCoro::Task<bool> doConnect(QString directoryId, CancelToken cancel);
    QCoro::Task<bool> doConnectAddress(QString url, QString displayName, CancelToken cancel);
    QCoro::Task<> doReconnect(McpConnection connection, CancelToken cancel);
    QCoro::Task<bool> doSubmitApiKey(QString headerName, QString value, CancelToken cancel);
    QCoro::Task<> doRefresh(McpConnection connection, bool review, CancelToken cancel);
    QCoro::Task<bool> doDisconnect(McpConnection connection, CancelToken cancel);
    // Creates a connection under the busy key `key` and runs the step that follows.
    QCoro::Task<bool> create(QString key, std::optional<QString> directoryId, std::optional<QString> url,
                             std::optional<QString> displayName, CancelToken cancel);
    // What a connection needs next: nothing, a browser sign-in, an API key, or a sentence why not.
    QCoro::Task<> proceed(McpConnection connection, CancelToken cancel);
    QCoro::Task<> signIn(McpConnection connection, CancelToken cancel);
    // The browser step of one sign-in: ends with the address, or as not finished at `expiresAt`, or as
    // cancelled by cancelSignIn().
    QCoro::Task<Outcome<QUrl>> waitForBrowser(QUrl page, McpConnection connection, QString state, QDateTime expiresAt,
                                              CancelToken cancel);
    // Whether a return address belongs to the sign-in of `connectionId` that expects `state`.
    bool belongsToSignIn(const QUrl &address, const QString &state, const QString &connectionId) const;
    QCoro::Task<> finish(QUrl address, McpConnection connection, QString expectedState, CancelToken cancel);
    // How a service error of `context` reads.
    static QString wording(const APIError &error, Context context);
    // The one reporter: a session expiry shows nothing (the session has seen it), a cancel neither.
    void fail(const Failure *failure, Context context);
    void announceConnected(const McpConnection &connection);
    // The sentence just shown (the error, or the notice) is about `connection`'s sign-in.
    void aboutSignIn(const McpConnection &connection, bool isNotice);

    const McpConnection *find(const QString &id) const;
    void setConnections(QList<McpConnection> connections);
    void setHasLoaded(bool value);
    void setIsLoading(bool value);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);
    void setDirectoryUnavailable(bool value);
    void setApiKeyRequest(const std::optional<McpApiKeyRequest> &request);
    void setIsSavingApiKey(bool value);
    void setApiKeyError(const QString &text);
    void setJustConnected(const std::optional<McpConnection> &connection);
    void hold(QSet<QString> &set, const QString &key);
    void release(QSet<QString> &set, const QString &key);

    AccountContext m_account;
    Services m_services;
    std::optional<McpDirectory> m_directory;
    QList<McpConnection> m_connections;
    bool m_hasLoaded = false;
    bool m_isLoading = false;
    QString m_errorMessage;
    QString m_notice;
    bool m_directoryUnavailable = false;
    std::optional<McpApiKeyRequest> m_apiKeyRequest;
    QString m_apiKeyText;
    bool m_isSavingApiKey = false;
    QString m_apiKeyError;
    std::optional<McpConnection> m_justConnected;
    QSet<QString> m_connecting;    // busy keys of running connects
    QSet<QString> m_refreshing;    // busy keys of running refreshes and reviews
    QSet<QString> m_disconnecting; // connections being disconnected
    QSet<QString> m_toolLoads;     // connections whose tool list is being fetched
    // The browser sign-ins that wait, oldest first, each its own entry; at most one per connection.
    QList<std::shared_ptr<ConnectionBrowserStep>> m_browserSteps;
    // What the last sign-in said went wrong, and of which connection: once that connection is connected after
    // all (its page finished later, which the service then announces), the sentence is no longer true.
    struct SignInMessage
    {
        QString connectionId;
        QString error;
        QString notice;
    };
    SignInMessage m_signInMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
