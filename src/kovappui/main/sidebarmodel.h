#pragma once

// The sidebar of the signed-in window: its rows (the draft's, the Kovs', the new group's and the groups'),
// the selected row, the new group's flow, and the waiting approvals counted by Kov. It only shows the
// account: the session loads it.

#include "core/taskscope.h"
#include "main/concatenatedrows.h"
#include "records/account.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class AccountSession;
class ApprovalsModel;
class GroupEditorModel;
class GroupRowsModel;
class GroupsModel;
class KovListModel;
class KovRowsModel;
class PanelRouter;

class SidebarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the window's model.")
    Q_MOC_INCLUDE("groups/groupeditormodel.h")
    Q_MOC_INCLUDE("groups/grouprowsmodel.h")
    // The Kov rows: the draft's row while there is a draft, the active Kovs, then the archived ones while
    // they are shown. Roles as the Kov list's rows, and pendingApprovals: how many approvals wait for the Kov.
    Q_PROPERTY(QObject *rows READ rowsObject CONSTANT FINAL)
    Q_PROPERTY(bool showsArchived READ showsArchived WRITE setShowsArchived NOTIFY showsArchivedChanged FINAL)
    Q_PROPERTY(int archivedCount READ archivedCount NOTIFY kovsChanged FINAL)
    // The row of the first archived Kov, which carries the "Archived" heading; -1 while none shows.
    Q_PROPERTY(int archivedHeadingRow READ archivedHeadingRow NOTIFY archivedHeadingRowChanged FINAL)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY kovsChanged FINAL)
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY kovsChanged FINAL)
    // The row id of the draft.
    Q_PROPERTY(QString draftId READ draftId CONSTANT FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY kovsChanged FINAL)
    Q_PROPERTY(int activeGroupCount READ activeGroupCount NOTIFY kovsChanged FINAL)
    // The group rows under the Kovs: the active groups, then the archived ones while shown.
    Q_PROPERTY(kov::GroupRowsModel *groupRows READ groupRows CONSTANT FINAL)
    Q_PROPERTY(int archivedGroupCount READ archivedGroupCount NOTIFY kovsChanged FINAL)
    // The unsaved new group's editor; null while there is none. Its row id is groupDraftId.
    Q_PROPERTY(kov::GroupEditorModel *groupDraft READ groupDraft NOTIFY kovsChanged FINAL)
    Q_PROPERTY(QString groupDraftId READ groupDraftId CONSTANT FINAL)
    Q_PROPERTY(bool selectedIsGroup READ selectedIsGroup NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool selectedIsGroupDraft READ selectedIsGroupDraft NOTIFY selectionChanged FINAL)
    // Cancelling a new group that has content asks first.
    Q_PROPERTY(bool confirmsGroupDiscard READ confirmsGroupDiscard NOTIFY groupDiscardChanged FINAL)

    // The selected row's Kov id (the draft's id for the draft); empty while nothing is selected.
    Q_PROPERTY(QString selectedKovId READ selectedKovId WRITE select NOTIFY selectionChanged FINAL)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged FINAL)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool selectedIsDraft READ selectedIsDraft NOTIFY selectionChanged FINAL)
    Q_PROPERTY(bool selectedIsArchived READ selectedIsArchived NOTIFY selectionChanged FINAL)

    // The list's state under its rows: the sentence of a failed load or Kov action, else that the Kovs
    // shown are the saved ones while offline; empty while all is well. Dismissing it clears the error.
    Q_PROPERTY(QString listNotice READ listNotice NOTIFY listStateChanged FINAL)
    Q_PROPERTY(bool listNoticeIsError READ listNoticeIsError NOTIFY listStateChanged FINAL)
    // What an empty list says: loading until the first load ends, then that there are none.
    Q_PROPERTY(QString emptyListText READ emptyListText NOTIFY listStateChanged FINAL)
    // What the main area says while nothing is selected.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY kovsChanged FINAL)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY kovsChanged FINAL)

public:
    // `panels` (not owned) follows the selected Kov, and closing it drops the draft's selection.
    explicit SidebarModel(PanelRouter *panels, QObject *parent = nullptr);
    ~SidebarModel() override;

    // Not owned; null while signed out.
    void setSession(AccountSession *session);

    QAbstractItemModel *rows() const { return m_rows; }
    QObject *rowsObject() const { return m_rows; }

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

    QString listNotice() const;
    bool listNoticeIsError() const;
    QString emptyListText() const;
    QString emptyTitle() const;
    QString emptyMessage() const;
    Q_INVOKABLE void dismissListNotice();

    QString selectedKovId() const { return m_selectedKovId; }
    // Selects a row by its Kov id; the draft's id asks for the draft's form (draftFormRequested). An id the
    // list does not have selects nothing.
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

    // Shows the draft's row at once when the list has just started a draft.
    void updateDraftRow();

    // The create menu's "New group": starts the draft (or takes the open one) and selects its row.
    Q_INVOKABLE void startNewGroup();
    // The new group's Cancel: one with content asks first (confirmGroupDiscard, keepGroupDraft).
    Q_INVOKABLE void cancelNewGroup();
    Q_INVOKABLE void confirmGroupDiscard();
    Q_INVOKABLE void keepGroupDraft();
    // Create group: the saved group joins the list and is selected.
    Q_INVOKABLE void saveNewGroup();

Q_SIGNALS:
    void showsArchivedChanged();
    void archivedHeadingRowChanged();
    void kovsChanged();
    void selectionChanged();
    void selectedRowChanged();
    void listStateChanged();
    void groupDiscardChanged();
    // The draft's row was selected: its form should show.
    void draftFormRequested();
    // A new group was saved and its conversation selected: its composer takes the keys.
    void createdGroupOpened();

private:
    KovListModel *list() const;
    GroupsModel *groupsModel() const;
    ApprovalsModel *approvals() const;
    void listChanged();
    void updatePendingApprovals();
    void updateGroupRows();
    void openStarter();
    void setConfirmsGroupDiscard(bool confirms);
    QCoro::Task<> doSaveGroup(QPointer<GroupEditorModel> editor, CancelToken cancel);

    PanelRouter *m_panels; // not owned: outlives this
    QPointer<AccountSession> m_session;
    QPointer<KovListModel> m_list;
    KovRowsModel *m_draftRows;   // a child
    ConcatenatedRows *m_rows;    // a child
    GroupRowsModel *m_groupRows; // a child
    QList<QMetaObject::Connection> m_listConnections;
    bool m_confirmsGroupDiscard = false;
    bool m_showsArchived = false;
    QString m_selectedKovId;
    int m_lastSelectedRow = -1;

    // Last: destroyed first, so no task outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
