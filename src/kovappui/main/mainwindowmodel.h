#pragma once

// The state of the signed-in window over the account's session: the sidebar's rows and the selected Kov, the side
// panels, the Kov editor's create and edit flows, the Kov action waiting for confirmation, the account
// menu's actions, and the badge count in the window title and on the launcher.

#include "core/async.h"
#include "core/taskscope.h"
#include "records/account.h"
#include "records/group.h"
#include "shell/mainwindowpresentation.h"
#include "shell/panelrouter.h"

#include <QConcatenateTablesProxyModel>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace kov {

class AccountSession;
class ActivityModel;
class ApprovalsModel;
class AuthModel;
class GroupEditorModel;
class GroupRowsModel;
class KovEditorModel;
class KovListModel;
class KovRowsModel;
class GroupsModel;
class LauncherEntry;
class OpenedActivityLink;

class MainWindowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("account/authmodel.h")
    Q_MOC_INCLUDE("app/accountsession.h")
    Q_MOC_INCLUDE("schedule/openedactivitylink.h")
    Q_MOC_INCLUDE("groups/groupeditormodel.h")
    Q_MOC_INCLUDE("groups/grouprowsmodel.h")
    // The signed-in account's session; null while signed out.
    Q_PROPERTY(kov::AccountSession *session READ session WRITE setSession NOTIFY sessionChanged)
    // The session state, for the account footer's name and the account menu's actions.
    Q_PROPERTY(kov::AuthModel *auth READ auth WRITE setAuth NOTIFY authChanged)
    // An opened activity link asks for the Activity panel through it.
    Q_PROPERTY(kov::OpenedActivityLink *activityLink READ activityLink WRITE setActivityLink NOTIFY activityLinkChanged)
    Q_PROPERTY(kov::PanelRouter *panels READ panels CONSTANT)
    // The sidebar's rows: the draft's row while there is a draft, the active Kovs, then the archived ones
    // while they are shown. Roles as the Kov list's rows.
    Q_PROPERTY(QObject *sidebarRows READ sidebarRowsObject CONSTANT)
    Q_PROPERTY(bool showsArchived READ showsArchived WRITE setShowsArchived NOTIFY showsArchivedChanged)
    Q_PROPERTY(int archivedCount READ archivedCount NOTIFY kovsChanged)
    // The row of the first archived Kov, which carries the "Archived" heading; -1 while none shows.
    Q_PROPERTY(int archivedHeadingRow READ archivedHeadingRow NOTIFY archivedHeadingRowChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY kovsChanged)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY kovsChanged)
    // The row id of the draft.
    Q_PROPERTY(QString draftId READ draftId CONSTANT)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY kovsChanged)
    Q_PROPERTY(int activeGroupCount READ activeGroupCount NOTIFY kovsChanged)
    // The sidebar's group rows under the Kovs: the active groups, then the archived ones while shown.
    Q_PROPERTY(kov::GroupRowsModel *groupRows READ groupRows CONSTANT)
    Q_PROPERTY(int archivedGroupCount READ archivedGroupCount NOTIFY kovsChanged)
    // The unsaved new group's editor; null while there is none. Its row id is groupDraftId.
    Q_PROPERTY(kov::GroupEditorModel *groupDraft READ groupDraft NOTIFY kovsChanged)
    Q_PROPERTY(QString groupDraftId READ groupDraftId CONSTANT)
    Q_PROPERTY(bool selectedIsGroup READ selectedIsGroup NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedIsGroupDraft READ selectedIsGroupDraft NOTIFY selectionChanged)
    // Cancelling a new group that has content asks first.
    Q_PROPERTY(bool confirmsGroupDiscard READ confirmsGroupDiscard NOTIFY groupDiscardChanged)
    // The account footer's name for the account.
    Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY accountLabelChanged)
    // The account footer's badge: unread activity.
    Q_PROPERTY(int accountBadgeCount READ accountBadgeCount NOTIFY badgeCountChanged)

    // The selected row's Kov id (the draft's id for the draft); empty while nothing is selected.
    Q_PROPERTY(QString selectedKovId READ selectedKovId WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedIsDraft READ selectedIsDraft NOTIFY selectionChanged)
    Q_PROPERTY(bool selectedIsArchived READ selectedIsArchived NOTIFY selectionChanged)

    Q_PROPERTY(int badgeCount READ badgeCount NOTIFY badgeCountChanged)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY badgeCountChanged)
    // Bumped whenever the waiting approvals change, so that rows read pendingApprovals() again.
    Q_PROPERTY(int approvalsRevision READ approvalsRevision NOTIFY approvalsRevisionChanged)

    // The Kov action waiting for confirmation.
    Q_PROPERTY(bool hasPendingAction READ hasPendingAction NOTIFY pendingActionChanged)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY pendingActionChanged)
    Q_PROPERTY(QString actionMessage READ actionMessage NOTIFY pendingActionChanged)
    Q_PROPERTY(QString actionConfirm READ actionConfirm NOTIFY pendingActionChanged)
    Q_PROPERTY(bool actionIsDestructive READ actionIsDestructive NOTIFY pendingActionChanged)

    // The list's state under its rows: the sentence of a failed load or Kov action, else that the Kovs
    // shown are the saved ones while offline; empty while all is well. Dismissing it clears the error.
    Q_PROPERTY(QString listNotice READ listNotice NOTIFY listStateChanged)
    Q_PROPERTY(bool listNoticeIsError READ listNoticeIsError NOTIFY listStateChanged)
    // What an empty list says: loading until the first load ends, then that there are none.
    Q_PROPERTY(QString emptyListText READ emptyListText NOTIFY listStateChanged)
    // What the main area says while nothing is selected.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY kovsChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY kovsChanged)

    // Leaving a panel would throw away unsaved edits of a Kov: the window asks first.
    Q_PROPERTY(bool confirmsDiscard READ confirmsDiscard NOTIFY discardChanged)

    Q_PROPERTY(bool confirmsAccountDeletion READ confirmsAccountDeletion NOTIFY accountDeletionChanged)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY accountDeletionChanged)
    // Whether the account menu offers Activity: only once its panel is part of the window.

