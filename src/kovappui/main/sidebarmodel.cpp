#include "sidebarmodel.h"

#include "app/accountsession.h"
#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "groups/groupeditormodel.h"
#include "groups/grouppresentation.h"
#include "groups/grouprowsmodel.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "shell/mainwindowpresentation.h"
#include "shell/panelrouter.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The sidebar's rows in one list, with the role names of the Kov list's rows (the concatenation names none)
// and one more: how many approvals wait for the row's Kov.
class SidebarRows : public ConcatenatedRows
{
public:
    static constexpr int PendingApprovalsRole = KovRowsModel::IsStarterRole + 1;

    SidebarRows(QHash<int, QByteArray> roles, QObject *parent)
        : ConcatenatedRows(parent)
        , m_roles(std::move(roles))
    {
        m_roles.insert(PendingApprovalsRole, "pendingApprovals");
    }

    QHash<int, QByteArray> roleNames() const override { return m_roles; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != PendingApprovalsRole)
            return ConcatenatedRows::data(index, role);
        return index.isValid() ? m_pending.value(index.data(KovRowsModel::KovIdRole).toString()) : QVariant();
    }

    // The waiting approvals by Kov id; a row whose count changed reads it again.
    void setPending(const QHash<QString, int> &pending)
    {
        if (pending == m_pending)
            return;
        const QHash<QString, int> before = std::exchange(m_pending, pending);
        for (int row = 0; row < rowCount(); ++row) {
            const QModelIndex at = index(row, 0);
            const QString kovId = at.data(KovRowsModel::KovIdRole).toString();
            if (before.value(kovId) != m_pending.value(kovId))
                Q_EMIT dataChanged(at, at, {PendingApprovalsRole});
        }
    }

private:
    QHash<int, QByteArray> m_roles;
    QHash<QString, int> m_pending;
};

} // namespace

KovListModel *SidebarModel::list() const
{
    return m_list;
}

SidebarModel::SidebarModel(PanelRouter *panels, QObject *parent)
    : QObject(parent)
    , m_panels(panels)
    , m_draftRows(new KovRowsModel(this))
    , m_rows(new SidebarRows(m_draftRows->roleNames(), this))
    , m_groupRows(new GroupRowsModel(this))
{
    m_rows->append(m_draftRows);
    // The selected row's index follows every change of the rows.
    const auto rowsMoved = [this] {
        const int row = selectedRow();
        if (row != m_lastSelectedRow) {
            m_lastSelectedRow = row;
            Q_EMIT selectedRowChanged();
        }
    };
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
    connect(m_rows, &QAbstractItemModel::rowsMoved, this, rowsMoved);
    connect(m_rows, &QAbstractItemModel::modelReset, this, rowsMoved);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, rowsMoved);
    connect(this, &SidebarModel::selectionChanged, this, rowsMoved);
    // Every change of the rows may move the archived Kovs.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_rows, signal, this, &SidebarModel::archivedHeadingRowChanged);
    }
    connect(m_rows, &QAbstractItemModel::modelReset, this, &SidebarModel::archivedHeadingRowChanged);
    // The new Kov's draft shows only in its form: once the panels close (Escape, Close), the draft stays as
    // its row and the main area goes back to the empty state rather than standing blank under its title.
    connect(m_panels, &PanelRouter::stackChanged, this, [this] {
        if (!m_panels->isOpen() && selectedIsDraft())
            select({});
    });
}

SidebarModel::~SidebarModel() = default;

GroupsModel *SidebarModel::groupsModel() const
{
    return m_session ? m_session->groups()->groups() : nullptr;
}

ApprovalsModel *SidebarModel::approvals() const
{
    return m_session ? m_session->connections()->approvals() : nullptr;
}

