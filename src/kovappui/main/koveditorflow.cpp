#include "koveditorflow.h"
#include "memory/kovmemorymodel.h"
#include "skills/kovskillsmodel.h"

#include "app/accountsession.h"
#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "groups/groupeditormodel.h"
#include "groups/grouppresentation.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "memory/memoryfeature.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "sidebarmodel.h"
#include "skills/skillsfeature.h"

#include <QUuid>

#include <algorithm>

namespace kov {

namespace {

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

GroupPresentation::Action groupAction(MainWindowPresentation::KovAction action)
{
    return action == MainWindowPresentation::KovAction::archive ? GroupPresentation::Action::archive
                                                                : GroupPresentation::Action::remove;
}

} // namespace

KovEditorFlow::KovEditorFlow(PanelRouter *panels, SidebarModel *sidebar, QObject *parent)
    : QObject(parent)
    , m_panels(panels)
    , m_sidebar(sidebar)
{
    connect(m_sidebar, &SidebarModel::draftFormRequested, this, &KovEditorFlow::openDraftForm);
}

KovEditorFlow::~KovEditorFlow() = default;

void KovEditorFlow::setSession(AccountSession *session)
{
    m_session = session;
}

KovListModel *KovEditorFlow::list() const
{
    return m_session ? m_session->kovList() : nullptr;
}

GroupsModel *KovEditorFlow::groupsModel() const
{
    return m_session ? m_session->groups()->groups() : nullptr;
}

void KovEditorFlow::startNewKov()
{
    KovListModel *kovList = list();
    if (!kovList)
        return;
    if (!m_sidebar->hasDraft() && !kovList->canCreate())
        return;
    KovsFeature *kovs = m_session->kovs();
    KovEditorModel *form =
        kovList->startDraft<KovEditorModel>([kovs]() { return kovs->makeEditor(KovEditorModel::Mode::create()); });
    if (!form)
        return;
    m_sidebar->updateDraftRow();
    m_sidebar->select(KovListModel::draftId());
}

void KovEditorFlow::openDraftForm()
{
    KovListModel *kovList = list();
    auto *form = kovList ? qobject_cast<KovEditorModel *>(kovList->draft()) : nullptr;
    if (!form)
        return;
    if (currentEditor() == form)
        return;
    // The list owns the draft's form: the panel only points at it.
    m_panels->show(
        InspectorPanel::make(InspectorPanel::Kind::EditKov,
                             {.key = newRequestId(), .model = std::shared_ptr<QObject>(form, [](QObject *) {})}));
}

void KovEditorFlow::editKov(const QString &kovId)
{
    KovListModel *kovList = list();
    if (!kovList)
        return;
    const std::optional<Kov> kov = kovList->kov(kovId);
    if (!kov)
        return;
    m_sidebar->select(kovId);
    KovEditorModel *editor = m_session->kovs()->makeEditor(KovEditorModel::Mode::edit(*kov));
    if (!editor)
        return;
    m_panels->show(InspectorPanel::make(
        InspectorPanel::Kind::EditKov, {.key = newRequestId(),
                                        .model = std::shared_ptr<QObject>(editor, [](QObject *o) { o->deleteLater(); }),
                                        .isEdit = true,
                                        .kov = kov}));
}

void KovEditorFlow::openKovPanel(InspectorPanel::Kind kind)
{
    const std::optional<Kov> kov = m_sidebar->selectedKov();
    if (!kov)
        return;
    switch (kind) {
    case InspectorPanel::Kind::KovFiles:
        m_panels->push(InspectorPanel::make(InspectorPanel::Kind::KovFiles, {.kov = *kov}));
        break;
    case InspectorPanel::Kind::KovSkills:
        if (AccountSession *session = m_session)
            m_panels->push(InspectorPanel::make(
                InspectorPanel::Kind::KovSkills,
                {.model = std::shared_ptr<QObject>(session->skills()->makeKovSkills(*kov)), .kov = *kov}));
        break;
    case InspectorPanel::Kind::KovMemory:
        if (AccountSession *session = m_session)
            m_panels->push(InspectorPanel::make(
                InspectorPanel::Kind::KovMemory,
                {.model = std::shared_ptr<QObject>(session->memory()->makeKovMemory(*kov)), .kov = *kov}));
        break;
    case InspectorPanel::Kind::KovConnections:
        m_panels->push(InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = *kov}));
        break;
    case InspectorPanel::Kind::KovDelegation:
        m_panels->push(InspectorPanel::make(InspectorPanel::Kind::KovDelegation, {.kov = *kov}));
        break;
    // The Kov menu's "Routines" replaces whatever was open. The app keeps the list: the panel only points
    // at it.
    case InspectorPanel::Kind::Routines:
        if (RoutinesModel *routines = m_session ? m_session->schedule()->routines(kov->id) : nullptr)
            m_panels->show(
                InspectorPanel::make(InspectorPanel::Kind::Routines,
                                     {.model = std::shared_ptr<QObject>(routines, [](QObject *) {}), .kov = *kov}));
        break;
    default: break;
    }
}

