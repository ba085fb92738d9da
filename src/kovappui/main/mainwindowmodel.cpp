#include "mainwindowmodel.h"

#include "account/authmodel.h"
#include "account/signinmethodsmodel.h"
#include "app/accountsession.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "groups/groupeditormodel.h"
#include "groups/grouppresentation.h"
#include "groups/grouprowsmodel.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "launcherentry.h"
#include "memory/kovmemorymodel.h"
#include "memory/memoryfeature.h"
#include "schedule/activitymodel.h"
#include "schedule/openedactivitylink.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "skills/kovskillsmodel.h"
#include "skills/skillsfeature.h"

#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The sidebar's rows in one list, with the role names of the Kov list's rows (the concatenation names none).
class SidebarRows : public QConcatenateTablesProxyModel
{
public:
    SidebarRows(QHash<int, QByteArray> roles, QObject *parent)
        : QConcatenateTablesProxyModel(parent)
        , m_roles(std::move(roles))
    {}

    QHash<int, QByteArray> roleNames() const override { return m_roles; }

private:
    QHash<int, QByteArray> m_roles;
};

QString newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// An existing Kov's editor whose changes are not saved. A new Kov's form loses nothing when it goes: its
// content stays in the draft row.
bool holdsUnsavedEdits(const InspectorPanel &panel)
{
    if (panel.kind() != InspectorPanel::Kind::EditKov)
        return false;
    const auto *editor = qobject_cast<KovEditorModel *>(panel.model());
    return editor && !editor->isCreate() && editor->hasChanges();
}

} // namespace

MainWindowModel::MainWindowModel(QObject *parent)
    : QObject(parent)
    , m_panels(new PanelRouter(this))
    , m_draftRows(new KovRowsModel(this))
    , m_rows(new SidebarRows(m_draftRows->roleNames(), this))
    , m_groupRows(new GroupRowsModel(this))
    , m_launcher(new LauncherEntry(this))
{
    m_rows->addSourceModel(m_draftRows);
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
    connect(this, &MainWindowModel::selectionChanged, this, rowsMoved);
    // Every change of the rows may move the archived Kovs.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_rows, signal, this, &MainWindowModel::archivedHeadingRowChanged);
    }
    connect(m_rows, &QAbstractItemModel::modelReset, this, &MainWindowModel::archivedHeadingRowChanged);
    // The new Kov's draft shows only in its form: once the panels close (Escape, Close), the draft stays as
    // its row and the main area goes back to the empty state rather than standing blank under its title.
    connect(m_panels, &PanelRouter::stackChanged, this, [this] {
        if (!m_panels->isOpen() && selectedIsDraft())
            select({});
    });
}

MainWindowModel::~MainWindowModel() = default;

void MainWindowModel::setLauncherEntry(LauncherEntry *entry)
{
    delete m_launcher;
    m_launcher = entry;
    m_launcher->setParent(this);
    m_launcher->setCount(m_badgeCount);
}

AccountSession *MainWindowModel::session() const
{
    return m_session;
}

void MainWindowModel::setSession(AccountSession *session)
{
    if (session == m_session)
        return;
    m_session = session;
    connectList();
    Q_EMIT sessionChanged();
}

AuthModel *MainWindowModel::auth() const
{
    return m_auth;
}

void MainWindowModel::setAuth(AuthModel *auth)
{
    if (auth == m_auth)
        return;
    if (m_auth)
        disconnect(m_auth, nullptr, this, nullptr);
    m_auth = auth;
    if (m_auth)
        connect(m_auth, &AuthModel::hintChanged, this, &MainWindowModel::accountLabelChanged);
    Q_EMIT authChanged();
    Q_EMIT accountLabelChanged();
}

OpenedActivityLink *MainWindowModel::activityLink() const
{
    return m_activityLink;
}

void MainWindowModel::setActivityLink(OpenedActivityLink *link)
{
    if (link == m_activityLink)
        return;
    if (m_activityLink)
        disconnect(m_activityLink, nullptr, this, nullptr);
    m_activityLink = link;
    if (m_activityLink)
        connect(m_activityLink, &OpenedActivityLink::showRequestedChanged, this,
                &MainWindowModel::showRequestedActivity);
    Q_EMIT activityLinkChanged();
    showRequestedActivity();
}

