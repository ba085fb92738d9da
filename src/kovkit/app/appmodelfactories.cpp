// The feature models that screens ask for, made by the account's features (a few also while signed out);
// screens never build them themselves. A model a screen keeps after sign-out reports to nothing: the
// features' hooks check the ended account's token.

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

KovEditorModel *AppModel::makeEditor(KovEditorModel::Mode mode)
{
    if (m_session)
        return m_session->kovs()->makeEditor(std::move(mode));
    // Signed out: no catalogue to choose from.
    KovEditorModel::Services services;
    services.api = m_services.api;
    services.operationId = OperationID::make();
    return new KovEditorModel(AccountContext::watchedBy(currentWatch()), std::move(services), std::move(mode));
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
    return m_session ? m_session->kovs()->makeRunContext(runId, kov) : nullptr;
}

SkillEditorModel *AppModel::makeSkillEditor(const ChatMessage &message, ConversationModel *conversation)
{
    return m_session ? m_session->kovs()->makeSkillEditor(message, conversation) : nullptr;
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

} // namespace kov