void SidebarModel::setSession(AccountSession *session)
{
    if (session == m_session)
        return;
    m_session = session;
    for (const QMetaObject::Connection &connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    if (m_list) {
        m_rows->remove(m_list->activeRows());
        if (m_showsArchived)
            m_rows->remove(m_list->archivedRows());
    }
    m_list = m_session ? m_session->kovList() : nullptr;
    if (m_list) {
        m_rows->append(m_list->activeRows());
        if (m_showsArchived)
            m_rows->append(m_list->archivedRows());
        m_listConnections << connect(m_list, &KovListModel::kovsChanged, this, &SidebarModel::listChanged)
                          << connect(m_list, &KovListModel::draftChanged, this, &SidebarModel::listChanged)
                          << connect(m_list, &KovListModel::starterToOpenIdChanged, this, &SidebarModel::openStarter);
        for (auto signal : {&KovListModel::isLoadingChanged, &KovListModel::hasLoadedChanged,
                            &KovListModel::isOfflineChanged, &KovListModel::errorMessageChanged}) {
            m_listConnections << connect(m_list, signal, this, &SidebarModel::listStateChanged);
        }
    }
    if (GroupsModel *groups = groupsModel()) {
        m_listConnections << connect(groups, &GroupsModel::groupsChanged, this, &SidebarModel::kovsChanged)
                          << connect(groups, &GroupsModel::groupsChanged, this, &SidebarModel::listChanged)
                          << connect(groups, &GroupsModel::draftChanged, this, &SidebarModel::listChanged);
    }
    if (ApprovalsModel *waiting = approvals()) {
        m_listConnections << connect(waiting, &ApprovalsModel::hasLoadedChanged, this, &SidebarModel::updateGroupRows)
                          << connect(waiting, &ApprovalsModel::pendingChanged, this,
                                     &SidebarModel::updatePendingApprovals);
    }
    updatePendingApprovals();
    listChanged();
    openStarter();
    Q_EMIT listStateChanged();
}

void SidebarModel::listChanged()
{
    updateDraftRow();
    updateGroupRows();
    // A selected group (or the new group) still listed stays selected; one that left the list does not.
    if (selectedIsGroup() || selectedIsGroupDraft()) {
        Q_EMIT selectionChanged();
        Q_EMIT kovsChanged();
        return;
    }
    // A selected Kov that left the list (deleted, or gone in a reload) is no longer selected.
    if (!m_selectedKovId.isEmpty() && !selectedIsDraft() && !selectedKov())
        select({});
    else if (selectedIsDraft() && !hasDraft())
        select({});
    else
        Q_EMIT selectionChanged(); // the name or the archived state may have changed
    Q_EMIT kovsChanged();
}

void SidebarModel::updateDraftRow()
{
    const bool draft = hasDraft();
    if (draft == !m_draftRows->rows().isEmpty())
        return;
    if (draft) {
        Kov row;
        row.id = KovListModel::draftId();
        row.name = MainWindowPresentation::draftTitle();
        m_draftRows->store().reset({row});
    } else {
        m_draftRows->store().reset({});
    }
}

void SidebarModel::updatePendingApprovals()
{
    QHash<QString, int> counts;
    if (const ApprovalsModel *waiting = approvals()) {
        // Counted for the Kov that owns each (the sender of a delegated task), outside group conversations.
        for (const Approval &approval : waiting->pending())
            if (!ApprovalsModel::isGroupConversation(approval.conversationId))
                ++counts[approval.task ? approval.task->senderKovId : approval.kovId];
    }
    updateGroupRows();
    static_cast<SidebarRows *>(m_rows)->setPending(counts);
}

void SidebarModel::openStarter()
{
    if (!m_list || !m_selectedKovId.isEmpty() || m_list->starterToOpenId().isEmpty())
        return;
    select(m_list->claimStarterToOpen());
}

void SidebarModel::setShowsArchived(bool shows)
{
    if (shows == m_showsArchived)
        return;
    m_showsArchived = shows;
    if (m_list) {
        if (shows)
            m_rows->append(m_list->archivedRows());
        else
            m_rows->remove(m_list->archivedRows());
    }
    updateGroupRows();
    // Hiding the archived Kovs hides the selected one too.
    if (!shows && (selectedIsArchived() || (selectedIsGroup() && groupsModel()->group(m_selectedKovId)->isArchived())))
        select({});
    Q_EMIT showsArchivedChanged();
}

int SidebarModel::archivedCount() const
{
    return m_list ? int(m_list->archivedKovs().size()) : 0;
}

int SidebarModel::archivedHeadingRow() const
{
    if (!m_showsArchived || archivedCount() == 0)
        return -1;
    return int(m_draftRows->rowCount()) + activeCount();
}

int SidebarModel::activeCount() const
{
    return m_list ? int(m_list->activeKovs().size()) : 0;
}

QString SidebarModel::draftId()
{
    return KovListModel::draftId();
}

bool SidebarModel::hasDraft() const
{
    return m_list && m_list->draft();
}

bool SidebarModel::canCreate() const
{
    return m_list && m_list->canCreate();
}

int SidebarModel::activeGroupCount() const
{
    const GroupsModel *model = groupsModel();
    if (!model)
        return 0;
    const QList<KovGroup> groups = model->groups();
    return int(std::count_if(groups.begin(), groups.end(), [](const KovGroup &group) { return !group.isArchived(); }));
}

QString SidebarModel::listNotice() const
{
    return m_list ? MainWindowPresentation::listNotice(m_list->isOffline(), m_list->errorMessage()) : QString();
}

bool SidebarModel::listNoticeIsError() const
{
    return m_list && !m_list->errorMessage().isEmpty();
}

QString SidebarModel::emptyListText() const
{
    return MainWindowPresentation::emptyListText(m_list && m_list->hasLoaded());
}

QString SidebarModel::emptyTitle() const
{
    return MainWindowPresentation::emptyTitle(m_rows->rowCount() > 0);
}

QString SidebarModel::emptyMessage() const
{
    return MainWindowPresentation::emptyMessage(m_rows->rowCount() > 0);
}

void SidebarModel::dismissListNotice()
{
    if (m_list)
        m_list->clearError();
}

void SidebarModel::select(const QString &kovId)
{
    QString id = kovId;
    GroupsModel *groups = groupsModel();
    const bool isGroup = groups && !id.isEmpty() && (groups->group(id) || (id == groupDraftId() && groups->draft()));
    if (id == KovListModel::draftId() && !hasDraft())
        id.clear();
    else if (!id.isEmpty() && id != KovListModel::draftId() && !isGroup && !(m_list && m_list->kov(id)))
        id.clear();
    if (id.isEmpty() && m_selectedKovId.isEmpty())
        return;
    if (id != m_selectedKovId) {
        const bool leavesDraft = selectedIsDraft();
        // The new Kov's form closes with the other panels of the selection before the form may go.
        m_selectedKovId = id;
        m_panels->setCurrentKovId(id);
        // An untouched new group goes when the user moves on; one with content stays as its draft row.
        if (m_selectedKovId != groupDraftId() && groups && groups->draft() && groups->draft()->isUntouched() &&
            !groups->draft()->savedGroup())
            groups->discardDraft();
        // An untouched new Kov goes when the user moves on; one with content stays as the draft row.
        if (leavesDraft && m_list) {
            const auto *form = qobject_cast<KovEditorModel *>(m_list->draft());
            if (form && form->isUntouched() && !form->hasCreatedKov())
                m_list->discardDraft();
        }
        Q_EMIT selectionChanged();
    }
    if (id == KovListModel::draftId())
        Q_EMIT draftFormRequested();
}

int SidebarModel::selectedRow() const
{
    if (m_selectedKovId.isEmpty())
        return -1;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (m_rows->index(row, 0).data(KovRowsModel::KovIdRole).toString() == m_selectedKovId)
            return row;
    }
    return -1;
}