GroupsModel *MainWindowModel::groupsModel() const
{
    return m_session ? m_session->groups()->groups() : nullptr;
}

ApprovalsModel *MainWindowModel::approvals() const
{
    return m_session ? m_session->connections()->approvals() : nullptr;
}

ActivityModel *MainWindowModel::activity() const
{
    return m_session ? m_session->schedule()->activity() : nullptr;
}

void MainWindowModel::showRequestedActivity()
{
    if (!m_activityLink || !m_activityLink->showRequested())
        return;
    m_activityLink->setShowRequested(false);
    // A shown Activity panel opens the target on its own and puts its detail on top: opening the feed again
    // would close that detail.
    const InspectorPanel::Kind shown = m_panels->currentKind();
    if (shown == InspectorPanel::Kind::Activity)
        return;
    if (shown == InspectorPanel::Kind::ActivityDetail && !m_activityLink->target())
        return;
    m_panels->showAccountPanel(InspectorPanel::Kind::Activity);
}

KovListModel *MainWindowModel::list() const
{
    return m_list;
}

void MainWindowModel::connectList()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    if (m_list) {
        m_rows->removeSourceModel(m_list->activeRows());
        if (m_showsArchived)
            m_rows->removeSourceModel(m_list->archivedRows());
    }
    KovListModel *previous = m_list;
    m_list = m_session ? m_session->kovList() : nullptr;
    if (!m_list)
        m_accountLoad.cancel();
    if (m_list) {
        m_rows->addSourceModel(m_list->activeRows());
        if (m_showsArchived)
            m_rows->addSourceModel(m_list->archivedRows());
        m_listConnections << connect(m_list, &KovListModel::kovsChanged, this, &MainWindowModel::listChanged)
                          << connect(m_list, &KovListModel::draftChanged, this, &MainWindowModel::listChanged)
                          << connect(m_list, &KovListModel::unreadTotalChanged, this, &MainWindowModel::updateBadge)
                          << connect(m_list, &KovListModel::starterToOpenIdChanged, this,
                                     &MainWindowModel::openStarter);
        for (auto signal : {&KovListModel::isLoadingChanged, &KovListModel::hasLoadedChanged,
                            &KovListModel::isOfflineChanged, &KovListModel::errorMessageChanged}) {
            m_listConnections << connect(m_list, signal, this, &MainWindowModel::listStateChanged);
        }
    }
    if (GroupsModel *groups = groupsModel()) {
        m_listConnections << connect(groups, &GroupsModel::unreadTotalChanged, this, &MainWindowModel::updateBadge);
    }
    if (GroupsModel *groups = groupsModel()) {
        m_listConnections << connect(groups, &GroupsModel::groupsChanged, this, &MainWindowModel::kovsChanged);
        m_listConnections << connect(groups, &GroupsModel::groupsChanged, this, &MainWindowModel::listChanged)
                          << connect(groups, &GroupsModel::draftChanged, this, &MainWindowModel::listChanged);
    }
    if (ApprovalsModel *waiting = approvals()) {
        m_listConnections << connect(waiting, &ApprovalsModel::hasLoadedChanged, this,
                                     &MainWindowModel::updateGroupRows);
    }
    if (ActivityModel *feed = activity()) {
        m_listConnections << connect(feed, &ActivityModel::unreadCountChanged, this,
                                     &MainWindowModel::badgeCountChanged);
    }
    if (ApprovalsModel *waiting = approvals()) {
        m_listConnections << connect(waiting, &ApprovalsModel::pendingChanged, this,
                                     &MainWindowModel::updatePendingApprovals);
    }
    if (m_session) {
        QAbstractItemModel *methods = m_session->signInMethods()->methodList();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            m_listConnections << connect(methods, signal, this, &MainWindowModel::accountLabelChanged);
        m_listConnections << connect(methods, &QAbstractItemModel::modelReset, this,
                                     &MainWindowModel::accountLabelChanged)
                          << connect(methods, &QAbstractItemModel::dataChanged, this,
                                     &MainWindowModel::accountLabelChanged);
    }
    updatePendingApprovals();
    listChanged();
    openStarter();
    Q_EMIT listStateChanged();
    Q_EMIT accountLabelChanged();
    // Started last: an answer that comes at once must find the connections above made.
    if (m_list && m_list != previous)
        m_accountLoad.start([this, list = m_list, approvals = QPointer<ApprovalsModel>(approvals())](
                                CancelToken cancel) { return loadAccount(list, approvals, cancel); });
}

