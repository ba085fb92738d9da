#include "kovconnectionsscreen.h"

#include "connections/connectiontexts.h"
#include "records/githubconnection.h"
#include "records/mcpconnection.h"
#include "shell/panelmodels.h"
#include "shell/panelrouter.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

KovConnectionsScreen::KovConnectionsScreen(QObject *parent)
    : QObject(parent)
    , m_sections(new GrantSectionListModel(this))
    , m_implicit(new ImplicitAccessListModel(this))
{}

KovConnectionsScreen::~KovConnectionsScreen()
{
    if (!m_ownsModels)
        return;
    // A change saved from the panel finishes even when the panel closes.
    deleteWhenIdle<KovAccessModel>(m_access, &KovAccessModel::isSavingChanged,
                                   [](const KovAccessModel &access) { return access.isSaving(); });
    deleteWhenIdle<KovGrantsModel>(m_grants, &KovGrantsModel::changed,
                                   [](const KovGrantsModel &grants) { return grants.isSavingAny(); });
}

void KovConnectionsScreen::open(ConnectionsFeature *feature, PanelRouter *panels)
{
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (!feature || !shown || !shown->kov())
        return;
    const Kov kov = *shown->kov();
    KovAccessModel *access = feature->makeKovAccess(kov);
    KovGrantsModel *grants = feature->makeKovGrants(kov);
    show(access, grants, feature->connections(), kov.name);
    m_ownsModels = true;
    load();
}

void KovConnectionsScreen::show(KovAccessModel *access, KovGrantsModel *grants, ConnectionsModel *accounts,
                                const QString &kovName)
{
    if (followModel(this, m_access, access, &KovConnectionsScreen::refresh,
                    {&KovAccessModel::connectionModeChanged, &KovAccessModel::isSavingChanged,
                     &KovAccessModel::errorMessageChanged}) &&
        access)
        QObject::connect(access, &KovAccessModel::connectionModeSaved, this, &KovConnectionsScreen::reloadGrants);
    if (accounts != m_accounts)
        m_reloadAfterConnect = false;
    followModel(this, m_grants, grants, &KovConnectionsScreen::refresh,
                {&KovGrantsModel::changed, &KovGrantsModel::isLoadingChanged, &KovGrantsModel::loadErrorChanged});
    followModel(this, m_accounts, accounts, &KovConnectionsScreen::followConnect,
                {&ConnectionsModel::isConnectingChanged});
    m_kovName = kovName;
    Q_EMIT modelsChanged();
    refresh();
}

void KovConnectionsScreen::setMcpGrants(KovMcpGrantsModel *mcpGrants)
{
    if (!followModel(this, m_mcpGrants, mcpGrants, &KovConnectionsScreen::refresh,
                     {&KovMcpGrantsModel::contentChanged}))
        return;
    Q_EMIT modelsChanged();
    refresh();
}

void KovConnectionsScreen::refresh()
{
    m_sections->setModel(m_grants);
    m_implicit->setConnections(m_grants ? m_grants->connections() : QList<Connection>(),
                               m_mcpGrants ? m_mcpGrants->connections() : QList<McpConnection>());
    Q_EMIT stateChanged();
}

bool KovConnectionsScreen::showsEmptyState() const
{
    return m_grants && m_grants->connections().isEmpty() && !m_grants->isLoading();
}

bool KovConnectionsScreen::showsImplicitEmpty() const
{
    return m_implicit->count() == 0;
}

QString KovConnectionsScreen::allTitle()
{
    return label(ConnectionAccessMode::all);
}

QString KovConnectionsScreen::selectedTitle()
{
    return label(ConnectionAccessMode::selected);
}

QString KovConnectionsScreen::allDetail(const QString &kovName)
{
    return kovName + tr(" can use every connected account and MCP server. Anything that changes data asks you first.");
}

QString KovConnectionsScreen::emptyText(const QString &kovName)
{
    return tr("No account is connected yet. Connect GitHub, then choose what %1 may use.").arg(kovName);
}

QString KovConnectionsScreen::implicitHeader(const QString &kovName)
{
    return tr("What %1 can use").arg(kovName);
}

QString KovConnectionsScreen::implicitEmptyText(const QString &kovName)
{
    return tr("Nothing is connected yet. Connect an account or an MCP server and %1 can use it at once.").arg(kovName);
}

QString KovConnectionsScreen::sectionFooter(const QString &kovName)
{
    return kovName + tr(" can use only the repositories and operations you choose. Creating an issue always needs your "
                        "approval.");
}

QString KovConnectionsScreen::accessHint(const QString &kovName)
{
    return tr("Lets %1 use this account").arg(kovName);
}

void KovConnectionsScreen::load()
{
    if (m_access)
        m_access->load();
    if (m_grants)
        m_grants->load();
}

void KovConnectionsScreen::chooseAll()
{
    choose(ConnectionAccessMode::all);
}

void KovConnectionsScreen::chooseSelected()
{
    choose(ConnectionAccessMode::selected);
}

void KovConnectionsScreen::choose(ConnectionAccessMode mode)
{
    if (m_access)
        m_access->setConnectionMode(mode); // reloadGrants() follows a confirmed change
}

void KovConnectionsScreen::reloadGrants()
{
    // Both grant lists load again, GitHub's asked first.
    if (m_grants)
        m_grants->load();
    if (m_mcpGrants)
        m_mcpGrants->load();
}

void KovConnectionsScreen::followConnect()
{
    // A connect started here lists the grants again when it ends, whatever its outcome.
    if (m_reloadAfterConnect && m_accounts && !m_accounts->isConnecting()) {
        m_reloadAfterConnect = false;
        if (m_grants)
            m_grants->load();
    }
    refresh();
}

void KovConnectionsScreen::connectGitHub()
{
    if (!m_accounts || m_accounts->isConnecting())
        return;
    // followConnect() lists the grants again once the connect ends, also when it ends at once.
    m_reloadAfterConnect = true;
    m_accounts->connect();
}

void KovConnectionsScreen::openMoreConnections(PanelRouter *panels)
{
    if (panels)
        panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
}

void KovConnectionsScreen::setEnabled(const QString &connectionId, bool enabled)
{
    if (!m_grants)
        return;
    m_grants->setEnabled(connectionId, enabled);
    // Turning access on always fetches the list anew.
    if (enabled)
        m_grants->loadRepositories(connectionId);
}

void KovConnectionsScreen::showRepositories(const QString &connectionId)
{
    if (m_grants && !m_grants->repositories(connectionId))
        m_grants->loadRepositories(connectionId);
}

void KovConnectionsScreen::toggleRepository(const QString &connectionId, const QString &fullName)
{
    if (m_grants)
        m_grants->toggleRepository(connectionId, fullName);
}

void KovConnectionsScreen::toggleOperation(const QString &connectionId, const QString &operation)
{
    const std::optional<GitHubOperation> known = enumFromWireText<GitHubOperation>(operation);
    if (m_grants && known)
        m_grants->toggleOperation(connectionId, *known);
}

void KovConnectionsScreen::save(const QString &connectionId)
{
    if (m_grants)
        m_grants->save(connectionId);
}

void KovConnectionsScreen::removeAccess(const QString &connectionId)
{
    if (m_grants)
        m_grants->removeGrant(connectionId);
}

} // namespace kov

#include "moc_kovconnectionsscreen.cpp"
