#pragma once

// Keeps the account's approvals and delegated tasks in step with what one conversation's transcript refers
// to: the approvals its rows name are read (the last ten), with how the rows' calls say their writes ended
// meanwhile; an approval the stream updates is read again when a row names it, and a task's new status goes to
// the delegations model and to the row that handed it over.

#include "connections/approvalsmodel.h"
#include "conversation/transcriptstore.h"
#include "conversation/transcriptsync.h"
#include "core/taskscope.h"
#include "delegation/delegationsmodel.h"

#include <QObject>
#include <QPointer>

namespace kov {

class TranscriptLinks : public QObject
{
    Q_OBJECT

public:
    // How many of the approvals the rows refer to are read, the latest first kept.
    static constexpr qsizetype approvalLimit = 10;

    // Either model may be null (or go): what would go to it is then dropped.
    TranscriptLinks(TranscriptStore &store, TranscriptSync &sync, QPointer<ApprovalsModel> approvals,
                    QPointer<DelegationsModel> delegations, QObject *parent = nullptr);

Q_SIGNALS:
    // A row took a task's new status: a change the account cache should keep.
    void transcriptChanged();

private:
    void readApprovals(bool refreshPending);
    // Tells the approvals model how the rows' calls say their writes ended.
    void noteEndedCalls();
    void approvalUpdated(const Approval &approval);
    void taskUpdated(const Delegation &task);

    TranscriptStore &m_store;
    QPointer<ApprovalsModel> m_approvals;
    QPointer<DelegationsModel> m_delegations;
    TaskScope m_tasks;
};

} // namespace kov
