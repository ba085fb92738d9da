#include "mcp/mcpconnectionsmodel.h"

#include "account/signinaddress.h"
#include "connections/connectionbrowserstep.h"
#include "connections/connectionlist.h"
#include "mcp/mcpcallback.h"
#include "mcp/mcptexts.h"
#include "networking/api/mcpapi.h"
#include "networking/apierror.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

McpConnectionsModel::McpConnectionsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
}

McpConnectionsModel::McpConnectionsModel(std::shared_ptr<McpAPI> api, std::optional<McpDirectory> directory,
                                         QList<McpConnection> connections, std::optional<McpConnection> justConnected,
                                         QObject *parent)
    : McpConnectionsModel(AccountContext{}, Services{std::move(api), nullptr, u"kovapp"_s}, parent)
{
    m_directory = std::move(directory);
    m_connections = ConnectionList::sorted(std::move(connections));
    m_justConnected = std::move(justConnected);
    m_hasLoaded = true;
}

McpConnectionsModel::~McpConnectionsModel() = default;

void McpConnectionsModel::stop()
{
    m_tasks.cancelAll();
    m_connecting.clear();
    m_refreshing.clear();
    m_disconnecting.clear();
    m_toolLoads.clear();
    Q_EMIT busyChanged();
    if (!m_browserSteps.isEmpty()) {
        m_browserSteps.clear();
        Q_EMIT waitingForBrowserChanged();
    }
    setIsLoading(false);
    setIsSavingApiKey(false);
}

QList<DirectoryServer> McpConnectionsModel::availableDirectoryServers() const
{
    return m_directory ? m_directory->connectable(m_connections) : QList<DirectoryServer>();
}

QuickAddLayout McpConnectionsModel::quickAdd() const
{
    return m_directory ? QuickAddLayout(m_directory->servers) : QuickAddLayout();
}

DirectoryEntryState McpConnectionsModel::state(const DirectoryServer &server) const
{
    if (isConnected(server.id))
        return DirectoryEntryState::connected;
    return server.isDegraded() ? DirectoryEntryState::unavailable : DirectoryEntryState::connectable;
}

bool McpConnectionsModel::isConnected(const QString &directoryId) const
{
    return std::any_of(m_connections.cbegin(), m_connections.cend(), [&directoryId](const McpConnection &connection) {
        return connection.directoryId == directoryId;
    });
}

void McpConnectionsModel::dismissJustConnected()
{
    setJustConnected(std::nullopt);
}

void McpConnectionsModel::clearMessages()
{
    setNotice({});
    setErrorMessage({});
    setJustConnected(std::nullopt);
}

void McpConnectionsModel::hold(QSet<QString> &set, const QString &key)
{
    set.insert(key);
    Q_EMIT busyChanged();
}

void McpConnectionsModel::release(QSet<QString> &set, const QString &key)
{
    if (set.remove(key))
        Q_EMIT busyChanged();
}

const McpConnection *McpConnectionsModel::find(const QString &id) const
{
    const auto found = std::find_if(m_connections.cbegin(), m_connections.cend(),
                                    [&id](const McpConnection &connection) { return connection.id == id; });
    return found == m_connections.cend() ? nullptr : &*found;
}

void McpConnectionsModel::apply(const McpConnection &connection)
{
    if (connection.status == McpConnectionStatus::disabled) {
        setConnections(ConnectionList::without(m_connections, connection.id));
        return;
    }
    // An update that carries no tool list keeps the one held.
    std::optional<QList<McpConnection>> connections = ConnectionList::applied<McpConnection>(
        m_connections, connection, [](McpConnection &news, const McpConnection &held) {
            if (!news.tools)
                news.tools = held.tools;
        });
    if (connections)
        setConnections(std::move(*connections));
    if (connection.isConnected() && connection.id == m_signInMessage.connectionId) {
        const SignInMessage said = std::exchange(m_signInMessage, {});
        if (!said.error.isEmpty() && m_errorMessage == said.error)
            setErrorMessage({});
        if (!said.notice.isEmpty() && m_notice == said.notice)
            setNotice({});
    }
}

