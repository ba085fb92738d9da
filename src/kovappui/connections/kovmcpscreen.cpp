#include "kovmcpscreen.h"

#include "mcp/mcpfeature.h"
#include "mcp/mcptexts.h"
#include "shell/panelmodels.h"
#include "shell/panelrouter.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

KovMcpScreen::KovMcpScreen(QObject *parent)
    : QObject(parent)
    , m_sections(new KovMcpSectionListModel(this))
{}

KovMcpScreen::~KovMcpScreen()
{
    // A save or removal started from the panel finishes even when the panel closes.
    if (m_ownsModel)
        deleteWhenIdle<KovMcpGrantsModel>(m_grants, &KovMcpGrantsModel::contentChanged,
                                          [](const KovMcpGrantsModel &grants) { return !grants.saving().isEmpty(); });
}

void KovMcpScreen::open(McpFeature *feature, PanelRouter *panels)
{
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (!feature || !shown || !shown->kov())
        return;
    const Kov kov = *shown->kov();
    KovMcpGrantsModel *grants = feature->makeKovGrants(kov);
    if (!grants)
        return;
    show(grants, kov.name);
    m_ownsModel = true;
    load();
}

void KovMcpScreen::show(KovMcpGrantsModel *grants, const QString &kovName)
{
    followModel(this, m_grants, grants, &KovMcpScreen::refresh,
                {&KovMcpGrantsModel::contentChanged, &KovMcpGrantsModel::hasLoadedChanged,
                 &KovMcpGrantsModel::loadErrorChanged, &KovMcpGrantsModel::limitMessageChanged});
    m_kovName = kovName;
    Q_EMIT modelsChanged();
    refresh();
}

void KovMcpScreen::refresh()
{
    m_sections->setModel(m_grants);
    Q_EMIT stateChanged();
}

QVariantMap KovMcpScreen::toolRow(const KovMcpGrantsModel::ToolRow &row)
{
    return {{u"name"_s, row.name},
            {u"title"_s, row.title},
            {u"showsName"_s, row.title != row.name},
            {u"description"_s, row.description.value_or(QString())},
            {u"chosen"_s, row.isSelected},
            {u"runs"_s, row.mode == McpToolMode::runWithoutAsking},
            {u"modeLabel"_s, label(row.mode)},
            {u"accessibleValue"_s, accessibleValue(row)},
            {u"modePickerName"_s, row.title + tr(": when the Kov uses this tool")},
            {u"readOnlyNote"_s, row.readOnlyNote().value_or(QString())},
            {u"destructiveWarning"_s, row.destructiveWarning().value_or(QString())},
            {u"pausedNote"_s, row.pausedNote().value_or(QString())}};
}

QString KovMcpScreen::accessibleValue(const KovMcpGrantsModel::ToolRow &row)
{
    if (!row.isSelected)
        return tr("Not chosen");
    // A mode this app does not know reads as the careful one.
    return tr("Chosen, ") + label(row.mode == McpToolMode::runWithoutAsking ? row.mode : McpToolMode::ask);
}

QString KovMcpScreen::emptyText(const QString &kovName)
{
    return tr("No MCP server is connected. Add one to give ") + kovName + tr(" tools from other services.");
}

QString KovMcpScreen::sectionFooter(const QString &kovName)
{
    return kovName + tr(" can use only the tools you choose. A tool set to Ask every time shows you its exact "
                        "arguments and waits for your approval.");
}

QString KovMcpScreen::serverHint(const QString &kovName)
{
    return tr("Lets ") + kovName + tr(" use tools of this server");
}

QString KovMcpScreen::askTitle()
{
    return label(McpToolMode::ask);
}

QString KovMcpScreen::runTitle()
{
    return label(McpToolMode::runWithoutAsking);
}

void KovMcpScreen::load()
{
    if (m_grants)
        m_grants->load();
}

void KovMcpScreen::setEnabled(const QString &connectionId, bool enabled)
{
    if (m_grants)
        m_grants->setEnabled(connectionId, enabled);
}

void KovMcpScreen::toggleTool(const QString &connectionId, const QString &toolName)
{
    // A refusal at the limit shows as the model's limit sentence.
    if (m_grants)
        m_grants->toggleTool(connectionId, toolName);
}

void KovMcpScreen::setMode(const QString &connectionId, const QString &toolName, bool runWithoutAsking)
{
    if (m_grants)
        m_grants->setMode(connectionId, toolName, runWithoutAsking ? McpToolMode::runWithoutAsking : McpToolMode::ask);
}

void KovMcpScreen::save(const QString &connectionId)
{
    if (m_grants && m_grants->canSave(connectionId))
        m_grants->save(connectionId);
}

void KovMcpScreen::removeAccess(const QString &connectionId)
{
    if (m_grants && m_grants->grants().contains(connectionId) && !m_grants->saving().contains(connectionId))
        m_grants->removeGrant(connectionId);
}

void KovMcpScreen::addServer(PanelRouter *panels)
{
    if (panels)
        panels->push(InspectorPanel::make(InspectorPanel::Kind::McpConnections));
}

} // namespace kov

#include "moc_kovmcpscreen.cpp"