KovEditorModel *KovEditorFlow::currentEditor() const
{
    if (m_panels->currentKind() != InspectorPanel::Kind::EditKov)
        return nullptr;
    return qobject_cast<KovEditorModel *>(m_panels->currentModel());
}

void KovEditorFlow::saveEditor()
{
    KovEditorModel *editor = currentEditor();
    if (!editor || !editor->canSave() || editor->isSaving())
        return;
    m_tasks.spawn(doSave(editor, m_tasks.token()));
}

QCoro::Task<> KovEditorFlow::doSave(QPointer<KovEditorModel> editor, CancelToken cancel)
{
    // The panel keeps the editor alive while it shows; hold it for the save as well.
    const std::optional<InspectorPanel> panel = m_panels->current();
    const std::optional<Kov> saved = co_await editor->awaitSave();
    cancel.throwIfCancelled();
    KovListModel *kovList = list();
    if (!saved || !editor || !kovList)
        co_return;
    if (editor->isCreate()) {
        if (kovList->draft() == editor)
            kovList->commitDraft(*saved);
        else
            kovList->didSave(*saved);
        m_sidebar->select(saved->id);
        Q_EMIT createdKovOpened();
    } else {
        kovList->didSave(*saved);
        if (m_panels->current() && panel && *m_panels->current() == *panel)
            m_panels->pop();
    }
}

void KovEditorFlow::cancelEditor()
{
    KovEditorModel *editor = currentEditor();
    if (!editor)
        return;
    KovListModel *kovList = list();
    if (editor->isCreate() && kovList && kovList->draft() == editor) {
        m_panels->pop();
        kovList->discardDraft();
        return;
    }
    m_panels->pop();
}

void KovEditorFlow::closeEditor()
{
    m_panels->closeAll();
    KovListModel *kovList = list();
    const auto *form = kovList ? qobject_cast<KovEditorModel *>(kovList->draft()) : nullptr;
    if (form && form->isUntouched() && !form->hasCreatedKov())
        kovList->discardDraft();
}

void KovEditorFlow::leaveTopPanel()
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

void KovEditorFlow::closePanels()
{
    const QList<InspectorPanel> stack = m_panels->stack();
    if (std::any_of(stack.begin(), stack.end(), holdsUnsavedEdits)) {
        setDiscard(Leaving::all);
        return;
    }
    closeEditor();
}

void KovEditorFlow::confirmDiscard()
{
    const std::optional<Leaving> leaving = m_discard;
    setDiscard(std::nullopt);
    if (leaving == Leaving::top)
        dropTopPanel();
    else if (leaving == Leaving::all)
        closeEditor();
}

void KovEditorFlow::keepEditing()
{
    setDiscard(std::nullopt);
}

void KovEditorFlow::dropTopPanel()
{
    // The last panel going is a close: an untouched new Kov's form goes with it.
    if (m_panels->depth() == 1)
        closeEditor();
    else
        m_panels->pop();
}

void KovEditorFlow::setDiscard(std::optional<Leaving> leaving)
{
    if (leaving == m_discard)
        return;
    m_discard = leaving;
    Q_EMIT discardChanged();
}

void KovEditorFlow::saveGroupSettings()
{
    auto *editor = m_panels->currentKind() == InspectorPanel::Kind::GroupSettings
                       ? qobject_cast<GroupEditorModel *>(m_panels->currentModel())
                       : nullptr;
    if (!editor || !editor->canSave())
        return;
    m_tasks.spawn(doSaveGroupSettings(editor, m_tasks.token()));
}

QCoro::Task<> KovEditorFlow::doSaveGroupSettings(QPointer<GroupEditorModel> editor, CancelToken cancel)
{
    // The panel keeps the editor alive while it shows; hold it for the save as well.
    const std::optional<InspectorPanel> panel = m_panels->current();
    const std::optional<KovGroup> saved = co_await editor->awaitSave();
    cancel.throwIfCancelled();
    if (!saved)
        co_return;
    if (GroupsModel *groups = groupsModel())
        groups->apply(*saved);
    if (m_panels->current() && panel && *m_panels->current() == *panel)
        m_panels->pop();
}

void KovEditorFlow::restoreGroup(const QString &groupId)
{
    GroupsModel *groups = groupsModel();
    const std::optional<KovGroup> group = groups ? groups->group(groupId) : std::nullopt;
    if (!group)
        return;
    m_tasks.spawn([](QPointer<GroupsModel> groups, KovGroup group) -> QCoro::Task<> {
        if (groups)
            co_await groups->awaitRestore(std::move(group));
    }(groups, *group));
}

void KovEditorFlow::requestGroupArchive(const QString &groupId, bool fromPanel)
{
    const std::optional<KovGroup> group = groupsModel() ? groupsModel()->group(groupId) : std::nullopt;
    if (!group || group->isArchived())
        return;
    setPendingAction(
        PendingAction{MainWindowPresentation::KovAction::archive, {}, isWorking(*group), group, fromPanel});
}