void McpConnectionsModel::aboutSignIn(const McpConnection &connection, bool isNotice)
{
    m_signInMessage = {connection.id, isNotice ? QString() : m_errorMessage, isNotice ? m_notice : QString()};
}

std::optional<McpTool> McpConnectionsModel::tool(const QString &connectionId, const QString &qualifiedName) const
{
    const McpConnection *connection = find(connectionId);
    if (!connection || !connection->tools)
        return std::nullopt;
    std::optional<McpTool> best;
    for (const McpTool &candidate : *connection->tools) {
        if (candidate.name != qualifiedName && !qualifiedName.endsWith(u"__"_s + candidate.name))
            continue;
        if (!best || candidate.name.size() > best->name.size())
            best = candidate;
    }
    return best;
}

QString McpConnectionsModel::message(const Failure &failure, Context context)
{
    return failureSentence(failure, [context](const APIError &error) { return wording(error, context); });
}

QString McpConnectionsModel::wording(const APIError &error, Context context)
{
    if (error.kind() != APIError::Kind::server)
        return error.userMessage();
    const APIErrorCode code = error.code().value_or(APIErrorCode::unknown);
    if (context == Context::create) {
        switch (code) {
        case APIErrorCode::notFound:
            return QCoreApplication::translate("McpConnectionsModel",
                                               "This server is not in the directory any more. Reload the list.");
        case APIErrorCode::limitReached:
            return QCoreApplication::translate("McpConnectionsModel",
                                               "You can connect at most 20 servers. Disconnect one first.");
        case APIErrorCode::conflict:
            return QCoreApplication::translate("McpConnectionsModel", "This server is already connected.");
        default: break;
        }
    } else if (context == Context::refresh) {
        switch (code) {
        case APIErrorCode::notFound:
            return QCoreApplication::translate("McpConnectionsModel", "This server is not connected any more.");
        case APIErrorCode::conflict:
            return QCoreApplication::translate("McpConnectionsModel", "Sign in again before you refresh this server.");
        default: break;
        }
    }
    return error.userMessage();
}

std::optional<QString> McpConnectionsModel::validateApiKey(const QString &headerName, const QString &value)
{
    const QString header = headerName.trimmed();
    if (header.isEmpty())
        return QCoreApplication::translate("McpConnectionsModel",
                                           "Enter the header name the server expects, for example X-API-Key.");
    const bool allowed = std::all_of(header.cbegin(), header.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' ||
               u == u'_';
    });
    if (!allowed)
        return QCoreApplication::translate("McpConnectionsModel",
                                           "A header name can have only letters, digits, hyphens and underscores.");
    if (value.trimmed().isEmpty())
        return QCoreApplication::translate("McpConnectionsModel", "Enter the key.");
    return std::nullopt;
}

void McpConnectionsModel::fail(const Failure *failure, Context context)
{
    if (const std::optional<QString> text =
            errorToShow(failure, [context](const APIError &error) { return wording(error, context); }))
        setErrorMessage(*text);
}

void McpConnectionsModel::announceConnected(const McpConnection &connection)
{
    setJustConnected(connection);
    setNotice(QCoreApplication::translate("McpConnectionsModel", "Connected %1. %2 found.")
                  .arg(connection.displayName, toolCountText(connection)));
}

// ----------------------------------------------------------------------------------------------------
// Loading

void McpConnectionsModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> McpConnectionsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> McpConnectionsModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const auto session = m_account.session;
    const auto api = m_services.api;
    // Both requests run at once; their answers are taken directory first.
    QCoro::Task<Outcome<McpDirectory>> directoryCall = session->attempt(api->mcpDirectory(cancel), cancel);
    QCoro::Task<Outcome<QList<McpConnection>>> connectionsCall = session->attempt(api->mcpConnections(cancel), cancel);
    const Outcome<McpDirectory> directory = co_await std::move(directoryCall);
    const Outcome<QList<McpConnection>> listed = co_await std::move(connectionsCall);
    if (cancel.isCancelled())
        co_return;

    if (const Failure *failure = directory.failure(); failure && failure->endsSession()) {
        setIsLoading(false);
        setHasLoaded(true);
        co_return;
    }
    if (directory) {
        if (m_directory != directory.value()) {
            m_directory = directory.value();
            Q_EMIT directoryChanged();
        }
        setDirectoryUnavailable(false);
    } else {
        setDirectoryUnavailable(!m_directory);
    }

    if (!listed) {
        fail(listed.failure(), Context::general);
    } else {
        // A list answer may leave tool lists out: the held ones stay.
        QHash<QString, std::optional<QList<McpTool>>> heldTools;
        for (const McpConnection &held : std::as_const(m_connections))
            if (!heldTools.contains(held.id))
                heldTools.insert(held.id, held.tools);
        QList<McpConnection> connections = listed.value();
        for (McpConnection &connection : connections)
            if (!connection.tools && heldTools.contains(connection.id))
                connection.tools = heldTools.value(connection.id);
        setConnections(ConnectionList::sorted(std::move(connections)));
        setErrorMessage({});
    }
    setIsLoading(false);
    setHasLoaded(true);
}

