#include "conversation/proposalactions.h"

#include "networking/api/skillsmemoryapi.h"

#include <QTextBoundaryFinder>

namespace kov {

namespace {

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

ProposalActions::ProposalActions(AccountContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
{}

MemoryDraft ProposalActions::memoryDraft(const Proposal &proposal) const
{
    if (const auto held = m_memoryDrafts.constFind(proposal.id); held != m_memoryDrafts.cend())
        return *held;
    const auto *memory = std::get_if<MemoryProposal>(&proposal.payload);
    return MemoryDraft{memory ? memory->content : QString(), MemoryScope::kov};
}

void ProposalActions::setMemoryContent(const QString &content, const Proposal &proposal)
{
    MemoryDraft draft = memoryDraft(proposal);
    draft.content = content;
    m_memoryDrafts.insert(proposal.id, draft);
    Q_EMIT memoryDraftsChanged();
}

void ProposalActions::setMemoryScope(MemoryScope scope, const Proposal &proposal)
{
    MemoryDraft draft = memoryDraft(proposal);
    draft.scope = scope;
    m_memoryDrafts.insert(proposal.id, draft);
    Q_EMIT memoryDraftsChanged();
}

std::optional<ProposalActions::SkillProposal> ProposalActions::skillProposal(const ChatMessage &message)
{
    for (const Proposal &held : message.proposals)
        if (const auto *skill = std::get_if<SkillDefinition>(&held.payload);
            skill && held.kind == ProposalKind::skill && held.status == ProposalStatus::pending)
            return SkillProposal{held.id, *skill};
    return std::nullopt;
}

std::optional<MemoryScope> ProposalActions::suggestedScope(const Proposal &proposal)
{
    const auto *memory = std::get_if<MemoryProposal>(&proposal.payload);
    if (memory && memory->scope == MemoryScope::workspace)
        return MemoryScope::workspace;
    return std::nullopt;
}

std::optional<QString> ProposalActions::memoryValidation(const Proposal &proposal) const
{
    const QString text = memoryDraft(proposal).content.trimmed();
    if (text.isEmpty())
        return tr("Write what the Kov should remember.");
    if (text.size() > memoryLimit && graphemes(text, memoryLimit) > memoryLimit)
        return tr("A memory can hold %1 characters at most.").arg(memoryLimit);
    return std::nullopt;
}

void ProposalActions::removeMemoryDraft(const QString &proposalId)
{
    if (m_memoryDrafts.remove(proposalId))
        Q_EMIT memoryDraftsChanged();
}

void ProposalActions::setBusy(const QString &proposalId, bool busy)
{
    const bool changed = busy ? !m_busy.contains(proposalId) : m_busy.contains(proposalId);
    if (!changed)
        return;
    if (busy)
        m_busy.insert(proposalId);
    else
        m_busy.remove(proposalId);
    Q_EMIT busyChanged();
}

void ProposalActions::setIssue(const QString &proposalId, std::optional<ProposalIssue> issue)
{
    if (m_issues.value(proposalId) == issue.value_or(ProposalIssue{}) &&
        m_issues.contains(proposalId) == issue.has_value())
        return;
    if (issue)
        m_issues.insert(proposalId, *issue);
    else
        m_issues.remove(proposalId);
    Q_EMIT issuesChanged();
}

void ProposalActions::clearIssue(const QString &proposalId)
{
    setIssue(proposalId, std::nullopt);
}

ProposalIssue ProposalActions::issue(const Failure &failure)
{
    if (failure.api && failure.api->isSecretRejected())
        return ProposalIssue{tr("That looks like a password, token or key. A Kov never stores secrets as memory. To "
                                "let a Kov use an account, connect it in Connections settings."),
                             true};
    if (failure.endsSession())
        Q_EMIT sessionRefused(); // the session watch reports the end of the session itself
    return ProposalIssue{failureSentence(failure), false};
}

QCoro::Task<std::optional<MemoryRecord>> ProposalActions::awaitSaveMemory(Proposal proposal)
{
    if (proposal.kind != ProposalKind::memory || proposal.status != ProposalStatus::pending ||
        m_busy.contains(proposal.id))
        co_return std::nullopt;
    if (memoryValidation(proposal))
        co_return std::nullopt;
    const MemoryDraft draft = memoryDraft(proposal);
    const QString content = draft.content.trimmed();
    const QString key = memoryOperationKey(proposal.id, draft);
    QString operationId = m_memoryOperationIds.value(key);
    if (operationId.isEmpty()) {
        operationId = m_context.makeOperationId();
        m_memoryOperationIds.insert(key, operationId);
    }
    setBusy(proposal.id, true);
    clearIssue(proposal.id);

    const CancelToken cancel = m_tasks.token();
    const auto session = m_context.session;
    const std::optional<QString> kovId =
        draft.scope == MemoryScope::kov ? std::optional<QString>(m_services.kovId) : std::nullopt;
    const Outcome<MemoryRecord> record = co_await session->attempt(
        m_services.api->createMemory(operationId, kovId, draft.scope, content, proposal.messageId, proposal.runId,
                                     std::nullopt, cancel),
        cancel);
    if (record.isCancelled())
        co_return std::nullopt; // the owner may be gone
    setBusy(proposal.id, false);
    if (!record) {
        setIssue(proposal.id, issue(*record.failure()));
        co_return std::nullopt;
    }
    m_memoryOperationIds.remove(key);
    removeMemoryDraft(proposal.id);
    Proposal saved = proposal;
    saved.status = ProposalStatus::saved;
    saved.savedId = record->id;
    // The saved card shows what was kept: the user's edit, not the text first proposed.
    saved.payload = MemoryProposal{draft.scope, content};
    Q_EMIT proposalAnswered(saved);
    co_return MemoryRecord(record.value());
}

QCoro::Task<bool> ProposalActions::awaitDismiss(Proposal proposal)
{
    if (proposal.status != ProposalStatus::pending || m_busy.contains(proposal.id))
        co_return false;
    setBusy(proposal.id, true);
    clearIssue(proposal.id);

    const CancelToken cancel = m_tasks.token();
    const auto session = m_context.session;
    const Outcome<Proposal> answer =
        co_await session->attempt(m_services.api->dismissProposal(proposal.id, cancel), cancel);
    if (answer.isCancelled())
        co_return false;
    setBusy(proposal.id, false);
    if (answer) {
        Proposal dismissed = answer.value();
        if (dismissed.status == ProposalStatus::pending)
            dismissed.status = ProposalStatus::dismissed;
        Q_EMIT proposalAnswered(dismissed);
        removeMemoryDraft(proposal.id);
        co_return true;
    }
    // The service no longer knows it: as good as dismissed.
    if (const APIError *error = answer.apiError(); error && error->code() == APIErrorCode::notFound) {
        proposal.status = ProposalStatus::dismissed;
        Q_EMIT proposalAnswered(proposal);
        co_return true;
    }
    setIssue(proposal.id, issue(*answer.failure()));
    co_return false;
}

void ProposalActions::saveMemory(Proposal proposal)
{
    m_tasks.spawn([](ProposalActions *actions, Proposal proposal, CancelToken cancel) -> QCoro::Task<> {
        const QString proposalId = proposal.id;
        co_await actions->awaitSaveMemory(std::move(proposal));
        if (!cancel.isCancelled()) // the owner may be gone
            Q_EMIT actions->memorySaveEnded(proposalId);
    }(this, std::move(proposal), m_tasks.token()));
}

void ProposalActions::dismiss(Proposal proposal)
{
    m_tasks.spawn(awaitDismiss(std::move(proposal)));
}

void ProposalActions::skillSaved(Proposal proposal, const Skill &skill)
{
    proposal.status = ProposalStatus::saved;
    proposal.savedId = skill.id;
    Q_EMIT proposalAnswered(proposal);
    m_tasks.spawn(readBack(proposal.id, m_tasks.token()));
}

QCoro::Task<> ProposalActions::readBack(QString proposalId, CancelToken cancel)
{
    const auto session = m_context.session;
    const Outcome<Proposal> fresh = co_await session->attempt(m_services.api->proposal(proposalId, cancel), cancel);
    // A failed read-back changes nothing: the card already shows the proposal saved.
    if (fresh.isCancelled() || !fresh || fresh->status == ProposalStatus::pending)
        co_return;
    Q_EMIT proposalAnswered(fresh.value());
}

} // namespace kov

#include "moc_proposalactions.cpp"
