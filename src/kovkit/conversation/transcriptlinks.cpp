#include "conversation/transcriptlinks.h"

namespace kov {

TranscriptLinks::TranscriptLinks(TranscriptStore &store, TranscriptSync &sync, QPointer<ApprovalsModel> approvals,
                                 QPointer<DelegationsModel> delegations, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_approvals(std::move(approvals))
    , m_delegations(std::move(delegations))
{
    connect(&sync, &TranscriptSync::approvalsReferenced, this, &TranscriptLinks::readApprovals);
    connect(&sync, &TranscriptSync::approvalUpdated, this, &TranscriptLinks::approvalUpdated);
    connect(&sync, &TranscriptSync::taskUpdated, this, &TranscriptLinks::taskUpdated);
    // The cached rows' word, before anything is read.
    noteEndedCalls();
}

void TranscriptLinks::noteEndedCalls()
{
    if (!m_approvals)
        return;
    QList<ToolCallSummary> calls = m_store.looseToolCalls();
    for (const ChatMessage &row : m_store.messages())
        for (const ToolCallSummary &call : row.toolCalls)
            calls.append(call);
    m_approvals->noteEndedCalls(calls);
}

void TranscriptLinks::readApprovals(bool refreshPending)
{
    noteEndedCalls();
    QStringList ids = m_store.referencedApprovalIds();
    if (ids.size() > approvalLimit)
        ids = ids.mid(ids.size() - approvalLimit);
    if (ids.isEmpty() || !m_approvals)
        return;
    m_tasks.spawn(m_approvals->awaitEnsure(ids, refreshPending));
}

void TranscriptLinks::approvalUpdated(const Approval &approval)
{
    // The approvals model reads it again when this conversation refers to it.
    if (m_approvals && m_store.referencedApprovalIds().contains(approval.id))
        m_tasks.spawn(m_approvals->awaitEnsure({approval.id}, true));
}

void TranscriptLinks::taskUpdated(const Delegation &task)
{
    if (m_delegations)
        m_delegations->apply(task);
    if (m_store.takeTaskStatus(task))
        Q_EMIT transcriptChanged();
}

} // namespace kov

#include "moc_transcriptlinks.cpp"