public:
    // The pending approvals are asked again this often while the window shows the account.
    static constexpr std::chrono::seconds approvalsReload{30};

    explicit MainWindowModel(QObject *parent = nullptr);
    ~MainWindowModel() override;

    // The pause between two loads of the pending approvals; tests give a fake clock's.
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }

    // None owned.
    AccountSession *session() const;
    void setSession(AccountSession *session);
    AuthModel *auth() const;
    void setAuth(AuthModel *auth);
    OpenedActivityLink *activityLink() const;
    void setActivityLink(OpenedActivityLink *link);
    PanelRouter *panels() const { return m_panels; }
    QAbstractItemModel *sidebarRows() const { return m_rows; }
    QObject *sidebarRowsObject() const { return m_rows; }
    // The launcher's count goes through `entry` (taken over) instead of the session bus.
    void setLauncherEntry(LauncherEntry *entry);

    bool showsArchived() const { return m_showsArchived; }
    void setShowsArchived(bool shows);
    int archivedCount() const;
    int archivedHeadingRow() const;
    int activeCount() const;
    bool hasDraft() const;
    static QString draftId();
    bool canCreate() const;
    int activeGroupCount() const;
    GroupRowsModel *groupRows() const { return m_groupRows; }
    int archivedGroupCount() const;
    GroupEditorModel *groupDraft() const;
    static QString groupDraftId();
    bool selectedIsGroup() const;
    bool selectedIsGroupDraft() const { return m_selectedKovId == groupDraftId() && groupDraft(); }
    bool confirmsGroupDiscard() const { return m_confirmsGroupDiscard; }
    int accountBadgeCount() const;
    QString accountLabel() const;

    QString listNotice() const;
    bool listNoticeIsError() const;
    QString emptyListText() const;
    QString emptyTitle() const;
    QString emptyMessage() const;
    Q_INVOKABLE void dismissListNotice();

    QString selectedKovId() const { return m_selectedKovId; }
    // Selects a row by its Kov id; the draft's id reopens the draft's form. An id the list does not have
    // selects nothing.
    void select(const QString &kovId);
    int selectedRow() const;
    QString selectedName() const;
    bool selectedIsDraft() const;
    bool selectedIsArchived() const;
    std::optional<Kov> selectedKov() const;
    // Moves the selection by `step` rows, staying inside the list (the Kovs, then the groups under them);
    // selects the first row when nothing is.
    Q_INVOKABLE void moveSelection(int step);
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void clearSelection() { select({}); }

    int badgeCount() const { return m_badgeCount; }
    QString windowTitle() const { return MainWindowPresentation::windowTitle(m_badgeCount); }
    int approvalsRevision() const { return m_approvalsRevision; }
    Q_INVOKABLE int pendingApprovals(const QString &kovId) const { return m_pendingByKov.value(kovId); }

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
    // Escape and Back: the shown panel goes, and the one beneath shows again; an edited Kov's unsaved
    // changes are asked about first.
    Q_INVOKABLE void leaveTopPanel();
    // Close: every panel goes; unsaved changes of a Kov, shown or beneath, are asked about first.
    Q_INVOKABLE void closePanels();
    // The answers to that question: the changes go with the panels, or the panels stay as they are.
    Q_INVOKABLE void confirmDiscard();
    Q_INVOKABLE void keepEditing();
    bool confirmsDiscard() const { return m_discard.has_value(); }
    // The editor shown in the panel; null when the panel shows another kind.
    Q_INVOKABLE kov::KovEditorModel *currentEditor() const;

    // The create menu's "New group": starts the draft (or takes the open one) and selects its row.
    Q_INVOKABLE void startNewGroup();
    // The new group's Cancel: one with content asks first (confirmGroupDiscard, keepGroupDraft).
    Q_INVOKABLE void cancelNewGroup();
    Q_INVOKABLE void confirmGroupDiscard();
    Q_INVOKABLE void keepGroupDraft();
    // Create group: the saved group joins the list and is selected.
    Q_INVOKABLE void saveNewGroup();
    // A group's Archive and Delete Permanently ask first, through the same confirmation as a Kov's. One
    // asked from a panel closes every panel once it has finished; the group's screen closes when the group
    // has left the list.
    Q_INVOKABLE void requestGroupArchive(const QString &groupId, bool fromPanel);
    // The group settings panel's Save: the panel closes once saved. Restore needs no confirmation.
    Q_INVOKABLE void saveGroupSettings();
    Q_INVOKABLE void restoreGroup(const QString &groupId);
    Q_INVOKABLE void requestGroupDelete(const QString &groupId, bool fromPanel);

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

    Q_INVOKABLE void signOut(bool forgetDevice);
    Q_INVOKABLE void requestAccountDeletion();
    Q_INVOKABLE void dismissAccountDeletion();
    Q_INVOKABLE void confirmAccountDeletion();
    bool confirmsAccountDeletion() const { return m_confirmsAccountDeletion; }
    bool isDeletingAccount() const { return m_isDeletingAccount; }

    // Ends every running task; used before the app model goes.
    void stop();

