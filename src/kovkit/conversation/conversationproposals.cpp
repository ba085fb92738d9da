#include "conversation/conversationmodel.h"

// The proposals of replies as the transcript holds them (what the user does with them is ProposalActions'),
// and the statuses of tasks that replies handed to other Kovs.

#include "account/sessionwatch.h"
#include "delegation/delegationcard.h"
#include "delegation/delegationsmodel.h"
#include "networking/api/skillsmemoryapi.h"

using namespace Qt::StringLiterals;

namespace kov {

void ConversationModel::applyProposal(const Proposal &incoming)
{
    if (m_store->takeProposal(incoming))
        saveTranscript();
}

ProposalActions *ConversationModel::makeProposalActions()
{
    ProposalActions::Services services;
    services.api = m_services.memoryAPI;
    services.session = m_services.session;
    services.makeOperationId = m_services.makeOperationId;
    services.kovId = m_kovId;
    auto *actions = new ProposalActions(std::move(services), this);
    connect(actions, &ProposalActions::proposalAnswered, this, &ConversationModel::applyProposal);
    // The session watch reports the end of the session; this conversation stops listening.
    connect(actions, &ProposalActions::sessionRefused, this, [this] {
        setSessionEnded(true);
        stopListening();
    });
    return actions;
}

void ConversationModel::skillProposalSaved(const QString &proposalId, const Skill &skill)
{
    if (std::optional<Proposal> found = m_store->proposal(proposalId))
        m_proposalActions->skillSaved(std::move(*found), skill);
}

void ConversationModel::applyTask(const Delegation &task)
{
    if (m_delegations)
        m_delegations->apply(task);
    if (m_store->takeTaskStatus(task))
        saveTranscript();
}

} // namespace kov
