#pragma once

// The side panels of the main window: a stack of panels, the last one shown, with Back to the one beneath
// and Close for all of them. Each panel is a value of its kind with an id (which tells two panels apart),
// the title of its header and what it carries: the id of the Kov it belongs to, and for some kinds the
// model its screen shows.
//
// Adding a kind: one enumerator in Kind, one row in the kind table (panelrouter.cpp), one factory here, and
// for a kind with a screen one choice of its view in the window's panel host (MainView.qml).

#include "core/listmodel.h"
#include "records/account.h"
#include "records/files.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kov {

// What the file preview panel opens: every request has its own id, so opening a file twice gives two panels.
struct FilePreviewRequest
{
    QUuid id;
    QString fileId;
    QString name;
    QString mediaType;

    // A new id for the given file.
    static FilePreviewRequest make(QString fileId, QString name, QString mediaType);

    friend bool operator==(const FilePreviewRequest &, const FilePreviewRequest &) = default;
};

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

// The shown panel as a list of at most one row, for the window's panel host: its view is made when the
// row comes and goes with it. Another panel (another id) is a remove of the old row before the insert of
// the new one, so the old view goes before the new is made; the same panel with another title or Back is
// a change of those roles only.
struct ShownPanel
{
    InspectorPanel panel;
    bool canGoBack = false;

    friend bool operator==(const ShownPanel &a, const ShownPanel &b)
    {
        return a.panel == b.panel && a.canGoBack == b.canGoBack && a.panel.title() == b.panel.title() &&
               a.panel.model() == b.panel.model();
    }
};

class ShownPanelModel : public ListModel<ShownPanel>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("The shown panel of a panel router.")

public:
    // Not "id" and "model": QML keeps those words for its own.
    enum Role {
        KindRole = Qt::UserRole + 1, // the panel's kind (InspectorPanel.Kind), which picks its view
        PanelIdRole,                 // the panel's id
        TitleRole,                   // the title of its header
        BackRole,                    // whether a panel lies beneath (Back)
        PanelModelRole,              // the model the panel's screen shows, or null
    };
    Q_ENUM(Role)

    explicit ShownPanelModel(QObject *parent = nullptr);

    // The shown panel, or none.
    void setShown(const std::optional<ShownPanel> &shown);

protected:
    QVariant roleData(const ShownPanel &row, int role) const override;
};

class PanelRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY stackChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY stackChanged)
    // The shown panel's id and title; empty while none is open.
    Q_PROPERTY(QString currentId READ currentId NOTIFY stackChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY stackChanged)
    // Which content the panel host loads: the shown panel's kind, None while none is open.
    Q_PROPERTY(kov::InspectorPanel::Kind currentKind READ currentKind NOTIFY stackChanged)
    // The model the shown panel carries; null when it carries none.
    Q_PROPERTY(QObject *currentModel READ currentModel NOTIFY stackChanged)
    // The shown panel as a list of at most one row: what the panel host makes its view from.
    Q_PROPERTY(kov::ShownPanelModel *shown READ shown CONSTANT)
    // The selected Kov (or group) whose panels may be open; empty while nothing is selected.
    Q_PROPERTY(QString currentKovId READ currentKovId WRITE setCurrentKovId NOTIFY currentKovIdChanged)

public:
    explicit PanelRouter(QObject *parent = nullptr);

    // In opening order; the last one is shown. Setting an equal stack notifies nothing; panels of kinds
    // without a screen are left out.
    QList<InspectorPanel> stack() const { return m_stack; }
    void setStack(const QList<InspectorPanel> &stack);

    // Opens `panel` on top of the stack; a panel already on the stack is added again. A kind without a
    // screen opens nothing.
    void push(const InspectorPanel &panel);
    // Makes `panel` the only open panel, closing whatever was open.
    void show(const InspectorPanel &panel);
    // Back: removes the shown panel; nothing on an empty stack.
    Q_INVOKABLE void pop();
    // Removes the panels with that id wherever they are on the stack; nothing when there is none.
    Q_INVOKABLE void closePanel(const QString &id);
    // Close: empties the stack.
    Q_INVOKABLE void closeAll();
    // "Settings…": the account settings become the only open panel.
    Q_INVOKABLE void showSettings();
    // Opens a panel of a kind that carries no payload (Settings, Skills, Connections, …) as the only one;
    // nothing for another kind.
    Q_INVOKABLE void showAccountPanel(kov::InspectorPanel::Kind kind);
    // The panel `id`, wherever it is on the stack, titled anew when its kind is titled by its content.
    void retitle(const QString &id, const QString &name);

    std::optional<InspectorPanel> current() const;
    int depth() const { return int(m_stack.size()); }
    bool isOpen() const { return !m_stack.isEmpty(); }
    bool canGoBack() const { return m_stack.size() > 1; }
    QString currentId() const;
    QString currentTitle() const;
    InspectorPanel::Kind currentKind() const;
    QObject *currentModel() const;
    ShownPanelModel *shown() const { return m_shown; }

    QString currentKovId() const { return m_currentKovId; }
    // A change of the selection closes every panel that belongs to a Kov; the others stay.
    void setCurrentKovId(const QString &kovId);

Q_SIGNALS:
    void stackChanged();
    void currentKovIdChanged();

private:
    void stackWasChanged();

    QList<InspectorPanel> m_stack;
    QString m_currentKovId;
    ShownPanelModel *m_shown;
};

} // namespace kov
