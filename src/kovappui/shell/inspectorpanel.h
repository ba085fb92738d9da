#pragma once

// A side panel of the main window: a value of its kind with an id (which tells two panels apart), the title
// of its header and what it carries: the id of the Kov it belongs to, and for some kinds the model its screen
// shows.
//
// Adding a kind: one enumerator in Kind, one row in the kind table (inspectorpanel.cpp), one factory here, and
// for a kind with a screen one choice of its view in the window's panel host (MainView.qml).

#include "filepreviewrequest.h"
#include "records/account.h"
#include "records/files.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kov {

class InspectorPanel
{
    Q_GADGET
    Q_PROPERTY(kov::InspectorPanel::Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString kovId READ kovId CONSTANT)
    Q_PROPERTY(QObject *model READ model CONSTANT)

public:
    // Upper case: the panel host names the kinds in QML, which reads no lower-case enumerator.
    enum class Kind {
        None,           // no panel: what the router says while none is open, never a panel's own kind
        Settings,       // the account settings; no payload
        EditKov,        // a Kov's editor (create or edit); the editor model
        Routines,       // a Kov's routines
        RoutineDetail,  // one routine
        RoutineForm,    // a routine's form; the form model
        Context,        // "Why this reply?" for one run; the run context model
        Skills,         // the account's skill library; no payload
        SkillDetail,    // one skill
        SkillEditor,    // a skill's editor; the editor model
        KovSkills,      // a Kov's skills
        KovMemory,      // a Kov's memory
        Task,           // one delegated task
        TaskTree,       // the task tree of one root run
        Connections,    // the account's connected apps; no payload
        McpConnections, // the account's MCP servers; no payload
        KovConnections, // a Kov's connected apps
        KovDelegation,  // a Kov's delegation settings
        GroupSettings,  // a group's settings; the group editor model
        Activity,       // the activity list; no payload
        ActivityDetail, // one activity item
        Files,          // the account's files; no payload
        FileDetail,     // one file's details; the File
        FilePreview,    // one file's preview; a FilePreviewRequest
        KovFiles,       // the files a Kov may read; the Kov
        Usage,          // the month's usage; no payload
    };
    Q_ENUM(Kind)

    InspectorPanel() = default; // the settings panel

    static InspectorPanel settings() { return InspectorPanel(Kind::Settings); }
    // `requestId` is fresh for every opening; `editor` is a KovEditorModel, which the panel keeps alive.
    // `kov` is the Kov being edited; nothing for a new one.
    static InspectorPanel editKov(const QString &requestId, const std::optional<Kov> &kov,
                                  std::shared_ptr<QObject> editor);
    // `model` is the Kov's routine list, which the app keeps for the account.
    static InspectorPanel routines(const Kov &kov, std::shared_ptr<QObject> model = {});
    // `detail` is the routine's RoutineDetailModel (RoutineDetailScreen::open makes the panel with it).
    static InspectorPanel routineDetail(const QString &kovId, const QString &routineId, const QString &routineName,
                                        std::shared_ptr<QObject> detail = {});
    static InspectorPanel routineForm(const QString &kovId, const QString &requestId, bool isEdit,
                                      std::shared_ptr<QObject> form);
    static InspectorPanel context(const QString &kovId, const QString &requestId, std::shared_ptr<QObject> model);
    static InspectorPanel skills() { return InspectorPanel(Kind::Skills); }
    static InspectorPanel skillDetail(const QString &skillId, const QString &skillName,
                                      std::shared_ptr<QObject> detail = {});
    static InspectorPanel skillEditor(const QString &requestId, bool isEdit, std::shared_ptr<QObject> editor);
    static InspectorPanel kovSkills(const Kov &kov, std::shared_ptr<QObject> model = {});
    static InspectorPanel kovMemory(const Kov &kov, std::shared_ptr<QObject> model = {});
    static InspectorPanel task(const QString &kovId, const QString &taskId);
    static InspectorPanel taskTree(const QString &kovId, const QString &rootRunId);
    static InspectorPanel connections() { return InspectorPanel(Kind::Connections); }
    static InspectorPanel mcpConnections() { return InspectorPanel(Kind::McpConnections); }
    static InspectorPanel kovConnections(const Kov &kov);
    static InspectorPanel kovDelegation(const Kov &kov);
    static InspectorPanel groupSettings(const QString &groupId, const QString &requestId,
                                        std::shared_ptr<QObject> editor);
    static InspectorPanel activity() { return InspectorPanel(Kind::Activity); }
    // `boxId` is fresh for every opening; `detail` is the ActivityDetailScreen of the item's target.
    static InspectorPanel activityDetail(const QString &boxId, std::shared_ptr<QObject> detail = {});
    static InspectorPanel files() { return InspectorPanel(Kind::Files); }
    static InspectorPanel fileDetail(const File &file);
    static InspectorPanel filePreview(const FilePreviewRequest &request);
    static InspectorPanel kovFiles(const Kov &kov);
    static InspectorPanel usage() { return InspectorPanel(Kind::Usage); }

    // Whether panels of the kind belong to the selected Kov (or group) and close when the selection changes.
    static bool isKovScoped(Kind kind);
    // The panel of an account kind (Settings, Skills, Files, …: no payload); nothing for another kind.
    static std::optional<InspectorPanel> accountPanel(Kind kind);

    Kind kind() const { return m_kind; }
    QString id() const;
    QString title() const;
    // The Kov (or group) the panel belongs to; empty for a panel of the account.
    QString kovId() const { return m_kovId; }
    // The model the panel's screen shows, for the kinds that carry one; else null.
    QObject *model() const { return m_model.get(); }
    bool isKovScoped() const { return isKovScoped(m_kind); }
    // The record a file panel carries; nothing for another kind.
    std::optional<File> file() const { return m_file; }
    std::optional<FilePreviewRequest> previewRequest() const { return m_previewRequest; }
    std::optional<Kov> kov() const { return m_kov; }
    // What the panel is of: the task's id of a task panel, the root run's id of a task tree.
    QString key() const { return m_key; }

    // The same panel under another name: a kind titled by its content (a routine) takes it as its title.
    InspectorPanel renamed(const QString &name) const
    {
        InspectorPanel copy = *this;
        copy.m_name = name;
        return copy;
    }

    // Two panels are the same panel when kind and id agree.
    friend bool operator==(const InspectorPanel &a, const InspectorPanel &b)
    {
        return a.m_kind == b.m_kind && a.id() == b.id();
    }

private:
    explicit InspectorPanel(Kind kind, QString key = {}, QString kovId = {}, QString name = {},
                            std::shared_ptr<QObject> model = {}, bool isEdit = false);

    Kind m_kind = Kind::Settings;
    QString m_key; // what follows the kind's id prefix
    QString m_kovId;
    QString m_name; // the title of the kinds titled by their content
    std::shared_ptr<QObject> m_model;
    bool m_isEdit = false; // an editor of something that exists, not of a new one
    std::optional<File> m_file;
    std::optional<FilePreviewRequest> m_previewRequest;
    std::optional<Kov> m_kov;
};

// The kinds, for QML: `InspectorPanel.Settings`.
namespace InspectorPanelForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(kov::InspectorPanel)
QML_NAMED_ELEMENT(InspectorPanel)
} // namespace InspectorPanelForeign

} // namespace kov
