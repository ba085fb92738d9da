#include "conversation/rowcards.h"

#include "conversation/transcriptstore.h"

namespace kov {

RowCards::RowCards(const TranscriptStore &store, QPointer<DelegationsModel> delegations,
                   QPointer<ApprovalsModel> approvals, std::function<QString()> kovName)
    : m_store(store)
    , m_delegations(std::move(delegations))
    , m_approvals(std::move(approvals))
    , m_kovName(std::move(kovName))
{}

QHash<QString, Delegation> RowCards::tasks() const
{
    return m_delegations ? m_delegations->tasks() : QHash<QString, Delegation>();
}

QList<ArtifactCard> RowCards::artifactCards(const ChatMessage &message) const
{
    QList<ArtifactCard> cards;
    cards.reserve(message.artifacts.size());
    for (const FileRef &ref : message.artifacts)
        cards.append(ArtifactCard::from(ref, m_kovName()));
    return cards;
}

std::optional<WorkLog> RowCards::workLog(const ChatMessage &message) const
{
    return m_store.workLog(message, tasks(), m_approvals ? m_approvals->actions() : QHash<QString, Action>());
}

QList<DelegationCard> RowCards::delegationCards(const ChatMessage &message) const
{
    const QHash<QString, Delegation> known = tasks();
    QList<DelegationCard> cards;
    cards.reserve(message.delegations.size());
    for (const DelegationRef &ref : message.delegations) {
        const auto held = known.constFind(ref.taskId);
        const std::optional<Delegation> task = held != known.cend() ? std::optional(*held) : std::nullopt;
        cards.append(DelegationCard::make(ref, task, std::nullopt, m_kovName()));
    }
    return cards;
}

std::optional<DelegationSummary> RowCards::delegationSummary(const ChatMessage &message) const
{
    return DelegationSummary::make(delegationCards(message), m_kovName());
}

} // namespace kov
