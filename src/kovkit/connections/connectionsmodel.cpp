#include "connections/connectionsmodel.h"

#include "account/signinaddress.h"
#include "connections/connectionbrowserstep.h"
#include "connections/connectioncallback.h"
#include "connections/connectionlist.h"
#include "connections/connectiontexts.h"
#include "networking/api/connectionsapi.h"
#include "networking/apierror.h"

#include <QCoreApplication>

#include <optional>
#include <utility>

namespace kov {

ConnectionsModel::ConnectionsModel(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
}

ConnectionsModel::~ConnectionsModel() = default;

void ConnectionsModel::stop()
{
    m_tasks.cancelAll();
    m_browserStep.reset();
    setWaitingForBrowser(false);
    setIsConnecting(false);
    if (!m_disconnecting.isEmpty()) {
        m_disconnecting.clear();
        Q_EMIT disconnectingChanged();
    }
}

QList<Connection> ConnectionsModel::needsAttention() const
{
    QList<Connection> list;
    for (const Connection &connection : m_connections)
        if (!connection.isConnected())
            list.append(connection);
    return list;
}

void ConnectionsModel::clearMessages()
{
    setNotice({});
    setErrorMessage({});
}

void ConnectionsModel::apply(const Connection &connection)
{
    if (std::optional<QList<Connection>> connections = ConnectionList::applied(m_connections, connection))
        setConnections(std::move(*connections));
}

void ConnectionsModel::fail(const Failure *failure)
{
    if (const std::optional<QString> text = errorToShow(failure))
        setErrorMessage(*text);
}

// ----------------------------------------------------------------------------------------------------
// Loading

void ConnectionsModel::load()
{
    m_tasks.spawn(awaitLoad());
}

QCoro::Task<> ConnectionsModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> ConnectionsModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const Outcome<QList<Connection>> listed =
        co_await m_account.session->attempt(m_services.api->connections(cancel), cancel);
    if (listed.isCancelled())
        co_return;
    if (listed) {
        setConnections(ConnectionList::sorted(listed.value()));
        setErrorMessage({});
    } else {
        fail(listed.failure());
    }
    setIsLoading(false);
    setHasLoaded(true);
}

// ----------------------------------------------------------------------------------------------------
// Connecting

void ConnectionsModel::connect()
{
    m_tasks.spawn(awaitConnect());
}

QCoro::Task<> ConnectionsModel::awaitConnect()
{
    return doConnect(m_tasks.token());
}

QCoro::Task<> ConnectionsModel::doConnect(CancelToken cancel)
{
    if (m_isConnecting)
        co_return;
    setIsConnecting(true);
    setNotice({});
    setErrorMessage({});

    const QString scheme = m_services.callbackScheme;
    const QString operationId = m_account.makeOperationId();
    const Outcome<ConnectionStart> start =
        co_await m_account.session->attempt(m_services.api->startGitHubConnection(operationId, scheme, cancel), cancel);
    if (start.isCancelled())
        co_return;
    if (!start) {
        fail(start.failure());
        setIsConnecting(false);
        co_return;
    }
    const std::optional<QUrl> page = SignInAddress::page(start->authorizeUrl);
    if (!page) {
        setErrorMessage(ConnectionBrowserStep::unopenedPageText());
        setIsConnecting(false);
        co_return;
    }

    const QString state = start->state;
    const Outcome<QUrl> returned = co_await waitForBrowser(*page, state, start->expiresAt, cancel);
    if (cancel.isCancelled())
        co_return;
    if (!returned) {
        if (const Failure *failure = returned.failure()) {
            if (failure->kind() == Failure::Kind::browserCancelled)
                setNotice(QCoreApplication::translate("ConnectionsModel", "Connection cancelled. Nothing changed."));
            else if (failure->kind() == Failure::Kind::browserFailed)
                setErrorMessage(ConnectionBrowserStep::unfinishedText());
            else
                setErrorMessage(failureSentence(*failure));
        } // a cancelled wait shows nothing
        setIsConnecting(false);
        co_return;
    }

    co_await finish(returned.value(), state, cancel);
    if (cancel.isCancelled())
        co_return;
    setIsConnecting(false);
}

