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
// empty for a kind titled by its content.
struct KindInfo
{
    InspectorPanel::Kind kind;
    const char *idPrefix;
    const char *title;
    const char *editTitle;
    Scope scope;
};

using K = InspectorPanel::Kind;
using S = Scope;

// clang-format off
constexpr std::array kinds{
    KindInfo{K::Settings,       "settings",          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Settings"),           nullptr,                                                  S::account},
    KindInfo{K::EditKov,        "edit-kov-",         QT_TRANSLATE_NOOP("kov::InspectorPanel", "New Kov"),            QT_TRANSLATE_NOOP("kov::InspectorPanel", "Edit Kov"),     S::kov},
    KindInfo{K::Routines,       "routines-",         QT_TRANSLATE_NOOP("kov::InspectorPanel", "Routines"),           nullptr,                                                  S::kov},
    KindInfo{K::RoutineDetail,  "routine-",          "",                                                             nullptr,                                                  S::kov},
    KindInfo{K::RoutineForm,    "routine-form-",     QT_TRANSLATE_NOOP("kov::InspectorPanel", "New routine"),        QT_TRANSLATE_NOOP("kov::InspectorPanel", "Edit routine"), S::kov},
    KindInfo{K::Context,        "context-",          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Why this reply?"),    nullptr,                                                  S::kov},
    KindInfo{K::Skills,         "skills",            QT_TRANSLATE_NOOP("kov::InspectorPanel", "Skills"),             nullptr,                                                  S::account},
    KindInfo{K::SkillDetail,    "skill-",            "",                                                             nullptr,                                                  S::item},
    KindInfo{K::SkillEditor,    "skill-editor-",     QT_TRANSLATE_NOOP("kov::InspectorPanel", "New skill"),          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Edit skill"),   S::item},
    KindInfo{K::KovSkills,      "kov-skills-",       QT_TRANSLATE_NOOP("kov::InspectorPanel", "Skills"),             nullptr,                                                  S::kov},
    KindInfo{K::KovMemory,      "kov-memory-",       QT_TRANSLATE_NOOP("kov::InspectorPanel", "Memory"),             nullptr,                                                  S::kov},
    KindInfo{K::Task,           "task-",             QT_TRANSLATE_NOOP("kov::InspectorPanel", "Task"),               nullptr,                                                  S::kov},
    KindInfo{K::TaskTree,       "task-tree-",        QT_TRANSLATE_NOOP("kov::InspectorPanel", "Task tree"),          nullptr,                                                  S::kov},
    KindInfo{K::Connections,    "connections",       QT_TRANSLATE_NOOP("kov::InspectorPanel", "Connections"),        nullptr,                                                  S::account},
    KindInfo{K::McpConnections, "mcp-connections",   QT_TRANSLATE_NOOP("kov::InspectorPanel", "Connections"),        nullptr,                                                  S::account},
    KindInfo{K::KovConnections, "kov-connections-",  QT_TRANSLATE_NOOP("kov::InspectorPanel", "Connected apps"),     nullptr,                                                  S::kov},
    KindInfo{K::KovDelegation,  "kov-delegation-",   QT_TRANSLATE_NOOP("kov::InspectorPanel", "Can ask other Kovs"), nullptr,                                                  S::kov},
    KindInfo{K::GroupSettings,  "group-settings-",   QT_TRANSLATE_NOOP("kov::InspectorPanel", "Group settings"),     nullptr,                                                  S::kov},
    KindInfo{K::Activity,       "activity",          QT_TRANSLATE_NOOP("kov::InspectorPanel", "Activity"),           nullptr,                                                  S::account},
    KindInfo{K::ActivityDetail, "activity-detail-",  QT_TRANSLATE_NOOP("kov::InspectorPanel", "Activity"),           nullptr,                                                  S::item},
    KindInfo{K::Files,          "files",             QT_TRANSLATE_NOOP("kov::InspectorPanel", "Files"),              nullptr,                                                  S::account},
    KindInfo{K::FileDetail,     "file-",             "",                                                             nullptr,                                                  S::item},
    KindInfo{K::FilePreview,    "file-preview-",     "",                                                             nullptr,                                                  S::item},
    KindInfo{K::KovFiles,       "kov-files-",        "",                                                             nullptr,                                                  S::kov},
    KindInfo{K::Usage,          "usage",             QT_TRANSLATE_NOOP("kov::InspectorPanel", "Usage"),              nullptr,                                                  S::account},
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

InspectorPanel::InspectorPanel(Kind kind, QString key, QString kovId, QString name, std::shared_ptr<QObject> model,
                               bool isEdit)
    : m_kind(kind)
    , m_key(std::move(key))
    , m_kovId(std::move(kovId))
    , m_name(std::move(name))
    , m_model(keptByCpp(std::move(model)))
    , m_isEdit(isEdit)
{}

InspectorPanel InspectorPanel::editKov(const QString &requestId, const std::optional<Kov> &kov,
                                       std::shared_ptr<QObject> editor)
{
    return InspectorPanel(Kind::EditKov, requestId, kov ? kov->id : QString(), {}, std::move(editor), kov.has_value());
}

InspectorPanel InspectorPanel::routines(const Kov &kov, std::shared_ptr<QObject> model)
{
    InspectorPanel panel(Kind::Routines, kov.id, kov.id, {}, std::move(model));
    panel.m_kov = kov;
    return panel;
}

InspectorPanel InspectorPanel::routineDetail(const QString &kovId, const QString &routineId, const QString &routineName,
                                             std::shared_ptr<QObject> detail)
{
    return InspectorPanel(Kind::RoutineDetail, routineId, kovId, routineName, std::move(detail));
}

InspectorPanel InspectorPanel::routineForm(const QString &kovId, const QString &requestId, bool isEdit,
                                           std::shared_ptr<QObject> form)
{
    return InspectorPanel(Kind::RoutineForm, requestId, kovId, {}, std::move(form), isEdit);
}

InspectorPanel InspectorPanel::context(const QString &kovId, const QString &requestId, std::shared_ptr<QObject> model)
{
    return InspectorPanel(Kind::Context, requestId, kovId, {}, std::move(model));
}

InspectorPanel InspectorPanel::skillDetail(const QString &skillId, const QString &skillName,
                                           std::shared_ptr<QObject> detail)
{
    return InspectorPanel(Kind::SkillDetail, skillId, {}, skillName, std::move(detail));
}

InspectorPanel InspectorPanel::skillEditor(const QString &requestId, bool isEdit, std::shared_ptr<QObject> editor)
{
    return InspectorPanel(Kind::SkillEditor, requestId, {}, {}, std::move(editor), isEdit);
}

InspectorPanel InspectorPanel::kovSkills(const Kov &kov, std::shared_ptr<QObject> model)
{
    return InspectorPanel(Kind::KovSkills, kov.id, kov.id, {}, std::move(model));
}

InspectorPanel InspectorPanel::kovMemory(const Kov &kov, std::shared_ptr<QObject> model)
{
    return InspectorPanel(Kind::KovMemory, kov.id, kov.id, {}, std::move(model));
}

InspectorPanel InspectorPanel::task(const QString &kovId, const QString &taskId)
{
    return InspectorPanel(Kind::Task, taskId, kovId);
}

InspectorPanel InspectorPanel::taskTree(const QString &kovId, const QString &rootRunId)
{
    return InspectorPanel(Kind::TaskTree, rootRunId, kovId);
}

InspectorPanel InspectorPanel::kovConnections(const Kov &kov)
{
    InspectorPanel panel(Kind::KovConnections, kov.id, kov.id);
    panel.m_kov = kov;
    return panel;
}

InspectorPanel InspectorPanel::kovDelegation(const Kov &kov)
{
    InspectorPanel panel(Kind::KovDelegation, kov.id, kov.id);
    panel.m_kov = kov;
    return panel;
}

InspectorPanel InspectorPanel::groupSettings(const QString &groupId, const QString &requestId,
                                             std::shared_ptr<QObject> editor)
{
    return InspectorPanel(Kind::GroupSettings, requestId, groupId, {}, std::move(editor));
}

InspectorPanel InspectorPanel::activityDetail(const QString &boxId, std::shared_ptr<QObject> detail)
{
    return InspectorPanel(Kind::ActivityDetail, boxId, {}, {}, std::move(detail));
}

// File names from the service are shown without control or direction marks, as everywhere.
InspectorPanel InspectorPanel::fileDetail(const File &file)
{
    InspectorPanel panel(Kind::FileDetail, file.id, {}, FileSafety::displayName(file.originalName));
    panel.m_file = file;
    return panel;
}

InspectorPanel InspectorPanel::filePreview(const FilePreviewRequest &request)
{
    InspectorPanel panel(Kind::FilePreview, request.id.toString(QUuid::WithoutBraces).toUpper(), {},
                         FileSafety::displayName(request.name));
    panel.m_previewRequest = request;
    return panel;
}

InspectorPanel InspectorPanel::kovFiles(const Kov &kov)
{
    InspectorPanel panel(Kind::KovFiles, kov.id, kov.id,
                         QCoreApplication::translate("kov::InspectorPanel", "Files for ") + kov.name);
    panel.m_kov = kov;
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
    return InspectorPanel(kind);
}

QString InspectorPanel::id() const
{
    const KindInfo *row = info(m_kind);
    return row ? QString::fromLatin1(row->idPrefix) + m_key : QString();
}

QString InspectorPanel::title() const
{
    const KindInfo *row = info(m_kind);
    if (!row)
        return {};
    if (!*row->title)
        return m_name;
    const char *text = m_isEdit && row->editTitle ? row->editTitle : row->title;
    return QCoreApplication::translate("kov::InspectorPanel", text);
}

} // namespace kov

#include "moc_inspectorpanel.cpp"