void KovEditorFlow::requestGroupDelete(const QString &groupId, bool fromPanel)
{
    const std::optional<KovGroup> group = groupsModel() ? groupsModel()->group(groupId) : std::nullopt;
    if (!group)
        return;
    setPendingAction(PendingAction{MainWindowPresentation::KovAction::remove, {}, false, group, fromPanel});
}

void KovEditorFlow::requestArchive(const QString &kovId)
{
    const std::optional<Kov> kov = list() ? list()->kov(kovId) : std::nullopt;
    if (!kov || kov->isArchived())
        return;
    setPendingAction(PendingAction{MainWindowPresentation::KovAction::archive,
                                   *kov,
                                   m_session && m_session->kovs()->hasActiveRun(*kov),
                                   {},
                                   false});
}

void KovEditorFlow::requestDelete(const QString &kovId)
{
    const std::optional<Kov> kov = list() ? list()->kov(kovId) : std::nullopt;
    if (!kov)
        return;
    setPendingAction(PendingAction{MainWindowPresentation::KovAction::remove, *kov, false, {}, false});
}

void KovEditorFlow::dismissAction()
{
    setPendingAction(std::nullopt);
}

void KovEditorFlow::confirmAction()
{
    if (!m_pendingAction)
        return;
    const PendingAction action = *m_pendingAction;
    setPendingAction(std::nullopt);
    m_tasks.spawn(doAction(action, m_tasks.token()));
}

QCoro::Task<> KovEditorFlow::doAction(PendingAction action, CancelToken cancel)
{
    QPointer<KovsFeature> kovs = m_session ? m_session->kovs() : nullptr;
    if (!kovs)
        co_return;
    if (action.group) {
        if (action.action == MainWindowPresentation::KovAction::archive)
            co_await kovs->awaitArchive(*action.group);
        else
            co_await kovs->awaitRemove(*action.group);
        cancel.throwIfCancelled();
        // Whatever the outcome: every panel closes after an action from one; the group's screen closes
        // once the group has left the list (an archived group stays, archived).
        if (action.fromPanel)
            m_panels->closeAll();
        if (m_sidebar->selectedKovId() == action.group->id &&
            !(groupsModel() && groupsModel()->group(action.group->id)))
            m_sidebar->select({});
        co_return;
    }
    if (action.action == MainWindowPresentation::KovAction::archive)
        co_await kovs->awaitArchive(action.kov);
    else
        co_await kovs->awaitRemove(action.kov);
    cancel.throwIfCancelled();
    // Whatever the outcome: an archived Kov stays selected where the archived Kovs show; else nothing is.
    if (m_sidebar->selectedKovId() == action.kov.id) {
        const std::optional<Kov> now = list() ? list()->kov(action.kov.id) : std::nullopt;
        if (!now || (now->isArchived() && !m_sidebar->showsArchived()))
            m_sidebar->select({});
        else
            Q_EMIT m_sidebar->selectionChanged();
    }
}

void KovEditorFlow::restore(const QString &kovId)
{
    const std::optional<Kov> kov = list() ? list()->kov(kovId) : std::nullopt;
    if (!kov || !kov->isArchived() || !m_session)
        return;
    m_tasks.spawn([](QPointer<KovsFeature> kovs, Kov kov) -> QCoro::Task<> {
        if (kovs)
            co_await kovs->awaitRestore(std::move(kov));
    }(m_session->kovs(), *kov));
}

void KovEditorFlow::setPendingAction(std::optional<PendingAction> action)
{
    const bool had = m_pendingAction.has_value();
    m_pendingAction = std::move(action);
    if (had || m_pendingAction)
        Q_EMIT pendingActionChanged();
}

QString KovEditorFlow::actionTitle() const
{
    if (m_pendingAction && m_pendingAction->group)
        return GroupPresentation::actionTitle(groupAction(m_pendingAction->action));
    return m_pendingAction ? MainWindowPresentation::actionTitle(m_pendingAction->action) : QString();
}

QString KovEditorFlow::actionMessage() const
{
    // The group's texts come from the record as it was when asked, as does the action.
    if (m_pendingAction && m_pendingAction->group)
        return GroupPresentation::actionMessage(groupAction(m_pendingAction->action), m_pendingAction->group->name,
                                                m_pendingAction->replyRunning);
    return m_pendingAction ? MainWindowPresentation::actionMessage(m_pendingAction->action, m_pendingAction->kov.name,
                                                                   m_pendingAction->replyRunning)
                           : QString();
}

QString KovEditorFlow::actionConfirm() const
{
    if (m_pendingAction && m_pendingAction->group)
        return GroupPresentation::actionConfirm(groupAction(m_pendingAction->action));
    return m_pendingAction ? MainWindowPresentation::actionConfirm(m_pendingAction->action) : QString();
}

bool KovEditorFlow::actionIsDestructive() const
{
    return m_pendingAction && m_pendingAction->action == MainWindowPresentation::KovAction::remove;
}

} // namespace kov

#include "moc_koveditorflow.cpp"
