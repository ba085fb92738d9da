#pragma once

// The cards and work log of one transcript row, joined from the transcript, the Kov's name and the newest
// copy of each delegated task and of each write the account knows. Computed on each read.

#include "connections/approvalsmodel.h"
#include "conversation/chatmessage.h"
#include "conversation/worklog.h"
#include "delegation/delegationcard.h"
#include "delegation/delegationsmodel.h"
#include "files/filepresentation.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kov {

class TranscriptStore;

class RowCards
{
public:
    RowCards(const TranscriptStore &store, QPointer<DelegationsModel> delegations, QPointer<ApprovalsModel> approvals,
             std::function<QString()> kovName);

    QList<ArtifactCard> artifactCards(const ChatMessage &message) const;
    std::optional<WorkLog> workLog(const ChatMessage &message) const;
    // One card per task the reply delegated, in its order.
    QList<DelegationCard> delegationCards(const ChatMessage &message) const;
    // None for a reply that delegated nothing.
    std::optional<DelegationSummary> delegationSummary(const ChatMessage &message) const;

private:
    QHash<QString, Delegation> tasks() const;

    const TranscriptStore &m_store;
    QPointer<DelegationsModel> m_delegations;
    QPointer<ApprovalsModel> m_approvals; // the newest copy of each write a reply's calls made
    std::function<QString()> m_kovName;
};

} // namespace kov