QCoro::Task<> McpConnectionsModel::awaitTools(QString connectionId)
{
    return doEnsureTools(std::move(connectionId), m_tasks.token());
}

QCoro::Task<> McpConnectionsModel::doEnsureTools(QString connectionId, CancelToken cancel)
{
    if (const McpConnection *held = find(connectionId); held && held->tools)
        co_return;
    if (m_toolLoads.contains(connectionId))
        co_return;
    m_toolLoads.insert(connectionId);
    const Outcome<McpConnection> fetched =
        co_await m_account.session->attempt(m_services.api->mcpConnection(connectionId, cancel), cancel);
    if (fetched.isCancelled())
        co_return;
    m_toolLoads.remove(connectionId);
    if (fetched)
        apply(fetched.value());
}

// ----------------------------------------------------------------------------------------------------
// Connecting

QCoro::Task<bool> McpConnectionsModel::awaitConnect(QString directoryId)
{
    return doConnect(std::move(directoryId), m_tasks.token());
}

void McpConnectionsModel::connect(const DirectoryServer &server)
{
    if (isConnected(server.id) || server.isDegraded())
        return;
    m_tasks.spawn(create(u"directory:"_s + server.id, server.id, std::nullopt, std::nullopt, m_tasks.token()));
}

QCoro::Task<bool> McpConnectionsModel::doConnect(QString directoryId, CancelToken cancel)
{
    if (isConnected(directoryId))
        co_return false;
    // A server the directory does not list (or no directory at all) is still asked for.
    if (m_directory) {
        const QList<DirectoryServer> &servers = m_directory->servers;
        const auto server =
            std::find_if(servers.cbegin(), servers.cend(),
                         [&directoryId](const DirectoryServer &entry) { return entry.id == directoryId; });
        if (server != servers.cend() && server->isDegraded())
            co_return false;
    }
    co_return co_await create(u"directory:"_s + directoryId, directoryId, std::nullopt, std::nullopt,
                              std::move(cancel));
}

void McpConnectionsModel::connectAddress(const QString &url, const QString &displayName)
{
    m_tasks.spawn(awaitConnectAddress(url, displayName));
}

QCoro::Task<bool> McpConnectionsModel::awaitConnectAddress(QString url, QString displayName)
{
    return doConnectAddress(std::move(url), std::move(displayName), m_tasks.token());
}

QCoro::Task<bool> McpConnectionsModel::doConnectAddress(QString url, QString displayName, CancelToken cancel)
{
    const QString address = url.trimmed();
    const QUrl parsed(address, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty()) {
        setNotice({});
        setErrorMessage(
            QCoreApplication::translate("McpConnectionsModel", "Enter the full address of the server, for example %1.")
                .arg(u"https://mcp.example.com/mcp"_s));
        co_return false;
    }
    // The address is stored and shown as the server's: a password in it would be a secret kept in plain view.
    if (!parsed.userInfo().isEmpty()) {
        setNotice({});
        setErrorMessage(QCoreApplication::translate(
            "McpConnectionsModel", "Leave the user name and password out of the address. If the server needs a key, "
                                   "it asks for one after you connect."));
        co_return false;
    }
    const QString name = displayName.trimmed();
    std::optional<QString> sentName;
    if (!name.isEmpty())
        sentName = name;
    const bool created = co_await create(u"url"_s, std::nullopt, address, sentName, cancel);
    if (created && !cancel.isCancelled())
        Q_EMIT addressAdded();
    co_return created;
}