QCoro::Task<Outcome<QUrl>> ConnectionsModel::waitForBrowser(QUrl page, QString state, QDateTime expiresAt,
                                                            CancelToken cancel)
{
    const QString scheme = m_services.callbackScheme;
    const auto belongs = [scheme, state](const QUrl &address) {
        return ConnectionCallback::parse(address, scheme, state).has_value();
    };
    const auto step = std::make_shared<ConnectionBrowserStep>();
    if (m_services.authenticator) {
        m_browserStep = step;
        setWaitingForBrowser(true);
    }
    // Named, not braced in the co_await: GCC 12 destroys such a temporary twice.
    ConnectionBrowserStep::Page shown{page, scheme, belongs, expiresAt};
    const Outcome<QUrl> returned = co_await ConnectionBrowserStep::run(step, m_services.authenticator, std::move(shown),
                                                                       m_account.now, m_account.sleep, m_tasks, cancel);
    if (cancel.isCancelled())
        co_return Outcome<QUrl>::Cancelled{};
    m_browserStep.reset();
    setWaitingForBrowser(false);
    co_return returned;
}

void ConnectionsModel::cancelConnect()
{
    if (const std::shared_ptr<ConnectionBrowserStep> step = std::exchange(m_browserStep, {}))
        step->cancelByUser();
}

QCoro::Task<bool> ConnectionsModel::finish(QUrl address, QString expectedState, CancelToken cancel)
{
    const std::optional<ConnectionCallback> callback =
        ConnectionCallback::parse(address, m_services.callbackScheme, expectedState);
    if (!callback)
        co_return false;
    if (callback->kind() == ConnectionCallback::Kind::failed) {
        co_await doLoad(cancel);
        if (cancel.isCancelled())
            co_return true;
        setErrorMessage(ConnectionCallback::failureMessage(callback->errorCode()));
        co_return true;
    }

    const Outcome<Connection> completed = co_await m_account.session->attempt(
        m_services.api->completeGitHubConnection(callback->code(), callback->state(), cancel), cancel);
    if (completed.isCancelled())
        co_return true;
    if (!completed) {
        const APIError *error = completed.apiError();
        const bool general = !error || error->isNetwork() || error->code() == APIErrorCode::unauthorized ||
                             error->code() == APIErrorCode::providerUnavailable;
        if (general)
            fail(completed.failure());
        else
            setErrorMessage(ConnectionCallback::completeFailureMessage(*error));
        co_return true;
    }

    const Connection connection = completed.value();
    co_await doLoad(cancel);
    if (cancel.isCancelled())
        co_return true;
    apply(connection);
    if (connection.isConnected()) {
        setNotice(QCoreApplication::translate("ConnectionsModel", "Connected to %1 as %2.")
                      .arg(connection.providerName(), connection.accountLabel));
        setErrorMessage({});
    } else {
        setErrorMessage(explanation(connection.status).value_or(QString()));
    }
    co_return true;
}

// ----------------------------------------------------------------------------------------------------
// Disconnecting

void ConnectionsModel::disconnect(const Connection &connection)
{
    m_tasks.spawn(awaitDisconnect(connection));
}

QCoro::Task<bool> ConnectionsModel::awaitDisconnect(Connection connection)
{
    return doDisconnect(std::move(connection), m_tasks.token());
}

QCoro::Task<bool> ConnectionsModel::doDisconnect(Connection connection, CancelToken cancel)
{
    if (m_disconnecting.contains(connection.id))
        co_return false;
    m_disconnecting.insert(connection.id);
    Q_EMIT disconnectingChanged();
    setErrorMessage({});

    const Outcome<void> removed =
        co_await m_account.session->attempt(m_services.api->disconnect(connection.id, cancel), cancel);
    if (removed.isCancelled())
        co_return false;
    const bool gone = ConnectionList::isGone(removed);
    if (gone) {
        setConnections(ConnectionList::without(m_connections, connection.id));
        setNotice(QCoreApplication::translate("ConnectionsModel", "Disconnected %1. Kovs can no longer use it.")
                      .arg(connection.accountLabel));
    } else {
        fail(removed.failure());
    }
    m_disconnecting.remove(connection.id);
    Q_EMIT disconnectingChanged();
    co_return gone;
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void ConnectionsModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void ConnectionsModel::setIsConnecting(bool value)
{
    if (m_isConnecting == value)
        return;
    m_isConnecting = value;
    Q_EMIT isConnectingChanged();
}

void ConnectionsModel::setWaitingForBrowser(bool value)
{
    if (m_waitingForBrowser == value)
        return;
    m_waitingForBrowser = value;
    Q_EMIT isWaitingForBrowserChanged();
}

void ConnectionsModel::setConnections(QList<Connection> connections)
{
    if (m_connections == connections)
        return;
    m_connections = std::move(connections);
    Q_EMIT connectionsChanged();
}

void ConnectionsModel::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
}

void ConnectionsModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void ConnectionsModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

} // namespace kov

#include "moc_connectionsmodel.cpp"