QCoro::Task<> MainWindowModel::loadAccount(QPointer<KovListModel> list, QPointer<ApprovalsModel> approvals,
                                           CancelToken cancel)
{
    // One after the other: the service sees the list first.
    if (list)
        co_await list->load();
    cancel.throwIfCancelled();
    if (approvals)
        co_await approvals->load();
    cancel.throwIfCancelled();
    // Then the groups made of those Kovs.
    if (QPointer<GroupsModel> groups = groupsModel())
        co_await groups->load();
    cancel.throwIfCancelled();
    // The account menu counts the unread activity before the user opens the feed.
    if (QPointer<ActivityModel> activity = this->activity())
        co_await activity->awaitLoad();
    // Approvals raised where no conversation is open (a routine, a helper Kov) arrive by no live event.
    const Sleep sleep = m_sleep;
    while (approvals) {
        co_await sleep(approvalsReload, cancel);
        cancel.throwIfCancelled();
        if (approvals)
            co_await approvals->load();
    }
}

void MainWindowModel::listChanged()
{
    updateDraftRow();
    updateGroupRows();
    // A selected group (or the new group) still listed stays selected; one that left the list does not.
    if (selectedIsGroup() || selectedIsGroupDraft()) {
        Q_EMIT selectionChanged();
        updateBadge();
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
    updateBadge();
    Q_EMIT kovsChanged();
}

void MainWindowModel::updateDraftRow()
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

void MainWindowModel::updateBadge()
{
    // Unread Kovs and groups, and the approvals that wait.
    const GroupsModel *groups = groupsModel();
    const ApprovalsModel *waiting = approvals();
    const int count = (m_list ? m_list->unreadTotal() : 0) + (groups ? groups->unreadTotal() : 0) +
                      (waiting ? int(waiting->pending().size()) : 0);
    if (m_launcher)
        m_launcher->setCount(count);
    if (count == m_badgeCount)
        return;
    m_badgeCount = count;
    Q_EMIT badgeCountChanged();
}

void MainWindowModel::updatePendingApprovals()
{
    QHash<QString, int> counts;
    if (const ApprovalsModel *waiting = approvals()) {
        // Counted for the Kov that owns each (the sender of a delegated task), outside group conversations.
        for (const Approval &approval : waiting->pending())
            if (!ApprovalsModel::isGroupConversation(approval.conversationId))
                ++counts[approval.task ? approval.task->senderKovId : approval.kovId];
    }
    updateGroupRows();
    if (counts != m_pendingByKov) {
        m_pendingByKov = counts;
        ++m_approvalsRevision;
        Q_EMIT approvalsRevisionChanged();
    }
    updateBadge();
}

void MainWindowModel::openStarter()
{
    if (!m_list || !m_selectedKovId.isEmpty() || m_list->starterToOpenId().isEmpty())
        return;
    select(m_list->claimStarterToOpen());
}

void MainWindowModel::setShowsArchived(bool shows)
{
    if (shows == m_showsArchived)
        return;
    m_showsArchived = shows;
    if (m_list) {
        if (shows)
            m_rows->addSourceModel(m_list->archivedRows());
        else
            m_rows->removeSourceModel(m_list->archivedRows());
    }
    updateGroupRows();
    // Hiding the archived Kovs hides the selected one too.
    if (!shows && (selectedIsArchived() || (selectedIsGroup() && groupsModel()->group(m_selectedKovId)->isArchived())))
        select({});
    Q_EMIT showsArchivedChanged();
}

int MainWindowModel::archivedCount() const
{
    return m_list ? int(m_list->archivedKovs().size()) : 0;
}

int MainWindowModel::archivedHeadingRow() const
{
    if (!m_showsArchived || archivedCount() == 0)
        return -1;
    return int(m_draftRows->rowCount()) + activeCount();
}

int MainWindowModel::activeCount() const
{
    return m_list ? int(m_list->activeKovs().size()) : 0;
}

QString MainWindowModel::draftId()
{
    return KovListModel::draftId();
}

bool MainWindowModel::hasDraft() const
{
    return m_list && m_list->draft();
}

bool MainWindowModel::canCreate() const
{
    return m_list && m_list->canCreate();
}

int MainWindowModel::activeGroupCount() const
{
    const GroupsModel *model = groupsModel();
    if (!model)
        return 0;
    const QList<KovGroup> groups = model->groups();
    return int(std::count_if(groups.begin(), groups.end(), [](const KovGroup &group) { return !group.isArchived(); }));
}

int MainWindowModel::accountBadgeCount() const
{
    const ActivityModel *model = activity();
    return model ? model->unreadCount() : 0;
}

QString MainWindowModel::listNotice() const
{
    return m_list ? MainWindowPresentation::listNotice(m_list->isOffline(), m_list->errorMessage()) : QString();
}

bool MainWindowModel::listNoticeIsError() const
{
    return m_list && !m_list->errorMessage().isEmpty();
}

QString MainWindowModel::emptyListText() const
{
    return MainWindowPresentation::emptyListText(m_list && m_list->hasLoaded());
}

QString MainWindowModel::emptyTitle() const
{
    return MainWindowPresentation::emptyTitle(m_rows->rowCount() > 0);
}

QString MainWindowModel::emptyMessage() const
{
    return MainWindowPresentation::emptyMessage(m_rows->rowCount() > 0);
}

void MainWindowModel::dismissListNotice()
{
    if (m_list)
        m_list->clearError();
}

QString MainWindowModel::accountLabel() const
{
    const QList<SignInMethod> methods = m_session ? m_session->signInMethods()->methods() : QList<SignInMethod>();
    return MainWindowPresentation::accountLabel(methods, m_auth ? m_auth->hint() : std::nullopt);
}

void MainWindowModel::select(const QString &kovId)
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
        openDraftForm();
}