QCoro::Task<bool> McpConnectionsModel::create(QString key, std::optional<QString> directoryId,
                                              std::optional<QString> url, std::optional<QString> displayName,
                                              CancelToken cancel)
{
    if (m_connecting.contains(key))
        co_return false;
    hold(m_connecting, key);
    setNotice({});
    setErrorMessage({});
    setJustConnected(std::nullopt);

    const QString operationId = m_account.makeOperationId();
    const Outcome<McpConnection> created = co_await m_account.session->attempt(
        m_services.api->createMcpConnection(operationId, directoryId, url, displayName, cancel), cancel);
    if (created.isCancelled())
        co_return false;
    if (!created) {
        fail(created.failure(), Context::create);
        release(m_connecting, key);
        co_return false;
    }
    apply(created.value());
    co_await proceed(created.value(), cancel);
    if (cancel.isCancelled())
        co_return true;
    release(m_connecting, key);
    co_return true;
}

void McpConnectionsModel::reconnect(const McpConnection &connection)
{
    m_tasks.spawn(awaitReconnect(connection));
}

QCoro::Task<> McpConnectionsModel::awaitReconnect(McpConnection connection)
{
    return doReconnect(std::move(connection), m_tasks.token());
}

QCoro::Task<> McpConnectionsModel::doReconnect(McpConnection connection, CancelToken cancel)
{
    const QString key = u"reconnect:"_s + connection.id;
    if (m_connecting.contains(key))
        co_return;
    hold(m_connecting, key);
    setNotice({});
    setErrorMessage({});
    co_await proceed(std::move(connection), cancel);
    if (cancel.isCancelled())
        co_return;
    release(m_connecting, key);
}

QCoro::Task<> McpConnectionsModel::proceed(McpConnection connection, CancelToken cancel)
{
    switch (connection.status) {
    case McpConnectionStatus::connected: announceConnected(connection); co_return;
    case McpConnectionStatus::expired:
    case McpConnectionStatus::needsAuth:
        switch (connection.authType) {
        case McpAuthType::oauth: co_await signIn(std::move(connection), std::move(cancel)); co_return;
        case McpAuthType::apiKey: {
            McpApiKeyRequest request;
            request.connectionId = connection.id;
            request.serverName = connection.displayName;
            setApiKeyError({});
            setApiKeyRequest(request);
            co_return;
        }
        case McpAuthType::none:
        case McpAuthType::unknown: break;
        }
        setErrorMessage(
            QCoreApplication::translate("McpConnectionsModel", "%1 asked for a sign-in this app does not support.")
                .arg(connection.displayName));
        co_return;
    case McpConnectionStatus::error:
    case McpConnectionStatus::disabled:
    case McpConnectionStatus::unknown: break;
    }
    setErrorMessage(explanation(connection.status).value_or(QString()));
}

QCoro::Task<> McpConnectionsModel::signIn(McpConnection connection, CancelToken cancel)
{
    const QString scheme = m_services.callbackScheme;
    const Outcome<ConnectionStart> start =
        co_await m_account.session->attempt(m_services.api->startMcpAuth(connection.id, scheme, cancel), cancel);
    if (start.isCancelled())
        co_return;
    if (!start) {
        fail(start.failure(), Context::general);
        co_return;
    }
    const std::optional<QUrl> page = SignInAddress::page(start->authorizeUrl);
    if (!page) {
        setErrorMessage(ConnectionBrowserStep::unopenedPageText());
        aboutSignIn(connection, false);
        co_return;
    }

    const QString state = start->state;
    const Outcome<QUrl> returned = co_await waitForBrowser(*page, connection, state, start->expiresAt, cancel);
    if (cancel.isCancelled())
        co_return;
    if (!returned) {
        if (const Failure *failure = returned.failure()) {
            if (failure->kind() == Failure::Kind::browserCancelled) {
                setNotice(
                    QCoreApplication::translate("McpConnectionsModel", "Sign-in cancelled. %1 is not connected yet.")
                        .arg(connection.displayName));
                aboutSignIn(connection, true);
            } else if (failure->kind() == Failure::Kind::browserFailed) {
                setErrorMessage(ConnectionBrowserStep::unfinishedText());
                aboutSignIn(connection, false);
            } else {
                fail(failure, Context::general);
            }
        } // a cancelled wait shows nothing
        co_return;
    }
    co_await finish(returned.value(), std::move(connection), state, std::move(cancel));
}

