#pragma once

// What the user does with the proposals of replies: edits a memory proposal, saves it, dismisses a proposal,
// and tells when the skill editor saved a skill from one. It holds the edits, which proposals are busy and what
// went wrong with each; the transcript holds the proposals themselves, and hears of each new state through
// proposalAnswered().

#include "account/accountcontext.h"
#include "conversation/chatmessage.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/memory.h"
#include "records/runcontext.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class SkillsMemoryAPI;
class SessionWatch;

class ProposalActions : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
        // The Kov a memory saved for this Kov only belongs to.
        QString kovId;
    };

    // The skill proposal a skill editor is prefilled from.
    struct SkillProposal
    {
        QString id;
        SkillDefinition definition;
    };

    // The longest memory, in characters as a person counts them.
    static constexpr qsizetype memoryLimit = 2000;

    ProposalActions(AccountContext context, Services services, QObject *parent = nullptr);

    const QHash<QString, MemoryDraft> &memoryDrafts() const { return m_memoryDrafts; }
    const QSet<QString> &busy() const { return m_busy; }
    const QHash<QString, ProposalIssue> &issues() const { return m_issues; }

    MemoryDraft memoryDraft(const Proposal &proposal) const;
    void setMemoryContent(const QString &content, const Proposal &proposal);
    void setMemoryScope(MemoryScope scope, const Proposal &proposal);
    static std::optional<MemoryScope> suggestedScope(const Proposal &proposal);
    std::optional<QString> memoryValidation(const Proposal &proposal) const;
    // Save and dismiss run in this object's scope, so they go on when the card that asked scrolls away; a
    // card hears how a save ended through memorySaveEnded().
    void saveMemory(Proposal proposal);
    void dismiss(Proposal proposal);
    // The same, for C++ that awaits the result: the saved record, and whether the proposal was dismissed.
    QCoro::Task<std::optional<MemoryRecord>> awaitSaveMemory(Proposal proposal);
    QCoro::Task<bool> awaitDismiss(Proposal proposal);
    void clearIssue(const QString &proposalId);
    // The skill editor made a skill from `proposal`: it shows saved at once, then as the service has it.
    void skillSaved(Proposal proposal, const Skill &skill);
    // The reply's pending skill proposal, if it has one.
    static std::optional<SkillProposal> skillProposal(const ChatMessage &message);

Q_SIGNALS:
    void memoryDraftsChanged();
    void busyChanged();
    void issuesChanged();
    // A proposal in its new state, for the transcript.
    void proposalAnswered(const kov::Proposal &proposal);
    // The service refused the session while a proposal was being answered.
    void sessionRefused();
    // A save started with saveMemory() ended, saved or not (the proposal's state tells which).
    void memorySaveEnded(const QString &proposalId);

private:
    void removeMemoryDraft(const QString &proposalId);
    void setBusy(const QString &proposalId, bool busy);
    void setIssue(const QString &proposalId, std::optional<ProposalIssue> issue);
    ProposalIssue issue(const Failure &failure);
    QCoro::Task<> readBack(QString proposalId, CancelToken cancel);

    AccountContext m_context; // the watch and operation ids
    Services m_services;
    QHash<QString, MemoryDraft> m_memoryDrafts;
    QSet<QString> m_busy;
    QHash<QString, ProposalIssue> m_issues;
    QHash<QString, QString> m_memoryOperationIds; // by proposal, text and scope
    TaskScope m_tasks;
};

} // namespace kov