int MainWindowModel::selectedRow() const
{
    if (m_selectedKovId.isEmpty())
        return -1;
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (m_rows->index(row, 0).data(KovRowsModel::KovIdRole).toString() == m_selectedKovId)
            return row;
    }
    return -1;
}

std::optional<Kov> MainWindowModel::selectedKov() const
{
    if (!m_list || m_selectedKovId.isEmpty())
        return std::nullopt;
    return m_list->kov(m_selectedKovId);
}

QString MainWindowModel::selectedName() const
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

bool MainWindowModel::selectedIsDraft() const
{
    return m_selectedKovId == KovListModel::draftId();
}

bool MainWindowModel::selectedIsArchived() const
{
    const std::optional<Kov> kov = selectedKov();
    return kov && kov->isArchived();
}

bool MainWindowModel::selectedIsGroup() const
{
    return !m_selectedKovId.isEmpty() && groupsModel() && groupsModel()->group(m_selectedKovId);
}

int MainWindowModel::archivedGroupCount() const
{
    return groupsModel() ? int(groupsModel()->archivedGroups().size()) : 0;
}

GroupEditorModel *MainWindowModel::groupDraft() const
{
    return groupsModel() ? groupsModel()->draft() : nullptr;
}

QString MainWindowModel::groupDraftId()
{
    return GroupsModel::draftId();
}

void MainWindowModel::updateGroupRows()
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

void MainWindowModel::startNewGroup()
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

void MainWindowModel::cancelNewGroup()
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

