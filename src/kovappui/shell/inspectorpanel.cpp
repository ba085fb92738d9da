#include "inspectorpanel.h"

#include "files/filesafety.h"

#include <QCoreApplication>
#include <QQmlEngine>

#include <array>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// Where a panel of the kind belongs: the account (no payload; the account menu opens it as the only panel),
// the selected Kov or group (it closes when the selection changes), or the item it carries.
enum class Scope { account, kov, item };

// One row per kind: a new panel kind is one row here. `idPrefix` is the whole id of an account panel;
// `title` the header of a kind with a fixed one (`editTitle` of an editor opened on something that exists),
// empty for a kind titled by its content, with `%1` for the content's name in a header of its own. `view` is
// the kind's view file in the Kovs module, which the panel host loads only when a panel of the kind shows:
// naming every view in the host would load them all with the window, although few ever open.
struct KindInfo
{
    InspectorPanel::Kind kind;
    const char *idPrefix;
    const char *title;
    const char *editTitle;
    Scope scope;
    const char *view;
};

using K = InspectorPanel::Kind;
using S = Scope;

// clang-format off
constexpr std::array kinds{
    KindInfo{K::Settings,       "settings",          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Settings"),           nullptr,                                                  S::account, "panels/SettingsPanel.qml"},
    KindInfo{K::EditKov,        "edit-kov-",         QT_TRANSLATE_NOOP("kov::InspectorPanel", "New Kov"),            QT_TRANSLATE_NOOP("kov::InspectorPanel", "Edit Kov"),     S::kov,     "panels/EditKovPanel.qml"},
    KindInfo{K::Routines,       "routines-",         QT_TRANSLATE_NOOP("kov::InspectorPanel", "Routines"),           nullptr,                                                  S::kov,     "panels/RoutinesPanel.qml"},
    KindInfo{K::RoutineDetail,  "routine-",          "",                                                             nullptr,                                                  S::kov,     "panels/RoutineDetailPanel.qml"},
    KindInfo{K::RoutineForm,    "routine-form-",     QT_TRANSLATE_NOOP("kov::InspectorPanel", "New routine"),        QT_TRANSLATE_NOOP("kov::InspectorPanel", "Edit routine"), S::kov,     "panels/RoutineFormPanel.qml"},
    KindInfo{K::Context,        "context-",          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Why this reply?"),    nullptr,                                                  S::kov,     "panels/ContextPanel.qml"},
    KindInfo{K::Skills,         "skills",            QT_TRANSLATE_NOOP("kov::InspectorPanel", "Skills"),             nullptr,                                                  S::account, "panels/SkillsPanel.qml"},
    KindInfo{K::SkillDetail,    "skill-",            "",                                                             nullptr,                                                  S::item,    "panels/SkillDetailPanel.qml"},
    KindInfo{K::SkillEditor,    "skill-editor-",     QT_TRANSLATE_NOOP("kov::InspectorPanel", "New skill"),          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Edit skill"),   S::item,    "panels/SkillEditorPanel.qml"},
    KindInfo{K::KovSkills,      "kov-skills-",       QT_TRANSLATE_NOOP("kov::InspectorPanel", "Skills"),             nullptr,                                                  S::kov,     "panels/KovSkillsPanel.qml"},
    KindInfo{K::KovMemory,      "kov-memory-",       QT_TRANSLATE_NOOP("kov::InspectorPanel", "Memory"),             nullptr,                                                  S::kov,     "panels/KovMemoryPanel.qml"},
    KindInfo{K::Task,           "task-",             QT_TRANSLATE_NOOP("kov::InspectorPanel", "Task"),               nullptr,                                                  S::kov,     "panels/TaskPanel.qml"},
    KindInfo{K::TaskTree,       "task-tree-",        QT_TRANSLATE_NOOP("kov::InspectorPanel", "Task tree"),          nullptr,                                                  S::kov,     "panels/TaskTreePanel.qml"},
    KindInfo{K::Connections,    "connections",       QT_TRANSLATE_NOOP("kov::InspectorPanel", "Connections"),        nullptr,                                                  S::account, "panels/ConnectionsPanel.qml"},
    KindInfo{K::McpConnections, "mcp-connections",   QT_TRANSLATE_NOOP("kov::InspectorPanel", "Connections"),        nullptr,                                                  S::account, "panels/McpConnectionsPanel.qml"},
    KindInfo{K::KovConnections, "kov-connections-",  QT_TRANSLATE_NOOP("kov::InspectorPanel", "Connected apps"),     nullptr,                                                  S::kov,     "panels/KovConnectionsPanel.qml"},
    KindInfo{K::KovDelegation,  "kov-delegation-",   QT_TRANSLATE_NOOP("kov::InspectorPanel", "Can ask other Kovs"), nullptr,                                                  S::kov,     "panels/KovDelegationPanel.qml"},
    KindInfo{K::GroupSettings,  "group-settings-",   QT_TRANSLATE_NOOP("kov::InspectorPanel", "Group settings"),     nullptr,                                                  S::kov,     "panels/GroupSettingsPanel.qml"},
    KindInfo{K::Activity,       "activity",          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Activity"),           nullptr,                                                  S::account, "panels/ActivityPanel.qml"},
    KindInfo{K::ActivityDetail, "activity-detail-",  QT_TRANSLATE_NOOP("kov::InspectorPanel", "Activity"),           nullptr,                                                  S::item,    "panels/ActivityDetailPanel.qml"},
    KindInfo{K::Files,          "files",             QT_TRANSLATE_NOOP("kov::InspectorPanel", "Files"),              nullptr,                                                  S::account, "panels/FilesPanel.qml"},
    KindInfo{K::FileDetail,     "file-",             "",                                                             nullptr,                                                  S::item,    "panels/FileDetailPanel.qml"},
    KindInfo{K::FilePreview,    "file-preview-",     "",                                                             nullptr,                                                  S::item,    "panels/FilePreviewPanel.qml"},
    KindInfo{K::KovFiles,       "kov-files-",        QT_TRANSLATE_NOOP("kov::InspectorPanel", "Files for %1"),       nullptr,                                                  S::kov,     "panels/KovFilesPanel.qml"},
    KindInfo{K::Usage,          "usage",             QT_TRANSLATE_NOOP("kov::InspectorPanel", "Usage"),              nullptr,                                                  S::account, "panels/UsagePanel.qml"},
};
// clang-format on

const KindInfo *info(InspectorPanel::Kind kind)
{
    for (const KindInfo &row : kinds) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

// The panel's model lives as long as the last panel value that carries it; QML must not take it over.
std::shared_ptr<QObject> keptByCpp(std::shared_ptr<QObject> model)
{
    if (model)
        QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
    return model;
}

} // namespace

InspectorPanel InspectorPanel::make(Kind kind, Payload payload)
{
    InspectorPanel panel(kind);
    // File names from the service are shown without control or direction marks, as everywhere.
    if (payload.file) {
        panel.m_key = payload.file->id;
        panel.m_name = FileSafety::displayName(payload.file->originalName);
    } else if (payload.previewRequest) {
        panel.m_key = payload.previewRequest->id.toString(QUuid::WithoutBraces).toUpper();
        panel.m_name = FileSafety::displayName(payload.previewRequest->name);
    } else if (payload.kov) {
        panel.m_key = payload.kov->id;
        panel.m_name = payload.kov->name;
    }
    if (!payload.key.isEmpty())
        panel.m_key = std::move(payload.key);
    if (!payload.name.isEmpty())
        panel.m_name = std::move(payload.name);
    panel.m_kovId = payload.kovId.isEmpty() && payload.kov ? payload.kov->id : std::move(payload.kovId);
    panel.m_model = keptByCpp(std::move(payload.model));
    panel.m_isEdit = payload.isEdit;
    panel.m_kov = std::move(payload.kov);
    panel.m_file = std::move(payload.file);
    panel.m_previewRequest = std::move(payload.previewRequest);
    return panel;
}

bool InspectorPanel::isKovScoped(Kind kind)
{
    const KindInfo *row = info(kind);
    return row && row->scope == Scope::kov;
}

std::optional<InspectorPanel> InspectorPanel::accountPanel(Kind kind)
{
    const KindInfo *row = info(kind);
    if (!row || row->scope != Scope::account)
        return std::nullopt;
    return make(kind);
}

QString InspectorPanel::id() const
{
    const KindInfo *row = info(m_kind);
    return row ? QString::fromLatin1(row->idPrefix) + m_key : QString();
}

QString InspectorPanel::view(Kind kind)
{
    const KindInfo *row = info(kind);
    return row ? QString::fromLatin1(row->view) : QString();
}

QString InspectorPanel::title() const
{
    const KindInfo *row = info(m_kind);
    if (!row)
        return {};
    if (!*row->title)
        return m_name;
    const char *text = m_isEdit && row->editTitle ? row->editTitle : row->title;
    const QString title = QCoreApplication::translate("kov::InspectorPanel", text);
    return title.contains("%1"_L1) ? title.arg(m_name) : title;
}

} // namespace kov

#include "moc_inspectorpanel.cpp"
