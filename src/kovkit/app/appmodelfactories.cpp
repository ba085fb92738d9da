// The feature models that screens ask for, made by the account's features (a few also while signed out);
// screens never build them themselves. A model a screen keeps after sign-out reports to nothing: the
// features' hooks check the ended account's token. The wiring here keeps the account's conversations in
// step with what the features announce.

#include "app/appmodel.h"

#include "app/kovlistmodel.h"
#include "connections/approvalsmodel.h"
#include "connections/connectionsfeature.h"
#include "connections/kovaccessmodel.h"
#include "connections/kovgrantsmodel.h"
#include "conversation/conversationmodel.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/kovdelegationmodel.h"
#include "files/filepreviewmodel.h"
#include "files/filesfeature.h"
#include "files/kovfilesmodel.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "mcp/kovmcpgrantsmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcpfeature.h"
#include "memory/kovmemorymodel.h"
#include "memory/memoryfeature.h"
#include "modelchoice/modelcatalogmodel.h"
#include "networking/api/kovapi.h"
#include "records/modelcatalog.h"
#include "schedule/activitymodel.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "skills/kovskillsmodel.h"
#include "skills/runcontextmodel.h"
#include "skills/skillcomposermodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"

#include <QTimeZone>

namespace kov {

namespace {

// Reloads what a composer offers in a task of the session's that nobody waits for; the composer belongs to
// its conversation, which the session may drop while the load runs.
void reloadComposer(AccountSession *session, SkillComposerModel *composer)
{
    if (!composer)
        return;
    session->tasks().spawn([](QPointer<SkillComposerModel> composer) -> QCoro::Task<> {
        if (composer)
            co_await composer->load();
    }(composer));
}

// Reloads what every open composer offers.
void reloadComposers(AccountSession *session)
{
    for (const QPointer<ConversationModel> &model : std::as_const(session->conversations))
        if (model)
            reloadComposer(session, model->skillComposer());
}

} // namespace

KovEditorModel *AppModel::makeEditor(KovEditorModel::Mode mode)
{
    KovEditorModel::Services services;
    services.api = m_services.api;
    services.operationId = OperationID::make();
    services.catalog = modelCatalog();
    AccountContext context = m_session ? m_session->context() : AccountContext::watchedBy(currentWatch());
    return new KovEditorModel(std::move(context), std::move(services), std::move(mode));
}

GroupEditorModel *AppModel::makeGroupEditor(GroupEditorModel::Mode mode)
{
    if (m_session)
        return m_session->groups()->makeEditor(std::move(mode));
    // Signed out: no Kovs to choose from.
    AccountContext context = AccountContext::watchedBy(currentWatch());
    return new GroupEditorModel(std::move(context), {m_services.api, OperationID::make()}, std::move(mode));
}

RunContextModel *AppModel::makeRunContextModel(const QString &runId, const Kov &kov)
{
    if (!m_session)
        return nullptr;
    // The account's catalogue while it lasts (the panel may outlive the account); then the short form of
    // the id.
    return m_session->skills()->makeRunContext(
        runId, kov.id, [catalog = QPointer<ModelCatalogModel>(modelCatalog())](const QString &modelId) {
            return catalog ? catalog->displayName(modelId) : ModelNames::shortName(modelId);
        });
}

void AppModel::wireFeatures()
{
    AccountSession *session = m_session;
    QObject::connect(session->groups(), &GroupsFeature::groupApplied, this, &AppModel::groupDidChange);
    QObject::connect(session->groups(), &GroupsFeature::groupRemoved, this, &AppModel::groupWasRemoved);
    // The session is the context: its end disconnects all of it.
    QObject::connect(session->skills(), &SkillsFeature::skillSaved, session,
                     [session](const Skill &saved, const std::optional<QString> &proposalId) {
                         if (proposalId)
                             for (const QPointer<ConversationModel> &conversation :
                                  std::as_const(session->conversations))
                                 if (conversation)
                                     conversation->skillProposalSaved(*proposalId, saved);
                         reloadComposers(session);
                     });
    // The Kov's composer offers the changed skills, if its conversation was opened.
    QObject::connect(session->skills(), &SkillsFeature::kovSkillsChanged, session,
                     [session](const QString &conversationId) {
                         const QPointer<ConversationModel> conversation = session->conversations.value(conversationId);
                         if (conversation)
                             reloadComposer(session, conversation->skillComposer());
                     });
}

SkillEditorModel *AppModel::makeSkillEditor(const ChatMessage &message, ConversationModel *conversation)
{
    const std::optional<ProposalActions::SkillProposal> proposal =
        conversation ? ProposalActions::skillProposal(message) : std::nullopt;
    if (!m_session)
        return nullptr;
    if (proposal)
        return m_session->skills()->makeEditor(SkillEditorModel::Mode::create(message.runId, proposal->id),
                                               proposal->definition);
    return m_session->skills()->makeEditor(SkillEditorModel::Mode::create(message.runId), std::nullopt);
}

RoutinesModel *AppModel::routinesModel(const Kov &kov)
{
    return m_session ? m_session->schedule()->routines(kov.id) : nullptr;
}

RoutineDetailModel *AppModel::makeRoutineDetail(const Routine &routine)
{
    return m_session ? m_session->schedule()->routineDetail(routine) : nullptr;
}

RoutineFormModel *AppModel::makeRoutineForm(const Kov &kov, const std::optional<QString> &prefill)
{
    if (m_session)
        return m_session->schedule()->makeRoutineForm(kov, prefill);
    // Signed out: a form that saves nowhere else.
    RoutineFormModel::Services services{m_services.api, QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                                        m_services.api, m_services.api, m_services.api};
    return new RoutineFormModel(AccountContext::watchedBy(currentWatch()), std::move(services),
                                RoutineFormModel::Mode::create(kov.id), kov.name, prefill);
}

RoutineFormModel *AppModel::makeRoutineForm(const Routine &editing)
{
    const QString name = kovName(editing.kovId).value_or(tr("Kov"));
    if (m_session)
        return m_session->schedule()->makeRoutineForm(editing, name);
    RoutineFormModel::Services services{m_services.api, QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                                        m_services.api, m_services.api, m_services.api};
    return new RoutineFormModel(AccountContext::watchedBy(currentWatch()), std::move(services),
                                RoutineFormModel::Mode::edit(editing), name, std::nullopt);
}

Kov AppModel::routineKov(const Routine &routine) const
{
    const KovListModel *list = kovList();
    const std::optional<Kov> owner = list ? list->kov(routine.kovId) : std::nullopt;
    Kov kov;
    kov.id = routine.kovId;
    kov.workspaceId = owner ? owner->workspaceId : QString();
    kov.name = (owner ? owner->name : tr("Kov")) + QStringLiteral(": ") + routine.definition.name;
    kov.instructions = owner ? owner->instructions : QString();
    kov.configVersion = owner ? owner->configVersion : 1;
    kov.conversationId = routine.conversationId;
    kov.createdAt = owner ? owner->createdAt : routine.createdAt;
    kov.updatedAt = owner ? owner->updatedAt : routine.updatedAt;
    kov.modelMode = ModelModeCase::automatic;
    return kov;
}

ConversationModel *AppModel::routineConversationModel(const Routine &routine)
{
    ConversationModel *model = conversationModel(routineKov(routine));
    if (model)
        model->setIsReadOnly(true);
    return model;
}

Kov AppModel::groupKov(const KovGroup &group)
{
    Kov kov;
    kov.id = group.id;
    kov.workspaceId = group.workspaceId;
    kov.name = group.name;
    kov.configVersion = 1;
    kov.conversationId = group.conversationId;
    kov.archivedAt = group.archivedAt;
    kov.createdAt = group.createdAt;
    kov.updatedAt = group.updatedAt;
    kov.modelMode = ModelModeCase::automatic;
    kov.unread = group.unread;
    return kov;
}

std::optional<QString> AppModel::authorName(const std::optional<QString> &kovId) const
{
    return kovId ? kovName(*kovId) : std::nullopt;
}

std::optional<QString> AppModel::approvalSourceLine(const ApprovalOrigin &origin, const QString &kovId) const
{
    std::optional<QString> routineName;
    if (origin.kind() == ApprovalOrigin::Kind::routine && m_session)
        if (const std::optional<Routine> routine =
                m_session->schedule()->routineOfConversation(kovId, origin.conversationId()))
            routineName = routine->definition.name;
    return origin.sourceLine(routineName);
}

int AppModel::dockBadgeCount() const
{
    const KovListModel *list = kovList();
    const GroupsModel *groupsModel = groups();
    const ApprovalsModel *approvalsModel = approvals();
    return (list ? list->unreadTotal() : 0) + (groupsModel ? groupsModel->unreadTotal() : 0) +
           (approvalsModel ? int(approvalsModel->pending().size()) : 0);
}

int AppModel::accountBadgeCount() const
{
    const ActivityModel *model = activity();
    return model ? model->unreadCount() : 0;
}

bool AppModel::hasActiveRun(const Kov &kov) const
{
    if (!m_session)
        return false;
    const ConversationModel *model = m_session->conversations.value(kov.conversationId);
    return model && model->isRunActive();
}

} // namespace kov
