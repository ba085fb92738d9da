#include "conversation/conversationmodel.h"

// The proposals of replies (skills and memory records to save), the user's edits of memory proposals, and
// the statuses of tasks that replies handed to other Kovs.

#include "account/sessionwatch.h"
#include "delegation/delegationcard.h"
#include "delegation/delegationsmodel.h"
#include "networking/api/kovapi.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

constexpr qsizetype memoryLimit = 2000;

qsizetype graphemes(const QString &text, qsizetype stopAfter)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        if (++count > stopAfter)
            break;
    return count;
}

// A retry of the same text and scope reuses its operation id; anything else is a new save.
QString memoryOperationKey(const QString &proposalId, const MemoryDraft &draft)
{
    return proposalId + QChar(0) + draft.content.trimmed() + QChar(0) + wireText(draft.scope);
}

} // namespace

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

MemoryDraft ConversationModel::memoryDraft(const Proposal &proposal) const
{
    if (const auto held = m_memoryDrafts.constFind(proposal.id); held != m_memoryDrafts.cend())
        return *held;
    const auto *memory = std::get_if<MemoryProposal>(&proposal.payload);
    return MemoryDraft{memory ? memory->content : QString(), MemoryScope::kov};
}

void ConversationModel::setMemoryContent(const QString &content, const Proposal &proposal)
{
    MemoryDraft draft = memoryDraft(proposal);
    draft.content = content;
    m_memoryDrafts.insert(proposal.id, draft);
    Q_EMIT memoryDraftsChanged();
}

void ConversationModel::setMemoryScope(MemoryScope scope, const Proposal &proposal)
{
    MemoryDraft draft = memoryDraft(proposal);
    draft.scope = scope;
    m_memoryDrafts.insert(proposal.id, draft);
    Q_EMIT memoryDraftsChanged();
}

std::optional<MemoryScope> ConversationModel::suggestedScope(const Proposal &proposal)
{
    const auto *memory = std::get_if<MemoryProposal>(&proposal.payload);
    if (memory && memory->scope == MemoryScope::workspace)
        return MemoryScope::workspace;
    return std::nullopt;
}

std::optional<QString> ConversationModel::memoryValidation(const Proposal &proposal) const
{
    const QString text = memoryDraft(proposal).content.trimmed();
    if (text.isEmpty())
        return tr("Write what the Kov should remember.");
    if (text.size() > memoryLimit && graphemes(text, memoryLimit) > memoryLimit)
        return tr("A memory can hold %1 characters at most.").arg(memoryLimit);
    return std::nullopt;
}

void ConversationModel::removeMemoryDraft(const QString &proposalId)
{
    if (m_memoryDrafts.remove(proposalId))
        Q_EMIT memoryDraftsChanged();
}

void ConversationModel::setProposalBusy(const QString &proposalId, bool busy)
{
    const bool changed = busy ? !m_proposalBusy.contains(proposalId) : m_proposalBusy.contains(proposalId);
    if (!changed)
        return;
    if (busy)
        m_proposalBusy.insert(proposalId);
    else
        m_proposalBusy.remove(proposalId);
    Q_EMIT proposalBusyChanged();
}

void ConversationModel::setProposalIssue(const QString &proposalId, std::optional<ProposalIssue> issue)
{
    if (m_proposalIssues.value(proposalId) == issue.value_or(ProposalIssue{}) &&
        m_proposalIssues.contains(proposalId) == issue.has_value())
        return;
    if (issue)
        m_proposalIssues.insert(proposalId, *issue);
    else
        m_proposalIssues.remove(proposalId);
    Q_EMIT proposalIssuesChanged();
}

void ConversationModel::clearProposalIssue(const QString &proposalId)
{
    setProposalIssue(proposalId, std::nullopt);
}

ProposalIssue ConversationModel::issue(const Failure &failure)
{
    if (failure.api && failure.api->isSecretRejected())
        return ProposalIssue{tr("That looks like a password, token or key. A Kov never stores secrets as memory. To "
                                "let a Kov use an account, connect it in Connections settings."),
                             true};
    if (failure.endsSession()) {
        // The session watch reports the end of the session; this conversation stops listening.
        setSessionEnded(true);
        stopListening();
    }
    return ProposalIssue{failureSentence(failure), false};
}

