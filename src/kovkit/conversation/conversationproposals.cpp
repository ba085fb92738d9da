#include "conversation/conversationmodel.h"

// The proposals of replies as the transcript holds them (what the user does with them is ProposalActions'),
// and the statuses of tasks that replies handed to other Kovs.

#include "account/sessionwatch.h"
#include "delegation/delegationcard.h"
#include "delegation/delegationsmodel.h"
#include "networking/api/kovapi.h"

using namespace Qt::StringLiterals;

namespace kov {

std::optional<Proposal> ConversationModel::proposal(const QString &id) const
{
    for (const ChatMessage &row : messages())
        for (const Proposal &held : row.proposals)
            if (held.id == id)
                return held;
    return std::nullopt;
}

QList<DelegationCard> ConversationModel::delegationCards(const ChatMessage &message) const
{
    QList<DelegationCard> cards;
    cards.reserve(message.delegations.size());
    for (const DelegationRef &ref : message.delegations) {
        std::optional<Delegation> task;
        if (m_delegations) {
            const QHash<QString, Delegation> &tasks = m_delegations->tasks();
            if (const auto held = tasks.constFind(ref.taskId); held != tasks.cend())
                task = *held;
        }
        cards.append(DelegationCard::make(ref, task, std::nullopt, m_kovName));
    }
    return cards;
}

std::optional<DelegationSummary> ConversationModel::delegationSummary(const ChatMessage &message) const
{
    return DelegationSummary::make(delegationCards(message), m_kovName);
}

void ConversationModel::applyProposal(const Proposal &incoming)
{
    for (const ChatMessage &row : messages()) {
        for (qsizetype i = 0; i < row.proposals.size(); ++i) {
            if (row.proposals.at(i).id != incoming.id)
                continue;
            // A decision made here or elsewhere is never undone by an older undecided copy.
            const Proposal &held = row.proposals.at(i);
            if (!isDecided(incoming.status) && isDecided(held.status))
                return;
            ChatMessage changed = row;
            changed.proposals[i] = incoming;
            // A later copy of a saved memory may still carry the text first proposed: keep the one saved.
            if (incoming.status == ProposalStatus::saved && held.status == ProposalStatus::saved &&
                incoming.savedId == held.savedId && std::holds_alternative<MemoryProposal>(held.payload))
                changed.proposals[i].payload = held.payload;
            m_transcript->store().upsert(changed);
            saveTranscript();
            return;
        }
    }
    if (incoming.messageId) {
        if (const ChatMessage *row = m_transcript->message(*incoming.messageId)) {
            ChatMessage changed = *row;
            changed.proposals.append(incoming);
            m_transcript->store().upsert(changed);
            saveTranscript();
            return;
        }
    }
    // Its message has not arrived: the merge of that message picks it up.
    m_orphanProposals.insert(incoming.id, incoming);
}

ProposalActions *ConversationModel::makeProposalActions()
{
    ProposalActions::Services services;
    services.api = m_services.api;
    services.session = m_services.session;
    services.makeOperationId = m_services.makeOperationId;
    services.kovId = m_kovId;
    auto *actions = new ProposalActions(std::move(services), this);
    connect(actions, &ProposalActions::memoryDraftsChanged, this, &ConversationModel::memoryDraftsChanged);
    connect(actions, &ProposalActions::busyChanged, this, &ConversationModel::proposalBusyChanged);
    connect(actions, &ProposalActions::issuesChanged, this, &ConversationModel::proposalIssuesChanged);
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
    if (std::optional<Proposal> found = proposal(proposalId))
        m_proposalActions->skillSaved(std::move(*found), skill);
}

std::optional<ConversationModel::SkillProposal> ConversationModel::skillProposal(const ChatMessage &message)
{
    for (const Proposal &held : message.proposals)
        if (const auto *skill = std::get_if<SkillDefinition>(&held.payload);
            skill && held.kind == ProposalKind::skill && held.status == ProposalStatus::pending)
            return SkillProposal{held.id, *skill};
    return std::nullopt;
}

void ConversationModel::applyTask(const Delegation &task)
{
    if (m_delegations)
        m_delegations->apply(task);
    bool changed = false;
    const QList<ChatMessage> rows = messages();
    for (const ChatMessage &row : rows) {
        for (qsizetype i = 0; i < row.delegations.size(); ++i) {
            if (row.delegations.at(i).taskId != task.id)
                continue;
            const DelegationStatus status = DelegationCard::effectiveStatus(row.delegations.at(i), task);
            if (status != row.delegations.at(i).status) {
                ChatMessage updated = row;
                updated.delegations[i].status = status;
                m_transcript->store().upsert(updated);
                changed = true;
            }
            break; // only the first reference of the task in each message
        }
    }
    if (changed)
        saveTranscript();
}

} // namespace kov
