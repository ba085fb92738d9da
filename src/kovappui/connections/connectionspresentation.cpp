#include "connectionspresentation.h"

#include "connections/connectiontexts.h"
#include "mcp/mcptexts.h"
#include "shell/panelmodels.h"
#include "shell/panelrouter.h"

#include <QCoreApplication>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

StatusTone::Tone toneOf(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected: return StatusTone::Pass;
    case ConnectionStatus::expired:
    case ConnectionStatus::needsAttention: return StatusTone::Warning;
    case ConnectionStatus::revoked:
    case ConnectionStatus::unknown: return StatusTone::Alert;
    }
    return StatusTone::Alert;
}

} // namespace

// ----------------------------------------------------------------------------------------------------
// Texts

QString ConnectionTexts::statusText(ConnectionStatus status)
{
    return label(status);
}

QString ConnectionTexts::statusLine(const Connection &connection)
{
    return connection.providerName() + u" \u00b7 "_s + label(connection.status);
}

QString ConnectionTexts::scopesLine(const Connection &connection)
{
    if (connection.scopes.isEmpty())
        return {};
    return QCoreApplication::translate("kov::ConnectionTexts", "Access: %1").arg(connection.scopes.join(u", "_s));
}

// ----------------------------------------------------------------------------------------------------
// The Connections panel

ConnectionRowListModel::ConnectionRowListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ConnectionRowItem &row) { return row.connection.id; }, parent)
{}

void ConnectionRowListModel::setRows(const QList<Connection> &connections, const QSet<QString> &disconnecting)
{
    QList<ConnectionRowItem> rows;
    for (const Connection &connection : connections)
        rows.append({connection, disconnecting.contains(connection.id)});
    store().replaceAll(std::move(rows));
}

QVariant ConnectionRowListModel::roleData(const ConnectionRowItem &row, int role) const
{
    const Connection &c = row.connection;
    switch (Role(role)) {
    case ConnectionIdRole: return c.id;
    case AccountLabelRole: return c.accountLabel;
    case ProviderNameRole: return c.providerName();
    case StatusTextRole: return ConnectionTexts::statusText(c.status);
    case StatusToneRole: return int(toneOf(c.status));
    case ScopesTextRole: return ConnectionTexts::scopesLine(c);
    case ExplanationRole: return explanation(c.status).value_or(QString());
    case CanReconnectRole: return !c.isConnected();
    case DisconnectingRole: return row.disconnecting;
    }
    return {};
}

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

// ----------------------------------------------------------------------------------------------------
// What a Kov can use under All access

ImplicitAccessListModel::ImplicitAccessListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ImplicitAccessLine &row) { return row.id; }, parent)
{}

void ImplicitAccessListModel::setConnections(const QList<Connection> &connections, const QList<McpConnection> &servers)
{
    QList<ImplicitAccessLine> lines;
    for (const Connection &connection : connections) {
        lines.append({connection.id, connection.accountLabel,
                      QCoreApplication::translate("kov::KovConnectionsScreen",
                                                  "GitHub \u00b7 all repositories \u00b7 creating an issue asks you "
                                                  "first"),
                      explanation(connection.status).value_or(QString()), u"curlybraces"_s});
    }
    // Keyed apart from the GitHub lines: the two services' ids are not one namespace.
    for (const McpConnection &server : servers) {
        lines.append(
            {u"mcp:"_s + server.id, server.displayName,
             toolCountText(server) + QCoreApplication::translate("kov::KovConnectionsScreen",
                                                                 " \u00b7 tools that change data ask you first"),
             explanation(server.status).value_or(QString()), u"server.rack"_s});
    }
    store().replaceAll(std::move(lines));
}

QVariant ImplicitAccessListModel::roleData(const ImplicitAccessLine &row, int role) const
{
    switch (Role(role)) {
    case LineIdRole: return row.id;
    case TitleRole: return row.title;
    case DetailRole: return row.detail;
    case NoteRole: return row.note;
    case SymbolRole: return row.symbol;
    }
    return {};
}

// ----------------------------------------------------------------------------------------------------
// Grant sections

GrantSectionListModel::GrantSectionListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const GrantSectionItem &row) { return row.connectionId; }, parent)
{}