QCoro::Task<Outcome<QUrl>> McpConnectionsModel::waitForBrowser(QUrl page, McpConnection connection, QString state,
                                                               QDateTime expiresAt, CancelToken cancel)
{
    const QString id = connection.id;
    // Only this sign-in's own return ends the wait: any other address on the scheme is ignored.
    // The browser may ask after this model is gone: its scope's token is cancelled first, and then nothing
    // belongs.
    const auto belongs = [this, alive = m_tasks.token(), state, id](const QUrl &address) {
        return !alive.isCancelled() && belongsToSignIn(address, state, id);
    };
    const auto step = std::make_shared<ConnectionBrowserStep>(id);
    if (m_services.authenticator) {
        // A newer sign-in of the same connection ("Sign in again" while one waits) takes the older one's
        // place: that one ends quietly, and its end leaves this one's entry alone.
        for (const std::shared_ptr<ConnectionBrowserStep> &older : std::as_const(m_browserSteps))
            if (older->key() == id)
                older->replace();
        m_browserSteps.removeIf(
            [](const std::shared_ptr<ConnectionBrowserStep> &older) { return older->isReplaced(); });
        m_browserSteps.append(step);
        Q_EMIT waitingForBrowserChanged();
    }
    // Named, not braced in the co_await: GCC 12 destroys such a temporary twice.
    ConnectionBrowserStep::Page shown{page, m_services.callbackScheme, belongs, expiresAt};
    const Outcome<QUrl> returned = co_await ConnectionBrowserStep::run(step, m_services.authenticator, std::move(shown),
                                                                       m_account.now, m_account.sleep, m_tasks, cancel);
    if (cancel.isCancelled())
        co_return Outcome<QUrl>::Cancelled{};
    if (m_browserSteps.removeOne(step))
        Q_EMIT waitingForBrowserChanged();
    co_return returned;
}

bool McpConnectionsModel::belongsToSignIn(const QUrl &address, const QString &state, const QString &connectionId) const
{
    const std::optional<McpCallback> callback =
        McpCallback::parse(address, m_services.callbackScheme, state, connectionId);
    if (!callback)
        return false;
    // A failure that names no connection could be any sign-in's: it counts only when just one waits.
    if (callback->kind() == McpCallback::Kind::failed && !QUrlQuery(address).hasQueryItem(u"connection"_s))
        return m_browserSteps.size() == 1 && m_browserSteps.first()->key() == connectionId;
    return true;
}

void McpConnectionsModel::cancelSignIn()
{
    const QList<std::shared_ptr<ConnectionBrowserStep>> steps = m_browserSteps;
    for (const std::shared_ptr<ConnectionBrowserStep> &step : steps)
        step->cancelByUser();
}

QCoro::Task<> McpConnectionsModel::finish(QUrl address, McpConnection connection, QString expectedState,
                                          CancelToken cancel)
{
    const std::optional<McpCallback> callback =
        McpCallback::parse(address, m_services.callbackScheme, expectedState, connection.id);
    if (!callback) {
        setNotice({});
        setErrorMessage(QCoreApplication::translate(
            "McpConnectionsModel",
            "The sign-in did not come back the way this app expected. Nothing was connected. Try again."));
        aboutSignIn(connection, false);
        co_return;
    }
    if (callback->kind() == McpCallback::Kind::failed) {
        // A successful load clears the error, so the sentence comes after it.
        co_await doLoad(cancel);
        if (cancel.isCancelled())
            co_return;
        setErrorMessage(McpCallback::failureMessage(callback->errorCode(), connection.displayName));
        aboutSignIn(connection, false);
        co_return;
    }

    const Outcome<McpConnection> completed = co_await m_account.session->attempt(
        m_services.api->completeMcpAuth(callback->connectionId(), callback->code(), callback->state(), cancel), cancel);
    if (completed.isCancelled())
        co_return;
    if (!completed) {
        const APIError *error = completed.apiError();
        const bool general = !error || error->isNetwork() || error->code() == APIErrorCode::unauthorized ||
                             error->code() == APIErrorCode::providerUnavailable;
        if (general) {
            fail(completed.failure(), Context::general);
        } else {
            setErrorMessage(McpCallback::completeFailureMessage(*error, connection.displayName));
            aboutSignIn(connection, false);
        }
        co_return;
    }
    const McpConnection &signedIn = completed.value();
    apply(signedIn);
    if (signedIn.isConnected()) {
        announceConnected(signedIn);
        setErrorMessage({});
    } else {
        setErrorMessage(explanation(signedIn.status).value_or(QString()));
        aboutSignIn(signedIn, false);
    }
}

