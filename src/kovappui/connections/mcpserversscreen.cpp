#include "mcpserversscreen.h"

#include "app/kovlistmodel.h"
#include "mcp/mcpfeature.h"
#include "shell/panelmodels.h"
#include "shell/panelrouter.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

DirectoryEntryItem entry(const McpConnectionsModel &model, const DirectoryServer &server)
{
    DirectoryEntryItem item{server,
                            model.state(server),
                            McpConnectionStatus::connected,
                            model.connecting().contains(u"directory:"_s + server.id),
                            {},
                            false};
    // A server connected from the directory says how its connection stands: one still waiting for its
    // sign-in is not "Connected".
    for (const McpConnection &connection : model.connections())
        if (connection.directoryId == server.id) {
            item.status = connection.status;
            if (connection.isConnected())
                break;
        }
    return item;
}

} // namespace

McpServersScreen::McpServersScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new McpServerRowListModel(this))
    , m_featured(new DirectoryEntryListModel(this))
    , m_more(new DirectoryEntryListModel(this))
    , m_kovChoices(new KovRowsModel(this))
{
    QObject::connect(this, &McpServersScreen::kovsChanged, this, &McpServersScreen::refreshKovChoices);
}

McpServersScreen::~McpServersScreen() = default;

void McpServersScreen::setModel(McpConnectionsModel *model)
{
    if (!followModel(this, m_model, model, &McpServersScreen::refreshRows,
                     {&McpConnectionsModel::connectionsChanged, &McpConnectionsModel::directoryChanged,
                      &McpConnectionsModel::hasLoadedChanged, &McpConnectionsModel::errorMessageChanged,
                      &McpConnectionsModel::noticeChanged, &McpConnectionsModel::directoryUnavailableChanged,
                      &McpConnectionsModel::apiKeyRequestChanged, &McpConnectionsModel::isSavingApiKeyChanged,
                      &McpConnectionsModel::apiKeyErrorChanged, &McpConnectionsModel::justConnectedChanged,
                      &McpConnectionsModel::busyChanged, &McpConnectionsModel::waitingForBrowserChanged}))
        return;
    m_clearWhenAdded = false;
    if (m_model) {
        QObject::connect(m_model, &McpConnectionsModel::apiKeyTextChanged, this, &McpServersScreen::fieldsChanged);
        QObject::connect(m_model, &McpConnectionsModel::addressAdded, this, &McpServersScreen::clearAddedAddress);
    }
    Q_EMIT modelChanged();
    refreshRows();
}

KovListModel *McpServersScreen::kovList() const
{
    return m_kovList;
}

PanelRouter *McpServersScreen::panels() const
{
    return m_panels;
}

void McpServersScreen::setKovList(KovListModel *list)
{
    if (m_kovList == list)
        return;
    m_kovList = list;
    Q_EMIT kovsChanged();
}

void McpServersScreen::setPanels(PanelRouter *panels)
{
    if (m_panels == panels)
        return;
    if (m_panels)
        QObject::disconnect(m_panels, nullptr, this, nullptr);
    m_panels = panels;
    if (m_panels)
        QObject::connect(m_panels, &PanelRouter::currentKovIdChanged, this, &McpServersScreen::kovsChanged);
    Q_EMIT kovsChanged();
}

void McpServersScreen::refreshRows()
{
    m_rows->setModel(m_model);
    m_featured->setEntries(m_model ? featuredEntries(*m_model) : QList<DirectoryEntryItem>());
    m_more->setEntries(m_model ? moreEntries(*m_model) : QList<DirectoryEntryItem>());
    // A pending disconnect whose server went away has nothing left to confirm.
    if (m_pendingDisconnect && (!m_model || !m_model->connection(m_pendingDisconnect->id)))
        dismissDisconnect();
    Q_EMIT stateChanged();
    Q_EMIT fieldsChanged();
}

QList<DirectoryEntryItem> McpServersScreen::featuredEntries(const McpConnectionsModel &model)
{
    QList<DirectoryEntryItem> out;
    for (const DirectoryServer &server : model.quickAdd().featured)
        out.append(entry(model, server));
    return out;
}

QList<DirectoryEntryItem> McpServersScreen::moreEntries(const McpConnectionsModel &model)
{
    const QuickAddLayout layout = model.quickAdd();
    QList<DirectoryEntryItem> out;
    for (qsizetype g = 0; g < layout.groups.size(); ++g) {
        const QuickAddLayout::Group &group = layout.groups.at(g);
        for (qsizetype i = 0; i < group.servers.size(); ++i) {
            DirectoryEntryItem item = entry(model, group.servers.at(i));
            if (i == 0)
                item.heading = label(group.category);
            item.separatorAfter = i == group.servers.size() - 1 && g < layout.groups.size() - 1;
            out.append(std::move(item));
        }
    }
    return out;
}

QString McpServersScreen::justConnectedText() const
{
    const std::optional<McpConnection> connection = m_model ? m_model->justConnected() : std::nullopt;
    if (!connection)
        return {};
    return connection->displayName + tr(" is connected. Choose which of its tools a Kov may use.");
}

bool McpServersScreen::showsDirectoryUnavailable() const
{
    return m_model && m_model->directoryUnavailable() && m_model->quickAdd().isEmpty();
}

void McpServersScreen::setUrlText(const QString &text)
{
    if (m_urlText == text)
        return;
    m_urlText = text;
    Q_EMIT fieldsChanged();
}

