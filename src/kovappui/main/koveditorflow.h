#pragma once

// The Kov editor's flows in the signed-in window: a new Kov's draft and an existing Kov's edits in the side
// panel, the Kov's settings panels above the editor, leaving panels with unsaved edits, and the Kov or group
// action (archive, delete) waiting for confirmation.

#include "core/async.h"
#include "core/taskscope.h"
#include "records/account.h"
#include "records/group.h"
#include "shell/mainwindowpresentation.h"
#include "shell/panelrouter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class AccountSession;
class GroupEditorModel;
class GroupsModel;
class KovEditorModel;
class KovListModel;
class SidebarModel;

class KovEditorFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the window's model.")
    Q_MOC_INCLUDE("app/koveditormodel.h")
    // Leaving a panel would throw away unsaved edits of a Kov: the window asks first.
    Q_PROPERTY(bool confirmsDiscard READ confirmsDiscard NOTIFY discardChanged FINAL)

    // The Kov action waiting for confirmation.
    Q_PROPERTY(bool hasPendingAction READ hasPendingAction NOTIFY pendingActionChanged FINAL)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY pendingActionChanged FINAL)
    Q_PROPERTY(QString actionMessage READ actionMessage NOTIFY pendingActionChanged FINAL)
    Q_PROPERTY(QString actionConfirm READ actionConfirm NOTIFY pendingActionChanged FINAL)
    Q_PROPERTY(bool actionIsDestructive READ actionIsDestructive NOTIFY pendingActionChanged FINAL)

public:
    // `panels` and `sidebar` (neither owned) must outlive this.
    KovEditorFlow(PanelRouter *panels, SidebarModel *sidebar, QObject *parent = nullptr);
    ~KovEditorFlow() override;

    // Not owned; null while signed out.
    void setSession(AccountSession *session);

    // The create menu's "New Kov": starts the draft (or takes the open one), selects its row and opens its
    // form. Nothing when no Kov may be made now.
    Q_INVOKABLE void startNewKov();
    // Opens the editor of the Kov as the only panel, selecting the Kov.
    Q_INVOKABLE void editKov(const QString &kovId);
    // Opens one of the selected Kov's settings panels above the editor, so Back returns to it; a kind
    // without a screen opens nothing.
    Q_INVOKABLE void openKovPanel(kov::InspectorPanel::Kind kind);
    // The editor panel's Save: a new Kov joins the list and is selected; an edited one is updated there.
    Q_INVOKABLE void saveEditor();
    // The editor panel's Cancel: a new Kov's draft is dropped.
    Q_INVOKABLE void cancelEditor();
    // The editor panel's Close: every panel closes; a new Kov with nothing typed goes, one with content
    // stays as the draft row.
    Q_INVOKABLE void closeEditor();
    // Back: the shown panel goes, and the one beneath shows again; an edited Kov's unsaved
    // changes are asked about first.
    Q_INVOKABLE void leaveTopPanel();
    // Close and Escape: every panel goes; unsaved changes of a Kov, shown or beneath, are asked about first.
    Q_INVOKABLE void closePanels();
    // The answers to that question: the changes go with the panels, or the panels stay as they are.
    Q_INVOKABLE void confirmDiscard();
    Q_INVOKABLE void keepEditing();
    bool confirmsDiscard() const { return m_discard.has_value(); }
    // The editor shown in the panel; null when the panel shows another kind.
    Q_INVOKABLE kov::KovEditorModel *currentEditor() const;

    // A group's Archive and Delete Permanently ask first, through the same confirmation as a Kov's. One
    // asked from a panel closes every panel once it has finished; the group's screen closes when the group
    // has left the list.
    Q_INVOKABLE void requestGroupArchive(const QString &groupId, bool fromPanel);
    Q_INVOKABLE void requestGroupDelete(const QString &groupId, bool fromPanel);
    // The group settings panel's Save: the panel closes once saved. Restore needs no confirmation.
    Q_INVOKABLE void saveGroupSettings();
    Q_INVOKABLE void restoreGroup(const QString &groupId);

    Q_INVOKABLE void requestArchive(const QString &kovId);
    Q_INVOKABLE void requestDelete(const QString &kovId);
    Q_INVOKABLE void confirmAction();
    Q_INVOKABLE void dismissAction();
    Q_INVOKABLE void restore(const QString &kovId);
    bool hasPendingAction() const { return m_pendingAction.has_value(); }
    QString actionTitle() const;
    QString actionMessage() const;
    QString actionConfirm() const;
    bool actionIsDestructive() const;

Q_SIGNALS:
    void discardChanged();
    void pendingActionChanged();
    // A new Kov was saved and its conversation is the one shown: the user goes on in its composer.
    void createdKovOpened();

private:
    struct PendingAction
    {
        MainWindowPresentation::KovAction action;
        Kov kov;
        bool replyRunning = false;
        // A group's action instead of a Kov's: the group as it was when asked.
        std::optional<KovGroup> group;
        bool fromPanel = false;
    };

    // What a confirmed discard leaves: the shown panel, or all of them.
    enum class Leaving { top, all };

    KovListModel *list() const;
    GroupsModel *groupsModel() const;
    void openDraftForm();
    void dropTopPanel();
    void setDiscard(std::optional<Leaving> leaving);
    void setPendingAction(std::optional<PendingAction> action);
    QCoro::Task<> doSave(QPointer<KovEditorModel> editor, CancelToken cancel);
    QCoro::Task<> doSaveGroupSettings(QPointer<GroupEditorModel> editor, CancelToken cancel);
    QCoro::Task<> doAction(PendingAction action, CancelToken cancel);

    PanelRouter *m_panels;   // not owned: outlives this
    SidebarModel *m_sidebar; // not owned: outlives this
    QPointer<AccountSession> m_session;
    std::optional<PendingAction> m_pendingAction;
    std::optional<Leaving> m_discard;

    // Last: destroyed first, so no task outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