// ----------------------------------------------------------------------------------------------------
// The API key

void McpConnectionsModel::setApiKeyText(const QString &text)
{
    if (m_apiKeyText == text)
        return;
    m_apiKeyText = text;
    Q_EMIT apiKeyTextChanged();
}

void McpConnectionsModel::submitApiKey(const QString &headerName, const QString &value)
{
    m_tasks.spawn(awaitSubmitApiKey(headerName, value));
}

QCoro::Task<bool> McpConnectionsModel::awaitSubmitApiKey(QString headerName, QString value)
{
    return doSubmitApiKey(std::move(headerName), std::move(value), m_tasks.token());
}

QCoro::Task<bool> McpConnectionsModel::doSubmitApiKey(QString headerName, QString value, CancelToken cancel)
{
    if (!m_apiKeyRequest || m_isSavingApiKey)
        co_return false;
    if (const std::optional<QString> problem = validateApiKey(headerName, value)) {
        setApiKeyError(*problem);
        co_return false;
    }
    setIsSavingApiKey(true);
    setApiKeyError({});
    const QString connectionId = m_apiKeyRequest->connectionId;
    // The key leaves the model with this request: the form starts empty whatever the answer.
    setApiKeyText({});
    const Outcome<McpConnection> saved = co_await m_account.session->attempt(
        m_services.api->setMcpApiKey(connectionId, headerName.trimmed(), value, cancel), cancel);
    if (saved.isCancelled())
        co_return false;
    setIsSavingApiKey(false);
    if (!saved) {
        if (const std::optional<QString> text = errorToShow(saved))
            setApiKeyError(*text);
        co_return false;
    }
    const McpConnection &taken = saved.value();
    apply(taken);
    // The form may have been cancelled, or opened for another server, while the key was sent.
    if (m_apiKeyRequest && m_apiKeyRequest->connectionId == connectionId)
        setApiKeyRequest(std::nullopt);
    if (taken.isConnected())
        announceConnected(taken);
    else
        setErrorMessage(explanation(taken.status).value_or(QString()));
    co_return true;
}

void McpConnectionsModel::cancelApiKey()
{
    setApiKeyRequest(std::nullopt);
    setApiKeyError({});
}

// ----------------------------------------------------------------------------------------------------
// Refreshing, reviewing, disconnecting

void McpConnectionsModel::refresh(const McpConnection &connection)
{
    m_tasks.spawn(awaitRefresh(connection));
}

QCoro::Task<> McpConnectionsModel::awaitRefresh(McpConnection connection)
{
    return doRefresh(std::move(connection), false, m_tasks.token());
}

void McpConnectionsModel::review(const McpConnection &connection)
{
    m_tasks.spawn(awaitReview(connection));
}

QCoro::Task<> McpConnectionsModel::awaitReview(McpConnection connection)
{
    return doRefresh(std::move(connection), true, m_tasks.token());
}

