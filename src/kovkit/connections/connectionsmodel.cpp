#include "connections/connectionsmodel.h"

#include "account/signinaddress.h"
#include "account/webauthenticator.h"
#include "connections/connectioncallback.h"
#include "connections/connectiontexts.h"
#include "networking/api/connectionsapi.h"
#include "networking/apierror.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace kov {

namespace {

QList<Connection> sorted(QList<Connection> connections)
{
    std::stable_sort(connections.begin(), connections.end(), [](const Connection &a, const Connection &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    return connections;
}

} // namespace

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
    m_isConnecting = false;
}

void ConnectionsModel::apply(const Connection &connection)
{
    QList<Connection> connections = m_connections;
    const auto held = std::find_if(connections.begin(), connections.end(),
                                   [&connection](const Connection &entry) { return entry.id == connection.id; });
    if (held == connections.end()) {
        connections.append(connection);
        setConnections(sorted(std::move(connections)));
        return;
    }
    if (connection.updatedAt < held->updatedAt)
        return;
    *held = connection;
    setConnections(std::move(connections));
}

void ConnectionsModel::fail(const Failure *failure)
{
    if (!failure || failure->endsSession())
        return;
    setErrorMessage(failureSentence(*failure));
}

// ----------------------------------------------------------------------------------------------------
// Loading

QCoro::Task<> ConnectionsModel::load()
{
    return doLoad(m_tasks.token());
}

QCoro::Task<> ConnectionsModel::doLoad(CancelToken cancel)
{
    const Outcome<QList<Connection>> listed =
        co_await m_account.session->attempt(m_services.api->connections(cancel), cancel);
    if (listed.isCancelled())
        co_return;
    if (listed) {
        setConnections(sorted(listed.value()));
        setErrorMessage({});
    } else {
        fail(listed.failure());
    }
    setHasLoaded(true);
}

// ----------------------------------------------------------------------------------------------------
// Connecting

QCoro::Task<> ConnectionsModel::connect()
{
    return doConnect(m_tasks.token());
}

QCoro::Task<> ConnectionsModel::doConnect(CancelToken cancel)
{
    if (m_isConnecting)
        co_return;
    m_isConnecting = true;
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
        m_isConnecting = false;
        co_return;
    }
    const std::optional<QUrl> page = SignInAddress::page(start->authorizeUrl);
    if (!page) {
        setErrorMessage(QCoreApplication::translate("ConnectionsModel",
                                                    "The server sent a sign-in address this app will not open."));
        m_isConnecting = false;
        co_return;
    }

    // Only this sign-in's own return ends the wait: any other address on the scheme is ignored.
    const QString state = start->state;
    const auto belongs = [scheme, state](const QUrl &address) {
        return ConnectionCallback::parse(address, scheme, state).has_value();
    };
    Outcome<QUrl> returned(Failure{std::nullopt, QString(), Failure::Kind::browserFailed});
    if (m_services.authenticator)
        returned = co_await attempt(m_services.authenticator->authenticate(*page, scheme, belongs, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (!returned) {
        if (const Failure *failure = returned.failure()) {
            if (failure->kind() == Failure::Kind::browserCancelled)
                setNotice(QCoreApplication::translate("ConnectionsModel", "Connection cancelled. Nothing changed."));
            else if (failure->kind() == Failure::Kind::browserFailed)
                // the browser's own words are not the user's business
                setErrorMessage(
                    QCoreApplication::translate("ConnectionsModel", "The browser sign-in did not finish. Try again."));
            else
                setErrorMessage(failureSentence(*failure));
        } // a cancelled wait shows nothing
        m_isConnecting = false;
        co_return;
    }

    co_await finish(returned.value(), state, cancel);
    if (cancel.isCancelled())
        co_return;
    m_isConnecting = false;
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
// Setters: each notifies only when the value changes.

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