Q_SIGNALS:
    void sessionChanged();
    void authChanged();
    void activityLinkChanged();
    void showsArchivedChanged();
    void archivedHeadingRowChanged();
    void kovsChanged();
    void selectionChanged();
    void selectedRowChanged();
    void badgeCountChanged();
    void approvalsRevisionChanged();
    void pendingActionChanged();
    void accountDeletionChanged();
    void discardChanged();
    void listStateChanged();
    void accountLabelChanged();
    void groupDiscardChanged();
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
    ApprovalsModel *approvals() const;
    ActivityModel *activity() const;
    void dropTopPanel();
    void setDiscard(std::optional<Leaving> leaving);
    void connectList();
    // An activity link was resolved and asks for the Activity panel: it opens, and takes the link's target
    // itself.
    void showRequestedActivity();
    void listChanged();
    void updateDraftRow();
    void updateBadge();
    void updatePendingApprovals();
    void updateGroupRows();
    void setConfirmsGroupDiscard(bool confirms);
    QCoro::Task<> doSaveGroup(QPointer<GroupEditorModel> editor, CancelToken cancel);
    QCoro::Task<> doSaveGroupSettings(QPointer<GroupEditorModel> editor, CancelToken cancel);
    void openStarter();
    void openDraftForm();
    void setPendingAction(std::optional<PendingAction> action);
    void setAccountDeletion(bool confirms, bool deleting);

    // The window's first look at an account: its Kovs, the approvals that wait, its groups and its activity
    // feed; the approvals are asked again every approvalsReload while the window shows the account.
    QCoro::Task<> loadAccount(QPointer<KovListModel> list, QPointer<ApprovalsModel> approvals, CancelToken cancel);
    QCoro::Task<> doSave(QPointer<KovEditorModel> editor, CancelToken cancel);
    QCoro::Task<> doAction(PendingAction action, CancelToken cancel);
    QCoro::Task<> doDeleteAccount(CancelToken cancel);

    QPointer<AccountSession> m_session;
    QPointer<AuthModel> m_auth;
    QPointer<OpenedActivityLink> m_activityLink;
    QPointer<KovListModel> m_list;
    PanelRouter *m_panels;                // a child
    KovRowsModel *m_draftRows;            // a child
    QConcatenateTablesProxyModel *m_rows; // a child
    GroupRowsModel *m_groupRows;          // a child
    bool m_confirmsGroupDiscard = false;
    LauncherEntry *m_launcher = nullptr; // a child
    QList<QMetaObject::Connection> m_listConnections;
    bool m_showsArchived = false;
    QString m_selectedKovId;
    int m_lastSelectedRow = -1;
    int m_badgeCount = 0;
    int m_approvalsRevision = 0;
    QHash<QString, int> m_pendingByKov;
    std::optional<PendingAction> m_pendingAction;
    bool m_confirmsAccountDeletion = false;
    bool m_isDeletingAccount = false;
    std::optional<Leaving> m_discard;

    Sleep m_sleep = realSleep();

    // Last: destroyed first, so no task outlives what it touches.
    TaskScope m_tasks;
    TaskScope::Slot m_accountLoad{m_tasks};
};

} // namespace kov