QCoro::Task<> McpConnectionsModel::doRefresh(McpConnection connection, bool review, CancelToken cancel)
{
    const QString key = review ? u"review:"_s + connection.id : connection.id;
    if (m_refreshing.contains(key))
        co_return;
    hold(m_refreshing, key);
    setNotice({});
    setErrorMessage({});
    const auto api = m_services.api;
    QCoro::Task<McpConnection> request =
        review ? api->reviewMcpConnection(connection.id, cancel) : api->refreshMcpConnection(connection.id, cancel);
    const Outcome<McpConnection> answered = co_await m_account.session->attempt(std::move(request), cancel);
    if (answered.isCancelled())
        co_return;
    if (answered) {
        const McpConnection &taken = answered.value();
        apply(taken);
        if (review)
            setNotice(QCoreApplication::translate("McpConnectionsModel", "Reviewed %1. Its tools are up to date.")
                          .arg(taken.displayName));
        else
            setNotice(QCoreApplication::translate("McpConnectionsModel", "Refreshed %1. %2 found.")
                          .arg(taken.displayName, toolCountText(taken)));
    } else {
        fail(answered.failure(), Context::refresh);
    }
    release(m_refreshing, key);
}

void McpConnectionsModel::disconnect(const McpConnection &connection)
{
    m_tasks.spawn(awaitDisconnect(connection));
}

QCoro::Task<bool> McpConnectionsModel::awaitDisconnect(McpConnection connection)
{
    return doDisconnect(std::move(connection), m_tasks.token());
}

QCoro::Task<bool> McpConnectionsModel::doDisconnect(McpConnection connection, CancelToken cancel)
{
    if (m_disconnecting.contains(connection.id))
        co_return false;
    hold(m_disconnecting, connection.id);
    setErrorMessage({});
    const Outcome<void> removed =
        co_await m_account.session->attempt(m_services.api->deleteMcpConnection(connection.id, cancel), cancel);
    if (removed.isCancelled())
        co_return false;
    const bool gone = ConnectionList::isGone(removed);
    if (gone) {
        setConnections(ConnectionList::without(m_connections, connection.id));
        if (m_justConnected && m_justConnected->id == connection.id)
            setJustConnected(std::nullopt);
        if (m_apiKeyRequest && m_apiKeyRequest->connectionId == connection.id)
            setApiKeyRequest(std::nullopt);
        setNotice(QCoreApplication::translate("McpConnectionsModel", "Disconnected %1. No Kov can use its tools now.")
                      .arg(connection.displayName));
    } else {
        fail(removed.failure(), Context::general);
    }
    release(m_disconnecting, connection.id);
    co_return gone;
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void McpConnectionsModel::setConnections(QList<McpConnection> connections)
{
    if (m_connections == connections)
        return;
    m_connections = std::move(connections);
    Q_EMIT connectionsChanged();
    // "… is connected. Choose which of its tools…" no longer holds once that server waits for a new sign-in:
    // its tools reach no Kov until then.
    if (m_justConnected) {
        const McpConnection *now = find(m_justConnected->id);
        if (now && canReconnect(now->status))
            setJustConnected(std::nullopt);
    }
}

void McpConnectionsModel::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
}

void McpConnectionsModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void McpConnectionsModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void McpConnectionsModel::setDirectoryUnavailable(bool value)
{
    if (m_directoryUnavailable == value)
        return;
    m_directoryUnavailable = value;
    Q_EMIT directoryUnavailableChanged();
}

void McpConnectionsModel::setApiKeyRequest(const std::optional<McpApiKeyRequest> &request)
{
    if (m_apiKeyRequest == request)
        return;
    m_apiKeyRequest = request;
    // A key typed for one server never stays in the form of another.
    setApiKeyText({});
    Q_EMIT apiKeyRequestChanged();
}

void McpConnectionsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void McpConnectionsModel::setIsSavingApiKey(bool value)
{
    if (m_isSavingApiKey == value)
        return;
    m_isSavingApiKey = value;
    Q_EMIT isSavingApiKeyChanged();
}

void McpConnectionsModel::setApiKeyError(const QString &text)
{
    if (m_apiKeyError == text)
        return;
    m_apiKeyError = text;
    Q_EMIT apiKeyErrorChanged();
}

void McpConnectionsModel::setJustConnected(const std::optional<McpConnection> &connection)
{
    if (m_justConnected == connection)
        return;
    m_justConnected = connection;
    Q_EMIT justConnectedChanged();
}

} // namespace kov

#include "moc_mcpconnectionsmodel.cpp"