void MainWindowModel::confirmGroupDiscard()
{
    setConfirmsGroupDiscard(false);
    if (selectedIsGroupDraft())
        select({});
    if (GroupsModel *groups = groupsModel())
        groups->discardDraft();
}

void MainWindowModel::keepGroupDraft()
{
    setConfirmsGroupDiscard(false);
}

void MainWindowModel::setConfirmsGroupDiscard(bool confirms)
{
    if (confirms == m_confirmsGroupDiscard)
        return;
    m_confirmsGroupDiscard = confirms;
    Q_EMIT groupDiscardChanged();
}

void MainWindowModel::saveNewGroup()
{
    GroupEditorModel *draft = groupDraft();
    if (!draft || !draft->canSave())
        return;
    m_tasks.spawn(doSaveGroup(draft, m_tasks.token()));
}

QCoro::Task<> MainWindowModel::doSaveGroup(QPointer<GroupEditorModel> editor, CancelToken cancel)
{
    const std::optional<KovGroup> saved = co_await editor->save();
    cancel.throwIfCancelled();
    GroupsModel *groups = groupsModel();
    if (!saved || !editor || !groups || groups->draft() != editor)
        co_return;
    groups->commitDraft(*saved);
    select(saved->id);
}

void MainWindowModel::saveGroupSettings()
{
    auto *editor = m_panels->currentKind() == InspectorPanel::Kind::GroupSettings
                       ? qobject_cast<GroupEditorModel *>(m_panels->currentModel())
                       : nullptr;
    if (!editor || !editor->canSave())
        return;
    m_tasks.spawn(doSaveGroupSettings(editor, m_tasks.token()));
}

QCoro::Task<> MainWindowModel::doSaveGroupSettings(QPointer<GroupEditorModel> editor, CancelToken cancel)
{
    // The panel keeps the editor alive while it shows; hold it for the save as well.
    const std::optional<InspectorPanel> panel = m_panels->current();
    const std::optional<KovGroup> saved = co_await editor->save();
    cancel.throwIfCancelled();
    if (!saved)
        co_return;
    if (GroupsModel *groups = groupsModel())
        groups->apply(*saved);
    if (m_panels->current() && panel && *m_panels->current() == *panel)
        m_panels->pop();
}

void MainWindowModel::restoreGroup(const QString &groupId)
{
    GroupsModel *groups = groupsModel();
    const std::optional<KovGroup> group = groups ? groups->group(groupId) : std::nullopt;
    if (!group)
        return;
    m_tasks.spawn([](QPointer<GroupsModel> groups, KovGroup group) -> QCoro::Task<> {
        if (groups)
            co_await groups->restore(std::move(group));
    }(groups, *group));
}

void MainWindowModel::requestGroupArchive(const QString &groupId, bool fromPanel)
{
    const std::optional<KovGroup> group = groupsModel() ? groupsModel()->group(groupId) : std::nullopt;
    if (!group || group->isArchived())
        return;
    setPendingAction(
        PendingAction{MainWindowPresentation::KovAction::archive, {}, isWorking(*group), group, fromPanel});
}

void MainWindowModel::requestGroupDelete(const QString &groupId, bool fromPanel)
{
    const std::optional<KovGroup> group = groupsModel() ? groupsModel()->group(groupId) : std::nullopt;
    if (!group)
        return;
    setPendingAction(PendingAction{MainWindowPresentation::KovAction::remove, {}, false, group, fromPanel});
}

void MainWindowModel::moveSelection(int step)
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

void MainWindowModel::selectRow(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    select(m_rows->index(row, 0).data(KovRowsModel::KovIdRole).toString());
}

void MainWindowModel::startNewKov()
{
    if (!m_list || !m_session)
        return;
    if (!hasDraft() && !m_list->canCreate())
        return;
    KovsFeature *kovs = m_session->kovs();
    KovEditorModel *form =
        m_list->startDraft<KovEditorModel>([kovs]() { return kovs->makeEditor(KovEditorModel::Mode::create()); });
    if (!form)
        return;
    updateDraftRow();
    select(KovListModel::draftId());
}

