#pragma once

// What one conversation sends: a message from the composer, a retry of a run, or one left unsent. Each goes
// under an operation id the service recognises when it comes twice; the pending operation is kept in the
// account cache until the service took it or refused it, and goes out again (with a steer that waited) when
// the connection is back. A message lost on its way keeps one place, its own row, and goes again by itself:
// after the backoff while the live connection stays up, else when it returns; what the user writes meanwhile
// stays in the composer as written and goes out after it, never joined to it. The rows, runs and the error
// state are the conversation's, which the outbox reaches through ConversationHost; the queue and the steers
// are the run controls'.

#include "account/accountcontext.h"
#include "conversation/backoff.h"
#include "conversation/composerdraft.h"
#include "conversation/conversationhost.h"
#include "conversation/pendingsend.h"
#include "conversation/runcontrols.h"
#include "conversation/transcriptstore.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "records/pendingoperation.h"
#include "records/queue.h"
#include "storage/accountcache.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class ConversationAPI;
class SessionWatch;

class Outbox : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ConversationAPI> api;
        QString conversationId;
        // The wait before a message lost on its way goes again while the live connection stays up.
        Backoff backoff;
    };

    // Reads the cached pending operation; one with files or a skill shows at once as not sent.
    Outbox(AccountContext context, Services services, AccountCache cache, ConversationHost &conversation,
           TranscriptStore &store, ComposerDraft &draft, RunControls &controls, QObject *parent = nullptr);

    bool isSending() const { return m_isSending; }
    const std::optional<PendingOperation> &pendingOperation() const { return m_pendingOperation; }
    bool hasUnsentMessage() const { return m_hasUnsentMessage; }
    // The row of the unsent message; empty when there is none.
    QString unsentMessageId() const;
    static QString unsentSentence();

    bool canSend() const;
    bool canRetry() const;
    // A message goes out by itself: one lost on its way waits in its own row (for the backoff while the live
    // connection is up, else for the connection); one the composer still holds as the app left it waits there
    // while the conversation is offline.
    PendingSend pendingSend() const;
    bool hasPendingSend() const { return pendingSend() != PendingSend::none; }

    void send();
    QCoro::Task<> awaitSend();
    void retryLastRun();
    QCoro::Task<> awaitRetryLastRun();
    // Sends the unsent message again under its operation id, with its files and skill.
    QCoro::Task<> awaitResendUnsent();
    // awaitResendUnsent() in the outbox's own scope.
    void sendAgain();
    // The live connection is back: what waited for it goes out, in the outbox's own scope.
    void connectionBack();

    // What the snapshot says of the unconfirmed operation: taken when it shows a run or a queued message under
    // its id; otherwise, for one whose answer could not be read, not taken.
    void takeSnapshot(const Snapshot &snapshot);
    // A live event showed a run or a queued message under `operationId`: the service took that operation. The
    // unconfirmed one leaves at once, its text leaves the composer, and the conversation is no longer
    // offline; while its request still runs, whatever that request ends with, it ends as taken.
    void takeEcho(const QString &operationId, const std::optional<QString> &runId,
                  const std::optional<QString> &submissionId);
    // What the error line still says once a snapshot has cleared it: the unsent message's sentence while there
    // is one; else, once, why the message that the snapshot showed as not taken came back.
    std::optional<QString> takeStandingError();

Q_SIGNALS:
    void isSendingChanged();
    void hasUnsentMessageChanged();
    // A message lost on its way began or stopped waiting in its row.
    void pendingSendChanged();

private:
    void setIsSending(bool sending);
    void setHasUnsentMessage(bool unsent);
    void setWaitsInRow(bool waits);
    // The row of the pending operation, with the ids of its files (their names are not kept with it).
    void showRow(const PendingOperation &operation);
    void restoreUnsent(const PendingOperation &operation);
    void clearPendingOperation();
    // The unconfirmed operation was taken although no answer said so: it goes as a receipt would take it.
    void settleTaken();
    // True when the service took it (a receipt, or its echo while the answers were lost).
    QCoro::Task<bool> submit(QString content, std::optional<QString> retryOfRunId, bool fromDraft,
                             QList<FileRef> attachments, std::optional<SkillInvocation> skill, bool defaultContent,
                             CancelToken cancel);
    // A message from the composer lost on its way stays in its row, and the composer keeps what was typed since.
    void keepInRow(bool fromDraft, const QList<QString> &fileIds, const std::optional<SkillInvocation> &skill);
    // Sends the pending operation again from its row (unsent, or lost on its way); true when it was taken.
    QCoro::Task<bool> resendPending(CancelToken cancel);
    // A message waiting in its row goes before the next one, so that they go in the order written; true when
    // nothing waits any more.
    QCoro::Task<bool> sendWaitingFirst(CancelToken cancel);
    QCoro::Task<> resendAfterReconnect(CancelToken cancel);
    // The pending operation, not a retry, is what the composer holds, and no request of it runs.
    bool waitsInComposer() const;
    // A message lost on its way while the live connection stays up goes again after the backoff: no reconnect
    // comes to send it.
    void resendLater();
    QCoro::Task<> resendAfter(std::chrono::milliseconds delay, CancelToken cancel);
    void stopResend();

    AccountContext m_context; // the watch, the clock and operation ids
    Services m_services;
    AccountCache m_cache;
    ConversationHost &m_conversation;
    TranscriptStore &m_store;
    ComposerDraft &m_draft;
    RunControls &m_controls;
    TaskScope m_tasks;
    TaskScope::Slot m_resending{m_tasks};

    bool m_isSending = false;
    bool m_requestRunning = false; // a submit request is under way (isSending lasts until its outcome is handled)
    std::optional<PendingOperation> m_pendingOperation;
    // The pending operation was sent and its answer could not be read: only a snapshot can tell whether the
    // service took it, so it is not sent again before one did.
    bool m_pendingAwaitsSnapshot = false;
    bool m_restoreWhenRefused = false; // the composer takes the text back if the snapshot shows it was not taken
    QString m_awaitedFailure;          // the sentence of the failure that left it waiting for the snapshot
    std::optional<QString> m_notTaken; // that sentence, once the snapshot showed the message was not taken
    // What the service showed of the unconfirmed operation it took: its run and its queued message, when known.
    struct Echo
    {
        std::optional<QString> runId;
        std::optional<QString> submissionId;
    };
    std::optional<Echo> m_echo;
    bool m_hasUnsentMessage = false;
    // The pending operation was lost on its way: its row keeps it, and it goes again by itself.
    bool m_waitsInRow = false;
    int m_lostSends = 0; // sends of the pending operation in a row that were lost on their way
    QHash<QString, SkillInvocation> m_skillByRunId; // the skill a run was started with
};

} // namespace kov