void McpServersScreen::setNameText(const QString &text)
{
    if (m_nameText == text)
        return;
    m_nameText = text;
    Q_EMIT fieldsChanged();
}

bool McpServersScreen::canConnectUrl() const
{
    return m_model && !m_model->isConnecting() && !isBlank(m_urlText);
}

QString McpServersScreen::apiKeyHeader() const
{
    return tr("API key for %1").arg(m_model ? m_model->apiKeyServerName() : QString());
}

QString McpServersScreen::apiKeyInstruction() const
{
    return (m_model ? m_model->apiKeyServerName() : QString()) +
           tr(" wants an API key. Enter the header name it expects and the key.");
}

void McpServersScreen::setHeaderName(const QString &text)
{
    if (m_headerName == text)
        return;
    m_headerName = text;
    Q_EMIT fieldsChanged();
}

bool McpServersScreen::canSaveKey(const QString &headerName, const QString &key, bool saving)
{
    return !saving && !isBlank(headerName) && !key.isEmpty();
}

bool McpServersScreen::canSaveKey() const
{
    return m_model && canSaveKey(m_headerName, m_model->apiKeyText(), m_model->isSavingApiKey());
}

QString McpServersScreen::disconnectMessage() const
{
    if (!m_pendingDisconnect)
        return {};
    return tr("Every Kov loses the tools of ") + m_pendingDisconnect->displayName +
           tr(" at once. A call already sent can still finish. Pending approvals for it cannot run.");
}

QList<Kov> McpServersScreen::kovs() const
{
    KovListModel *list = m_kovList;
    return list ? list->activeKovs() : QList<Kov>();
}

std::optional<Kov> McpServersScreen::directKov() const
{
    const QString current = m_panels ? m_panels->currentKovId() : QString();
    if (current.isEmpty())
        return std::nullopt;
    for (const Kov &kov : kovs())
        if (kov.id == current)
            return kov;
    return std::nullopt;
}

QString McpServersScreen::directKovName() const
{
    const std::optional<Kov> kov = directKov();
    return kov ? kov->name : QString();
}

void McpServersScreen::refreshKovChoices()
{
    m_kovChoices->store().replaceAll(kovs());
}

QString McpServersScreen::chooseToolsHint() const
{
    return tr("Opens the Connected apps of ") + directKovName();
}

void McpServersScreen::load()
{
    if (m_model)
        m_model->load();
}

void McpServersScreen::dismissJustConnected()
{
    if (m_model)
        m_model->dismissJustConnected();
}

void McpServersScreen::connectServer(const QString &serverId)
{
    if (!m_model || !m_model->directory())
        return;
    for (const DirectoryServer &server : m_model->directory()->servers)
        if (server.id == serverId)
            return m_model->connect(server);
}

void McpServersScreen::connectAddress()
{
    if (!canConnectUrl())
        return;
    // The fields empty only once the server is added (addressAdded()); a refused address stays to be corrected.
    m_clearWhenAdded = true;
    m_model->connectAddress(m_urlText, m_nameText);
}

void McpServersScreen::clearAddedAddress()
{
    if (!std::exchange(m_clearWhenAdded, false))
        return;
    setUrlText({});
    setNameText({});
}

void McpServersScreen::reconnect(const QString &connectionId)
{
    if (const McpConnection *connection = m_model ? m_model->connection(connectionId) : nullptr)
        m_model->reconnect(*connection);
}

void McpServersScreen::refresh(const QString &connectionId)
{
    if (const McpConnection *connection = m_model ? m_model->connection(connectionId) : nullptr)
        m_model->refresh(*connection);
}

void McpServersScreen::review(const QString &connectionId)
{
    if (const McpConnection *connection = m_model ? m_model->connection(connectionId) : nullptr)
        m_model->review(*connection);
}

void McpServersScreen::requestDisconnect(const QString &connectionId)
{
    const McpConnection *connection = m_model ? m_model->connection(connectionId) : nullptr;
    if (!connection)
        return;
    m_pendingDisconnect = *connection;
    Q_EMIT pendingChanged();
}

void McpServersScreen::confirmDisconnect()
{
    if (!m_pendingDisconnect || !m_model)
        return;
    const McpConnection connection = *m_pendingDisconnect;
    dismissDisconnect();
    m_model->disconnect(connection);
}

void McpServersScreen::dismissDisconnect()
{
    if (!m_pendingDisconnect)
        return;
    m_pendingDisconnect.reset();
    Q_EMIT pendingChanged();
}

void McpServersScreen::saveKey()
{
    if (!canSaveKey())
        return;
    // The key leaves the field as it is sent, also when the model's own check refuses it: it is typed anew
    // after any problem. The header name stays.
    const QString key = m_model->apiKeyText();
    m_model->setApiKeyText({});
    m_model->submitApiKey(m_headerName, key);
}

void McpServersScreen::cancelKey()
{
    if (!m_model)
        return;
    m_model->setApiKeyText({});
    m_model->cancelApiKey();
}

void McpServersScreen::cancelSignIn()
{
    if (m_model)
        m_model->cancelSignIn();
}

void McpServersScreen::openKov(const QString &kovId)
{
    if (!m_panels)
        return;
    for (const Kov &kov : kovs())
        if (kov.id == kovId)
            return m_panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = kov}));
}

} // namespace kov

#include "moc_mcpserversscreen.cpp"