void MainWindowModel::openDraftForm()
{
    auto *form = m_list ? qobject_cast<KovEditorModel *>(m_list->draft()) : nullptr;
    if (!form)
        return;
    if (currentEditor() == form)
        return;
    // The list owns the draft's form: the panel only points at it.
    m_panels->show(
        InspectorPanel::editKov(newRequestId(), std::nullopt, std::shared_ptr<QObject>(form, [](QObject *) {})));
}

void MainWindowModel::editKov(const QString &kovId)
{
    if (!m_session || !m_list)
        return;
    const std::optional<Kov> kov = m_list->kov(kovId);
    if (!kov)
        return;
    select(kovId);
    KovEditorModel *editor = m_session->kovs()->makeEditor(KovEditorModel::Mode::edit(*kov));
    if (!editor)
        return;
    m_panels->show(InspectorPanel::editKov(newRequestId(), kov,
                                           std::shared_ptr<QObject>(editor, [](QObject *o) { o->deleteLater(); })));
}

void MainWindowModel::openKovPanel(InspectorPanel::Kind kind)
{
    const std::optional<Kov> kov = selectedKov();
    if (!kov)
        return;
    switch (kind) {
    case InspectorPanel::Kind::KovFiles: m_panels->push(InspectorPanel::kovFiles(*kov)); break;
    case InspectorPanel::Kind::KovSkills:
        if (AccountSession *session = m_session)
            m_panels->push(
                InspectorPanel::kovSkills(*kov, std::shared_ptr<QObject>(session->skills()->makeKovSkills(*kov))));
        break;
    case InspectorPanel::Kind::KovMemory:
        if (AccountSession *session = m_session)
            m_panels->push(
                InspectorPanel::kovMemory(*kov, std::shared_ptr<QObject>(session->memory()->makeKovMemory(*kov))));
        break;
    case InspectorPanel::Kind::KovConnections: m_panels->push(InspectorPanel::kovConnections(*kov)); break;
    case InspectorPanel::Kind::KovDelegation: m_panels->push(InspectorPanel::kovDelegation(*kov)); break;
    // The Kov menu's "Routines" replaces whatever was open. The app keeps the list: the panel only points
    // at it.
    case InspectorPanel::Kind::Routines:
        if (RoutinesModel *list = m_session ? m_session->schedule()->routines(kov->id) : nullptr)
            m_panels->show(InspectorPanel::routines(*kov, std::shared_ptr<QObject>(list, [](QObject *) {})));
        break;
    default: break;
    }
}

KovEditorModel *MainWindowModel::currentEditor() const
{
    if (m_panels->currentKind() != InspectorPanel::Kind::EditKov)
        return nullptr;
    return qobject_cast<KovEditorModel *>(m_panels->currentModel());
}

void MainWindowModel::saveEditor()
{
    KovEditorModel *editor = currentEditor();
    if (!editor || !editor->canSave() || editor->isSaving())
        return;
    m_tasks.spawn(doSave(editor, m_tasks.token()));
}

QCoro::Task<> MainWindowModel::doSave(QPointer<KovEditorModel> editor, CancelToken cancel)
{
    // The panel keeps the editor alive while it shows; hold it for the save as well.
    const std::optional<InspectorPanel> panel = m_panels->current();
    const std::optional<Kov> saved = co_await editor->save();
    cancel.throwIfCancelled();
    if (!saved || !editor || !m_list)
        co_return;
    if (editor->isCreate()) {
        if (m_list->draft() == editor)
            m_list->commitDraft(*saved);
        else
            m_list->didSave(*saved);
        select(saved->id);
        Q_EMIT createdKovOpened();
    } else {
        m_list->didSave(*saved);
        if (m_panels->current() && panel && *m_panels->current() == *panel)
            m_panels->pop();
    }
}

void MainWindowModel::cancelEditor()
{
    KovEditorModel *editor = currentEditor();
    if (!editor)
        return;
    if (editor->isCreate() && m_list && m_list->draft() == editor) {
        m_panels->pop();
        m_list->discardDraft();
        return;
    }
    m_panels->pop();
}

