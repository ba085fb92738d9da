#include "groups/groupsfeature.h"

#include "groups/groupsmodel.h"
#include "networking/workspaceevents.h"
#include "records/group.h"

namespace kov {

GroupsFeature::GroupsFeature(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{
    m_groups = new GroupsModel(m_context, {m_services.api}, this);
    // The list is a child: these never outlive the feature.
    m_groups->onApplied = [this](const KovGroup &group) { Q_EMIT groupApplied(group); };
    m_groups->onRemoved = [this](const KovGroup &group) { Q_EMIT groupRemoved(group); };
    // What the conversations' streams say of groups, their unread replies and what was read.
    if (m_context.events) {
        GroupsModel *groups = m_groups;
        connect(m_context.events, &WorkspaceEvents::groupUpdated, groups,
                [groups](const KovGroup &group) { groups->apply(group); });
        connect(m_context.events, &WorkspaceEvents::kovUnread, groups,
                [groups](const KovUnreadEvent &event) { groups->apply(event); });
        connect(m_context.events, &WorkspaceEvents::conversationRead, groups,
                [groups](const ReadState &state) { groups->apply(state); });
    }
}

GroupsFeature::~GroupsFeature() = default;

GroupEditorModel *GroupsFeature::makeEditor(GroupEditorModel::Mode mode)
{
    return new GroupEditorModel(m_context, {m_services.api, m_context.makeOperationId()}, std::move(mode));
}

void GroupsFeature::stop()
{
    m_groups->stop();
}

} // namespace kov

#include "moc_groupsfeature.cpp"