std::optional<Kov> SidebarModel::selectedKov() const
{
    if (!m_list || m_selectedKovId.isEmpty())
        return std::nullopt;
    return m_list->kov(m_selectedKovId);
}

QString SidebarModel::selectedName() const
{
    if (selectedIsDraft())
        return MainWindowPresentation::draftTitle();
    if (selectedIsGroupDraft())
        return GroupPresentation::newGroupTitle();
    if (selectedIsGroup())
        return groupsModel()->group(m_selectedKovId)->name;
    const std::optional<Kov> kov = selectedKov();
    return kov ? kov->name : QString();
}

bool SidebarModel::selectedIsDraft() const
{
    return m_selectedKovId == KovListModel::draftId();
}

bool SidebarModel::selectedIsArchived() const
{
    const std::optional<Kov> kov = selectedKov();
    return kov && kov->isArchived();
}

bool SidebarModel::selectedIsGroup() const
{
    return !m_selectedKovId.isEmpty() && groupsModel() && groupsModel()->group(m_selectedKovId);
}

int SidebarModel::archivedGroupCount() const
{
    return groupsModel() ? int(groupsModel()->archivedGroups().size()) : 0;
}

GroupEditorModel *SidebarModel::groupDraft() const
{
    return groupsModel() ? groupsModel()->draft() : nullptr;
}