void MainWindowModel::closeEditor()
{
    m_panels->closeAll();
    const auto *form = m_list ? qobject_cast<KovEditorModel *>(m_list->draft()) : nullptr;
    if (form && form->isUntouched() && !form->hasCreatedKov())
        m_list->discardDraft();
}

void MainWindowModel::leaveTopPanel()
{
    const std::optional<InspectorPanel> top = m_panels->current();
    if (!top)
        return;
    if (holdsUnsavedEdits(*top)) {
        setDiscard(Leaving::top);
        return;
    }
    dropTopPanel();
}

void MainWindowModel::closePanels()
{
    const QList<InspectorPanel> stack = m_panels->stack();
    if (std::any_of(stack.begin(), stack.end(), holdsUnsavedEdits)) {
        setDiscard(Leaving::all);
        return;
    }
    closeEditor();
}

void MainWindowModel::confirmDiscard()
{
    const std::optional<Leaving> leaving = m_discard;
    setDiscard(std::nullopt);
    if (leaving == Leaving::top)
        dropTopPanel();
    else if (leaving == Leaving::all)
        closeEditor();
}

void MainWindowModel::keepEditing()
{
    setDiscard(std::nullopt);
}

void MainWindowModel::dropTopPanel()
{
    // The last panel going is a close: an untouched new Kov's form goes with it.
    if (m_panels->depth() == 1)
        closeEditor();
    else
        m_panels->pop();
}

void MainWindowModel::setDiscard(std::optional<Leaving> leaving)
{
    if (leaving == m_discard)
        return;
    m_discard = leaving;
    Q_EMIT discardChanged();
}

void MainWindowModel::requestArchive(const QString &kovId)
{
    const std::optional<Kov> kov = m_list ? m_list->kov(kovId) : std::nullopt;
    if (!kov || kov->isArchived())
        return;
    setPendingAction(PendingAction{MainWindowPresentation::KovAction::archive,
                                   *kov,
                                   m_session && m_session->kovs()->hasActiveRun(*kov),
                                   {},
                                   false});
}

void MainWindowModel::requestDelete(const QString &kovId)
{
    const std::optional<Kov> kov = m_list ? m_list->kov(kovId) : std::nullopt;
    if (!kov)
        return;
    setPendingAction(PendingAction{MainWindowPresentation::KovAction::remove, *kov, false, {}, false});
}

void MainWindowModel::dismissAction()
{
    setPendingAction(std::nullopt);
}

void MainWindowModel::confirmAction()
{
    if (!m_pendingAction)
        return;
    const PendingAction action = *m_pendingAction;
    setPendingAction(std::nullopt);
    m_tasks.spawn(doAction(action, m_tasks.token()));
}

QCoro::Task<> MainWindowModel::doAction(PendingAction action, CancelToken cancel)
{
    QPointer<KovsFeature> kovs = m_session ? m_session->kovs() : nullptr;
    if (!kovs)
        co_return;
    if (action.group) {
        if (action.action == MainWindowPresentation::KovAction::archive)
            co_await kovs->archive(*action.group);
        else
            co_await kovs->remove(*action.group);
        cancel.throwIfCancelled();
        // Whatever the outcome: every panel closes after an action from one; the group's screen closes
        // once the group has left the list (an archived group stays, archived).
        if (action.fromPanel)
            m_panels->closeAll();
        if (m_selectedKovId == action.group->id && !(groupsModel() && groupsModel()->group(action.group->id)))
            select({});
        co_return;
    }
    if (action.action == MainWindowPresentation::KovAction::archive)
        co_await kovs->archive(action.kov);
    else
        co_await kovs->remove(action.kov);
    cancel.throwIfCancelled();
    // Whatever the outcome: an archived Kov stays selected where the archived Kovs show; else nothing is.
    if (m_selectedKovId == action.kov.id) {
        const std::optional<Kov> now = m_list ? m_list->kov(action.kov.id) : std::nullopt;
        if (!now || (now->isArchived() && !m_showsArchived))
            select({});
        else
            Q_EMIT selectionChanged();
    }
}

