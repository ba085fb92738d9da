#include "mcp/mcpconnectionsmodel.h"

#include "account/signinaddress.h"
#include "account/webauthenticator.h"
#include "mcp/mcpcallback.h"
#include "mcp/mcptexts.h"
#include "networking/api/mcpapi.h"
#include "networking/apierror.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QList<McpConnection> sorted(QList<McpConnection> connections)
{
    std::stable_sort(connections.begin(), connections.end(), [](const McpConnection &a, const McpConnection &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    return connections;
}

} // namespace

McpConnectionsModel::McpConnectionsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
}

McpConnectionsModel::~McpConnectionsModel() = default;

void McpConnectionsModel::stop()
{
    m_tasks.cancelAll();
    m_connecting.clear();
    m_toolLoads.clear();
}

const McpConnection *McpConnectionsModel::find(const QString &id) const
{
    const auto found = std::find_if(m_connections.cbegin(), m_connections.cend(),
                                    [&id](const McpConnection &connection) { return connection.id == id; });
    return found == m_connections.cend() ? nullptr : &*found;
}

void McpConnectionsModel::apply(const McpConnection &connection)
{
    QList<McpConnection> connections = m_connections;
    if (connection.status == McpConnectionStatus::disabled) {
        connections.removeIf([&connection](const McpConnection &entry) { return entry.id == connection.id; });
        setConnections(std::move(connections));
        return;
    }
    const auto held = std::find_if(connections.begin(), connections.end(),
                                   [&connection](const McpConnection &entry) { return entry.id == connection.id; });
    if (held == connections.end()) {
        connections.append(connection);
        setConnections(sorted(std::move(connections)));
        return;
    }
    if (connection.updatedAt < held->updatedAt)
        return;
    McpConnection taken = connection;
    if (!taken.tools)
        taken.tools = held->tools;
    *held = std::move(taken);
    setConnections(std::move(connections));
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

void McpConnectionsModel::fail(const Failure *failure, Context context)
{
    if (!failure || failure->endsSession())
        return;
    setErrorMessage(failureSentence(*failure, [context](const APIError &error) {
        if (context == Context::create && error.kind() == APIError::Kind::server) {
            switch (error.code().value_or(APIErrorCode::unknown)) {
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
        }
        return error.userMessage();
    }));
}

void McpConnectionsModel::announceConnected(const McpConnection &connection)
{
    setNotice(QCoreApplication::translate("McpConnectionsModel", "Connected %1. %2 found.")
                  .arg(connection.displayName, toolCountText(connection)));
}

// ----------------------------------------------------------------------------------------------------
// Loading

QCoro::Task<> McpConnectionsModel::load()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> McpConnectionsModel::doLoad(CancelToken cancel)
{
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
        setHasLoaded(true);
        co_return;
    }
    if (directory) {
        m_directory = directory.value();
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
        setConnections(sorted(std::move(connections)));
        setErrorMessage({});
    }
    setHasLoaded(true);
}

QCoro::Task<> McpConnectionsModel::ensureTools(QString connectionId)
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

QCoro::Task<bool> McpConnectionsModel::connect(QString directoryId)
{
    return doConnect(std::move(directoryId), m_tasks.token());
}

QCoro::Task<bool> McpConnectionsModel::doConnect(QString directoryId, CancelToken cancel)
{
    const bool connected =
        std::any_of(m_connections.cbegin(), m_connections.cend(),
                    [&directoryId](const McpConnection &connection) { return connection.directoryId == directoryId; });
    if (connected)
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
    co_return co_await create(u"directory:"_s + directoryId, directoryId, std::move(cancel));
}

QCoro::Task<bool> McpConnectionsModel::create(QString key, QString directoryId, CancelToken cancel)
{
    if (m_connecting.contains(key))
        co_return false;
    m_connecting.insert(key);
    setNotice({});
    setErrorMessage({});

    const QString operationId = m_account.makeOperationId();
    const std::optional<QString> directory = directoryId;
    const std::optional<QString> none;
    const Outcome<McpConnection> created = co_await m_account.session->attempt(
        m_services.api->createMcpConnection(operationId, directory, none, none, cancel), cancel);
    if (created.isCancelled())
        co_return false;
    if (!created) {
        fail(created.failure(), Context::create);
        m_connecting.remove(key);
        co_return false;
    }
    apply(created.value());
    co_await proceed(created.value(), cancel);
    if (cancel.isCancelled())
        co_return true;
    m_connecting.remove(key);
    co_return true;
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
        setErrorMessage(QCoreApplication::translate("McpConnectionsModel",
                                                    "The server sent a sign-in address this app will not open."));
        co_return;
    }

    // Only this sign-in's own return ends the wait: any other address on the scheme is ignored.
    const QString state = start->state;
    const auto belongs = [scheme, state, id = connection.id](const QUrl &address) {
        return McpCallback::parse(address, scheme, state, id).has_value();
    };
    Outcome<QUrl> returned(Failure{std::nullopt, QString(), Failure::Kind::browserFailed});
    if (m_services.authenticator)
        returned = co_await attempt(m_services.authenticator->authenticate(*page, scheme, belongs, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (!returned) {
        if (const Failure *failure = returned.failure()) {
            if (failure->kind() == Failure::Kind::browserCancelled)
                setNotice(
                    QCoreApplication::translate("McpConnectionsModel", "Sign-in cancelled. %1 is not connected yet.")
                        .arg(connection.displayName));
            else if (failure->kind() == Failure::Kind::browserFailed)
                // the browser's own words are not the user's business
                setErrorMessage(QCoreApplication::translate("McpConnectionsModel",
                                                            "The browser sign-in did not finish. Try again."));
            else
                setErrorMessage(failureSentence(*failure));
        } // a cancelled wait shows nothing
        co_return;
    }
    co_await finish(returned.value(), std::move(connection), state, std::move(cancel));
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
        co_return;
    }
    if (callback->kind() == McpCallback::Kind::failed) {
        // A successful load clears the error, so the sentence comes after it.
        co_await doLoad(cancel);
        if (cancel.isCancelled())
            co_return;
        setErrorMessage(McpCallback::failureMessage(callback->errorCode(), connection.displayName));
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
        if (general)
            fail(completed.failure(), Context::general);
        else
            setErrorMessage(McpCallback::completeFailureMessage(*error, connection.displayName));
        co_return;
    }
    const McpConnection &signedIn = completed.value();
    apply(signedIn);
    if (signedIn.isConnected()) {
        announceConnected(signedIn);
        setErrorMessage({});
    } else {
        setErrorMessage(explanation(signedIn.status).value_or(QString()));
    }
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void McpConnectionsModel::setConnections(QList<McpConnection> connections)
{
    if (m_connections == connections)
        return;
    m_connections = std::move(connections);
    Q_EMIT connectionsChanged();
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
    Q_EMIT apiKeyRequestChanged();
}

} // namespace kov

#include "moc_mcpconnectionsmodel.cpp"
