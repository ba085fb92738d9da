#pragma once

// A side panel of the main window: a value of its kind with an id (which tells two panels apart), the title
// of its header and what it carries: the id of the Kov it belongs to, and for some kinds the model its screen
// shows.
//
// Adding a kind: one enumerator in Kind, one row in the kinds table (inspectorpanel.cpp), which names the kind's
// view file, and that file under main/panels/. Every panel is made by make().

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
    Q_PROPERTY(kov::InspectorPanel::Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QString id READ id CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString kovId READ kovId CONSTANT FINAL)
    Q_PROPERTY(QObject *model READ model CONSTANT FINAL)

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

    // What a panel is made with: every field is empty unless given, and a kind takes the ones it needs. A Kov, a file
    // or a preview request stands for its own id as the key (and a Kov for kovId too); a file's or a preview's name,
    // shown without control or direction marks, and a Kov's name title the kinds titled by their content.
    struct Payload
    {
        QString key = {};   // what tells two panels of the kind apart: a request id, the routine's or skill's id, …
        QString kovId = {}; // the Kov (or group) the panel belongs to
        QString name = {};  // the title of a kind titled by its content (a routine, a skill)
        std::shared_ptr<QObject> model = {}; // the model the panel's screen shows, which the panel keeps alive
        bool isEdit = false;                 // an editor of something that exists, not of a new one
        std::optional<Kov> kov = {};
        std::optional<File> file = {};
        std::optional<FilePreviewRequest> previewRequest = {};
    };

    InspectorPanel() = default; // the settings panel

    // The panel of `kind` with what it carries; the kind's row in the kinds table gives its id and title.
    static InspectorPanel make(Kind kind, Payload payload);
    static InspectorPanel make(Kind kind) { return make(kind, Payload{}); }

    // Whether panels of the kind belong to the selected Kov (or group) and close when the selection changes.
    static bool isKovScoped(Kind kind);
    // The panel of an account kind (Settings, Skills, Files, …: no payload); nothing for another kind.
    static std::optional<InspectorPanel> accountPanel(Kind kind);
    // The file of the kind's view, relative to the Kovs module ("panels/SettingsPanel.qml"); empty for None.
    static QString view(Kind kind);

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
    explicit InspectorPanel(Kind kind)
        : m_kind(kind)
    {}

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
