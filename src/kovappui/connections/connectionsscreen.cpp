#include "connectionsscreen.h"

#include "connections/connectionsfeature.h"
#include "shell/panelmodels.h"

using namespace Qt::StringLiterals;

namespace kov {

ConnectionsScreen::ConnectionsScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new ConnectionRowListModel(this))
{}

ConnectionsScreen::~ConnectionsScreen() = default;

QString ConnectionsScreen::connectTitle(bool connecting)
{
    return connecting ? tr("Connecting\u2026") : tr("Connect GitHub");
}

bool ConnectionsScreen::showsEmptyText(bool hasConnections, bool hasLoaded)
{
    return !hasConnections && hasLoaded;
}

QString ConnectionsScreen::disconnectMessage(const QString &accountLabel)
{
    return tr("Kovs stop using %1 at once. A request already sent to GitHub can still finish. Pending approvals for "
              "it cannot run.")
        .arg(accountLabel);
}

QString ConnectionsScreen::githubFooter()
{
    return tr("The app never sees your GitHub password or access token. A Kov can use an account only after you "
              "enable it in the Kov's settings.");
}

QString ConnectionsScreen::emptyText()
{
    return tr("No account is connected. Connect GitHub to let a Kov read issues and propose new ones.");
}

QString ConnectionsScreen::waitingText()
{
    return tr("Finish the sign-in in your browser, or cancel it here.");
}

void ConnectionsScreen::setModel(ConnectionsModel *model)
{
    if (!followModel(this, m_model, model, &ConnectionsScreen::refresh,
                     {&ConnectionsModel::connectionsChanged, &ConnectionsModel::disconnectingChanged,
                      &ConnectionsModel::hasLoadedChanged, &ConnectionsModel::isConnectingChanged,
                      &ConnectionsModel::isWaitingForBrowserChanged, &ConnectionsModel::noticeChanged,
                      &ConnectionsModel::errorMessageChanged}))
        return;
    Q_EMIT modelChanged();
    refresh();
}

void ConnectionsScreen::refresh()
{
    m_rows->setRows(m_model ? m_model->connections() : QList<Connection>(),
                    m_model ? m_model->disconnecting() : QSet<QString>());
    Q_EMIT stateChanged();
}

bool ConnectionsScreen::showsEmptyText() const
{
    return m_model && showsEmptyText(!m_model->connections().isEmpty(), m_model->hasLoaded());
}

QString ConnectionsScreen::disconnectMessage() const
{
    return m_pendingDisconnect ? disconnectMessage(m_pendingDisconnect->accountLabel) : QString();
}

void ConnectionsScreen::load()
{
    if (m_model)
        m_model->load();
}

void ConnectionsScreen::connectAccount()
{
    if (m_model && !m_model->isConnecting())
        m_model->connect();
}

void ConnectionsScreen::cancelConnect()
{
    if (m_model)
        m_model->cancelConnect();
}

void ConnectionsScreen::requestDisconnect(const QString &connectionId)
{
    if (!m_model)
        return;
    const QList<Connection> connections = m_model->connections();
    for (const Connection &connection : connections) {
        if (connection.id == connectionId) {
            m_pendingDisconnect = connection;
            Q_EMIT pendingChanged();
            return;
        }
    }
}

void ConnectionsScreen::confirmDisconnect()
{
    const std::optional<Connection> pending = std::exchange(m_pendingDisconnect, std::nullopt);
    if (!pending)
        return;
    Q_EMIT pendingChanged();
    if (m_model)
        m_model->disconnect(*pending);
}

void ConnectionsScreen::dismissDisconnect()
{
    if (!std::exchange(m_pendingDisconnect, std::nullopt))
        return;
    Q_EMIT pendingChanged();
}

} // namespace kov

#include "moc_connectionsscreen.cpp"