GrantSectionItem GrantSectionListModel::section(const KovGrantsModel &grants, const Connection &connection)
{
    const QString &id = connection.id;
    const KovGrantsModel::Draft draft = grants.draft(id);
    GrantSectionItem item;
    item.connectionId = id;
    item.accountLabel = connection.accountLabel;
    item.statusLine = ConnectionTexts::statusLine(connection);
    item.enabled = draft.enabled;
    item.hasGrant = grants.grant(id).has_value();
    item.toggleLocked = !connection.isConnected() && !item.hasGrant;
    item.loadingRepositories = grants.isLoadingRepositories(id);
    item.repositoriesLoaded = grants.repositories(id).has_value();
    item.repositoriesTitle = QCoreApplication::translate("kov::KovConnectionsScreen", "Repositories (%1 chosen)")
                                 .arg(draft.repositories.size());
    const QList<KovGrantsModel::RepositoryName> names = grants.repositoryNames(id);
    item.showsNoRepository = names.isEmpty() && !item.loadingRepositories;
    for (const KovGrantsModel::RepositoryName &name : names)
        item.repositories.append(QVariantMap{{u"name"_s, name.name},
                                             {u"chosen"_s, draft.repositories.contains(name.name)},
                                             {u"available"_s, name.isAvailable}});
    for (const GitHubOperation operation : allGitHubOperations)
        item.operations.append(QVariantMap{{u"operation"_s, wireText(operation)},
                                           {u"label"_s, label(operation)},
                                           {u"on"_s, draft.operations.contains(wireText(operation))}});
    item.validation = grants.validationMessage(id).value_or(QString());
    item.error = grants.error(id);
    item.busy = grants.isSaving(id);
    item.canSave = grants.canSave(id);
    return item;
}

void GrantSectionListModel::setModel(const KovGrantsModel *grants)
{
    QList<GrantSectionItem> rows;
    if (grants) {
        const QList<Connection> connections = grants->connections();
        for (const Connection &connection : connections)
            rows.append(section(*grants, connection));
    }
    store().replaceAll(std::move(rows));
}

QVariant GrantSectionListModel::roleData(const GrantSectionItem &row, int role) const
{
    switch (Role(role)) {
    case ConnectionIdRole: return row.connectionId;
    case AccountLabelRole: return row.accountLabel;
    case StatusLineRole: return row.statusLine;
    case GrantEnabledRole: return row.enabled;
    case ToggleLockedRole: return row.toggleLocked;
    case LoadingRepositoriesRole: return row.loadingRepositories;
    case RepositoriesLoadedRole: return row.repositoriesLoaded;
    case RepositoriesTitleRole: return row.repositoriesTitle;
    case ShowsNoRepositoryRole: return row.showsNoRepository;
    case RepositoriesRole: return row.repositories;
    case OperationsRole: return row.operations;
    case ValidationRole: return row.validation;
    case ErrorRole: return row.error;
    case HasGrantRole: return row.hasGrant;
    case BusyRole: return row.busy;
    case CanSaveRole: return row.canSave;
    }
    return {};
}

// ----------------------------------------------------------------------------------------------------
// The editor's access rows

KovAccessSummary::KovAccessSummary(QObject *parent)
    : QObject(parent)
{}

KovAccessSummary::~KovAccessSummary()
{
    if (m_ownsModel && m_access)
        m_access->deleteLater();
}

void KovAccessSummary::open(ConnectionsFeature *feature, const QString &kovId)
{
    if (!feature || kovId.isEmpty())
        return;
    Kov kov;
    kov.id = kovId;
    KovAccessModel *access = feature->makeKovAccess(kov);
    show(access);
    m_ownsModel = true;
    access->load();
}

void KovAccessSummary::show(KovAccessModel *access)
{
    followModel(this, m_access, access, &KovAccessSummary::valuesChanged,
                {&KovAccessModel::connectionModeChanged, &KovAccessModel::delegationChanged});
    Q_EMIT valuesChanged();
}

QVariantMap KovAccessSummary::values(const std::optional<QString> &connectionSummary,
                                     const std::optional<QString> &delegationSummary)
{
    QVariantMap values;
    if (connectionSummary)
        values.insert(QString::number(int(InspectorPanel::Kind::KovConnections)), *connectionSummary);
    if (delegationSummary)
        values.insert(QString::number(int(InspectorPanel::Kind::KovDelegation)), *delegationSummary);
    return values;
}

QVariantMap KovAccessSummary::values() const
{
    if (!m_access)
        return {};
    return values(m_access->connectionSummary(), m_access->delegationSummary());
}

// ----------------------------------------------------------------------------------------------------
// The Kov connections panel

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
        panels->push(InspectorPanel::mcpConnections());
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

#include "moc_connectionspresentation.cpp"