void MainWindowModel::restore(const QString &kovId)
{
    const std::optional<Kov> kov = m_list ? m_list->kov(kovId) : std::nullopt;
    if (!kov || !kov->isArchived() || !m_session)
        return;
    m_tasks.spawn([](QPointer<KovsFeature> kovs, Kov kov) -> QCoro::Task<> {
        if (kovs)
            co_await kovs->restore(std::move(kov));
    }(m_session->kovs(), *kov));
}

void MainWindowModel::setPendingAction(std::optional<PendingAction> action)
{
    const bool had = m_pendingAction.has_value();
    m_pendingAction = std::move(action);
    if (had || m_pendingAction)
        Q_EMIT pendingActionChanged();
}

namespace {

GroupPresentation::Action groupAction(MainWindowPresentation::KovAction action)
{
    return action == MainWindowPresentation::KovAction::archive ? GroupPresentation::Action::archive
                                                                : GroupPresentation::Action::remove;
}

} // namespace

QString MainWindowModel::actionTitle() const
{
    if (m_pendingAction && m_pendingAction->group)
        return GroupPresentation::actionTitle(groupAction(m_pendingAction->action));
    return m_pendingAction ? MainWindowPresentation::actionTitle(m_pendingAction->action) : QString();
}

QString MainWindowModel::actionMessage() const
{
    // The group's texts come from the record as it was when asked, as does the action.
    if (m_pendingAction && m_pendingAction->group)
        return GroupPresentation::actionMessage(groupAction(m_pendingAction->action), m_pendingAction->group->name,
                                                m_pendingAction->replyRunning);
    return m_pendingAction ? MainWindowPresentation::actionMessage(m_pendingAction->action, m_pendingAction->kov.name,
                                                                   m_pendingAction->replyRunning)
                           : QString();
}

QString MainWindowModel::actionConfirm() const
{
    if (m_pendingAction && m_pendingAction->group)
        return GroupPresentation::actionConfirm(groupAction(m_pendingAction->action));
    return m_pendingAction ? MainWindowPresentation::actionConfirm(m_pendingAction->action) : QString();
}

bool MainWindowModel::actionIsDestructive() const
{
    return m_pendingAction && m_pendingAction->action == MainWindowPresentation::KovAction::remove;
}

void MainWindowModel::signOut(bool forgetDevice)
{
    if (!m_auth)
        return;
    m_panels->closeAll();
    m_tasks.spawn([](QPointer<AuthModel> auth, bool forget) -> QCoro::Task<> {
        if (auth)
            co_await auth->signOut(forget);
    }(m_auth, forgetDevice));
}

void MainWindowModel::requestAccountDeletion()
{
    setAccountDeletion(true, m_isDeletingAccount);
}

void MainWindowModel::dismissAccountDeletion()
{
    if (!m_isDeletingAccount)
        setAccountDeletion(false, false);
}

void MainWindowModel::confirmAccountDeletion()
{
    if (!m_auth || m_isDeletingAccount)
        return;
    setAccountDeletion(true, true);
    m_tasks.spawn(doDeleteAccount(m_tasks.token()));
}

QCoro::Task<> MainWindowModel::doDeleteAccount(CancelToken cancel)
{
    QPointer<AuthModel> auth = m_auth;
    const bool deleted = co_await auth->deleteAccount();
    cancel.throwIfCancelled();
    // A failure's sentence shows in the dialog, from the session model; the dialog stays for another try.
    setAccountDeletion(!deleted, false);
}

void MainWindowModel::setAccountDeletion(bool confirms, bool deleting)
{
    if (confirms == m_confirmsAccountDeletion && deleting == m_isDeletingAccount)
        return;
    m_confirmsAccountDeletion = confirms;
    m_isDeletingAccount = deleting;
    Q_EMIT accountDeletionChanged();
}

void MainWindowModel::stop()
{
    m_tasks.cancelAll();
}

} // namespace kov

#include "moc_mainwindowmodel.cpp"