QString SidebarModel::groupDraftId()
{
    return GroupsModel::draftId();
}

void SidebarModel::updateGroupRows()
{
    GroupsModel *groups = groupsModel();
    if (!groups) {
        m_groupRows->store().replaceAll({});
        return;
    }
    // The waiting approvals by conversation, from the account's approvals once they have loaded.
    const ApprovalsModel *waiting = approvals();
    const QList<Approval> pending = waiting ? waiting->pending() : QList<Approval>();
    const bool loaded = waiting && waiting->hasLoaded();
    const KovNameLookup kovName = [kovs = QPointer<KovsFeature>(m_session->kovs())](const QString &id) {
        return kovs ? kovs->kovName(id) : std::nullopt;
    };
    QList<GroupRow> rows;
    QList<KovGroup> shown = groups->activeGroups();
    if (m_showsArchived)
        shown += groups->archivedGroups();
    for (const KovGroup &group : shown)
        rows.append(GroupRow::make(group, groups->statusLine(group), kovName, pending, loaded));
    m_groupRows->store().replaceAll(std::move(rows));
}

void SidebarModel::moveSelection(int step)
{
    // The Kovs' rows, then the new group's and the groups' rows under them.
    QStringList ids;
    for (int row = 0; row < m_rows->rowCount(); ++row)
        ids.append(m_rows->index(row, 0).data(KovRowsModel::KovIdRole).toString());
    if (groupDraft())
        ids.append(groupDraftId());
    for (const GroupRow &row : m_groupRows->rows())
        ids.append(row.groupId);
    const int count = int(ids.size());
    if (count == 0)
        return;
    const int current = m_selectedKovId.isEmpty() ? -1 : int(ids.indexOf(m_selectedKovId));
    const int row = current < 0 ? (step < 0 ? count - 1 : 0) : qBound(0, current + step, count - 1);
    select(ids.at(row));
}

void SidebarModel::selectRow(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    select(m_rows->index(row, 0).data(KovRowsModel::KovIdRole).toString());
}

void SidebarModel::startNewGroup()
{
    GroupsModel *groups = groupsModel();
    if (!groups)
        return;
    const QList<CreateMenuEntry> entries =
        MainWindowPresentation::createEntries(activeCount(), groups->activeCount(), true);
    if (!groups->draft() && !entries.value(1).isEnabled)
        return;
    GroupsFeature *feature = m_session->groups();
    if (!groups->startDraft([feature] { return feature->makeEditor(GroupEditorModel::Mode::create()); }))
        return;
    select(groupDraftId());
}

void SidebarModel::cancelNewGroup()
{
    GroupEditorModel *draft = groupDraft();
    if (!draft)
        return;
    if (!draft->isUntouched()) {
        setConfirmsGroupDiscard(true);
        return;
    }
    confirmGroupDiscard();
}

void SidebarModel::confirmGroupDiscard()
{
    setConfirmsGroupDiscard(false);
    if (selectedIsGroupDraft())
        select({});
    if (GroupsModel *groups = groupsModel())
        groups->discardDraft();
}

void SidebarModel::keepGroupDraft()
{
    setConfirmsGroupDiscard(false);
}

void SidebarModel::setConfirmsGroupDiscard(bool confirms)
{
    if (confirms == m_confirmsGroupDiscard)
        return;
    m_confirmsGroupDiscard = confirms;
    Q_EMIT groupDiscardChanged();
}

void SidebarModel::saveNewGroup()
{
    GroupEditorModel *draft = groupDraft();
    if (!draft || !draft->canSave())
        return;
    m_tasks.spawn(doSaveGroup(draft, m_tasks.token()));
}

QCoro::Task<> SidebarModel::doSaveGroup(QPointer<GroupEditorModel> editor, CancelToken cancel)
{
    const std::optional<KovGroup> saved = co_await editor->awaitSave();
    cancel.throwIfCancelled();
    GroupsModel *groups = groupsModel();
    if (!saved || !editor || !groups || groups->draft() != editor)
        co_return;
    groups->commitDraft(*saved);
    select(saved->id);
    Q_EMIT createdGroupOpened();
}

} // namespace kov

#include "moc_sidebarmodel.cpp"