QCoro::Task<std::optional<MemoryRecord>> ConversationModel::saveMemory(Proposal proposal)
{
    if (proposal.kind != ProposalKind::memory || proposal.status != ProposalStatus::pending ||
        m_proposalBusy.contains(proposal.id))
        co_return std::nullopt;
    if (memoryValidation(proposal))
        co_return std::nullopt;
    const MemoryDraft draft = memoryDraft(proposal);
    const QString content = draft.content.trimmed();
    const QString key = memoryOperationKey(proposal.id, draft);
    QString operationId = m_memoryOperationIds.value(key);
    if (operationId.isEmpty()) {
        operationId = m_services.makeOperationId();
        m_memoryOperationIds.insert(key, operationId);
    }
    setProposalBusy(proposal.id, true);
    clearProposalIssue(proposal.id);

    const CancelToken cancel = m_tasks.token();
    const auto session = m_services.session;
    const std::optional<QString> kovId =
        draft.scope == MemoryScope::kov ? std::optional<QString>(m_kovId) : std::nullopt;
    const Outcome<MemoryRecord> record = co_await session->attempt(
        m_services.api->createMemory(operationId, kovId, draft.scope, content, proposal.messageId, proposal.runId,
                                     std::nullopt, cancel),
        cancel);
    if (record.isCancelled())
        co_return std::nullopt; // the model may be gone
    setProposalBusy(proposal.id, false);
    if (!record) {
        setProposalIssue(proposal.id, issue(*record.failure()));
        co_return std::nullopt;
    }
    m_memoryOperationIds.remove(key);
    removeMemoryDraft(proposal.id);
    Proposal saved = proposal;
    saved.status = ProposalStatus::saved;
    saved.savedId = record->id;
    // The saved card shows what was kept: the user's edit, not the text first proposed.
    saved.payload = MemoryProposal{draft.scope, content};
    applyProposal(saved);
    co_return MemoryRecord(record.value());
}

QCoro::Task<bool> ConversationModel::dismiss(Proposal proposal)
{
    if (proposal.status != ProposalStatus::pending || m_proposalBusy.contains(proposal.id))
        co_return false;
    setProposalBusy(proposal.id, true);
    clearProposalIssue(proposal.id);

    const CancelToken cancel = m_tasks.token();
    const auto session = m_services.session;
    const Outcome<Proposal> answer =
        co_await session->attempt(m_services.api->dismissProposal(proposal.id, cancel), cancel);
    if (answer.isCancelled())
        co_return false;
    setProposalBusy(proposal.id, false);
    if (answer) {
        Proposal dismissed = answer.value();
        if (dismissed.status == ProposalStatus::pending)
            dismissed.status = ProposalStatus::dismissed;
        applyProposal(dismissed);
        removeMemoryDraft(proposal.id);
        co_return true;
    }
    // The service no longer knows it: as good as dismissed.
    if (const APIError *error = answer.apiError(); error && error->code() == APIErrorCode::notFound) {
        proposal.status = ProposalStatus::dismissed;
        applyProposal(proposal);
        co_return true;
    }
    setProposalIssue(proposal.id, issue(*answer.failure()));
    co_return false;
}

void ConversationModel::skillProposalSaved(const QString &proposalId, const Skill &skill)
{
    std::optional<Proposal> found = proposal(proposalId);
    if (!found)
        return;
    found->status = ProposalStatus::saved;
    found->savedId = skill.id;
    applyProposal(*found);
    m_tasks.spawn(readBackProposal(proposalId, m_tasks.token()));
}

QCoro::Task<> ConversationModel::readBackProposal(QString proposalId, CancelToken cancel)
{
    const auto session = m_services.session;
    const Outcome<Proposal> fresh = co_await session->attempt(m_services.api->proposal(proposalId, cancel), cancel);
    // A failed read-back changes nothing: the card already shows the proposal saved.
    if (fresh.isCancelled() || !fresh || fresh->status == ProposalStatus::pending)
        co_return;
    applyProposal(fresh.value());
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
