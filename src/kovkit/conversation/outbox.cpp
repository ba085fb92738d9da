#include "conversation/outbox.h"

#include "conversation/transcriptrows.h"
#include "networking/api/conversationapi.h"

#include <QCoreApplication>

namespace kov {

namespace {

QString localId(const QString &operationId)
{
    return QStringLiteral("local-") + operationId;
}

QList<QString> fileIdsOf(const QList<FileRef> &files)
{
    QList<QString> ids;
    ids.reserve(files.size());
    for (const FileRef &file : files)
        ids.append(file.fileId);
    return ids;
}

} // namespace

Outbox::Outbox(AccountContext context, Services services, AccountCache cache, ConversationHost &conversation,
               TranscriptStore &store, ComposerDraft &draft, RunControls &controls, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_cache(std::move(cache))
    , m_conversation(conversation)
    , m_store(store)
    , m_draft(draft)
    , m_controls(controls)
    , m_pendingOperation(m_cache.pendingOperation(m_services.conversationId))
{
    if (!m_pendingOperation)
        return;
    if (m_pendingOperation->attachments || m_pendingOperation->skill) {
        restoreUnsent(*m_pendingOperation);
    } else if (!m_pendingOperation->retryOfRunId && !m_draft.matches(*m_pendingOperation)) {
        // Lost on its way before the app closed, while the composer went on with other words.
        showRow(*m_pendingOperation);
        m_waitsInRow = true;
    }
}

void Outbox::showRow(const PendingOperation &operation)
{
    ChatMessage row;
    row.id = localId(operation.operationId);
    row.role = MessageRole::user;
    row.content = operation.content;
    row.status = MessageStatus::complete;
    row.createdAt = m_context.now();
    row.isPending = true;
    row.readState = MessageReadState::read;
    for (const QString &fileId : operation.attachments.value_or(QList<QString>())) {
        FileRef file;
        file.fileId = fileId;
        row.attachments.append(file);
    }
    m_store.putRow(row);
}

void Outbox::restoreUnsent(const PendingOperation &operation)
{
    showRow(operation);
    setHasUnsentMessage(true);
    m_conversation.showError(unsentSentence());
}

QString Outbox::unsentSentence()
{
    return QCoreApplication::translate("ConversationModel",
                                       "Your last message was not sent. Send it again when you are ready.");
}

QString Outbox::unsentMessageId() const
{
    return m_hasUnsentMessage && m_pendingOperation ? localId(m_pendingOperation->operationId) : QString();
}

bool Outbox::canSend() const
{
    const bool skillReady = m_draft.skillReady();
    if (m_isSending || m_conversation.conversationArchived() || m_conversation.conversationReadOnly())
        return false;
    if (!m_draft.hasText() && !skillReady)
        return false;
    if (m_draft.isTooLong())
        return false;
    if (m_store.activeRunId() && m_controls.isQueueFull())
        return false;
    if (!m_draft.attachmentsReady())
        return false;
    return !m_draft.skillSelected() || skillReady;
}

bool Outbox::canRetry() const
{
    if (m_isSending || m_conversation.conversationArchived() || m_store.activeRunId())
        return false;
    const std::optional<Run> last = m_store.lastRun();
    if (!last || (last->status != RunStatus::failed && last->status != RunStatus::interrupted))
        return false;
    return m_store.retryContent(last->id).has_value();
}

PendingSend Outbox::pendingSend() const
{
    if (m_waitsInRow)
        return m_conversation.conversationConnected() ? PendingSend::triedAgain : PendingSend::whenConnected;
    if (m_conversation.conversationOffline() && waitsInComposer())
        return PendingSend::inComposer;
    return PendingSend::none;
}

bool Outbox::waitsInComposer() const
{
    return !m_isSending && m_pendingOperation && !m_pendingOperation->retryOfRunId &&
           m_draft.matches(*m_pendingOperation);
}

void Outbox::send()
{
    m_tasks.spawn(awaitSend());
}

QCoro::Task<> Outbox::awaitSend()
{
    const CancelToken cancel = m_tasks.token();
    if (!canSend()) {
        m_draft.showSkillIssues();
        co_return;
    }
    // The composer still holds the text of the unsent message (as when the app closed): it goes out as that
    // message, with its files and under its id, not as a second one without them.
    if (m_hasUnsentMessage && m_pendingOperation && !m_pendingOperation->retryOfRunId &&
        m_pendingOperation->content == m_draft.text()) {
        co_await awaitResendUnsent();
        co_return;
    }
    const bool clear = co_await sendWaitingFirst(cancel);
    if (!clear || cancel.isCancelled() || !canSend())
        co_return;
    const bool typed = m_draft.hasText();
    co_await submit(m_draft.content(), std::nullopt, true, m_draft.attachments(), m_draft.skill(), !typed, cancel);
}

void Outbox::retryLastRun()
{
    m_tasks.spawn(awaitRetryLastRun());
}

QCoro::Task<> Outbox::awaitRetryLastRun()
{
    const CancelToken cancel = m_tasks.token();
    if (!canRetry())
        co_return;
    const bool clear = co_await sendWaitingFirst(cancel);
    if (!clear || cancel.isCancelled() || !canRetry())
        co_return;
    const std::optional<Run> run = m_store.lastRun();
    if (!run)
        co_return;
    const std::optional<QString> content = m_store.retryContent(run->id);
    if (!content)
        co_return;
    const std::optional<SkillInvocation> skill =
        m_skillByRunId.contains(run->id) ? std::optional(m_skillByRunId.value(run->id)) : std::nullopt;
    if (!skill && TranscriptRows::usedSkill(m_store.messages(), run->id)) {
        m_conversation.showError(QCoreApplication::translate(
            "ConversationModel", "This reply used a skill. Pick the skill and its inputs again, then send."));
        co_return;
    }
    co_await submit(*content, run->id, false, TranscriptRows::retryFiles(m_store.messages(), run->id), skill, false,
                    cancel);
}

QCoro::Task<> Outbox::awaitResendUnsent()
{
    co_await resendPending(m_tasks.token());
}

QCoro::Task<bool> Outbox::sendWaitingFirst(CancelToken cancel)
{
    if (!m_waitsInRow)
        co_return true;
    const bool taken = co_await resendPending(cancel);
    co_return taken && !cancel.isCancelled();
}

QCoro::Task<bool> Outbox::resendPending(CancelToken cancel)
{
    if (!m_pendingOperation || m_isSending || m_conversation.conversationArchived() ||
        m_conversation.conversationReadOnly())
        co_return false;
    const PendingOperation operation = *m_pendingOperation;
    // The files' names are not kept with the operation; the transcript may still know them.
    const QList<FileRef> attachments =
        TranscriptRows::attachedFiles(m_store.messages(), operation.attachments.value_or(QList<QString>()));
    // The composer may still hold the text of one kept from before a restart: then the two go out, and come
    // back, together. One lost on its way left the composer to whatever was typed since.
    const bool fromDraft = !m_waitsInRow && !operation.retryOfRunId && m_draft.text() == operation.content;
    const bool taken = co_await submit(operation.content, operation.retryOfRunId, fromDraft, attachments,
                                       operation.skill, !fromDraft, cancel);
    if (cancel.isCancelled())
        co_return false;
    // Neither taken nor refused, nor waiting to go again: it stays, as not sent, for the next try.
    if (m_pendingOperation && m_pendingOperation->operationId == operation.operationId && !m_pendingAwaitsSnapshot &&
        !m_isSending && !m_waitsInRow)
        restoreUnsent(*m_pendingOperation);
    co_return taken;
}

void Outbox::sendAgain()
{
    m_tasks.spawn(awaitResendUnsent());
}

QCoro::Task<bool> Outbox::submit(QString content, std::optional<QString> retryOfRunId, bool fromDraft,
                                 QList<FileRef> attachments, std::optional<SkillInvocation> skill, bool defaultContent,
                                 CancelToken cancel)
{
    m_conversation.sending();
    stopResend();
    const QList<QString> fileIds = fileIdsOf(attachments);

    const bool same = m_pendingOperation && m_pendingOperation->content == content &&
                      m_pendingOperation->retryOfRunId == retryOfRunId &&
                      m_pendingOperation->attachments.value_or(QList<QString>()) == fileIds &&
                      m_pendingOperation->skill == skill;
    if (!same) {
        // What was waiting is replaced: its row goes with it.
        if (m_pendingOperation)
            m_store.removeRow(localId(m_pendingOperation->operationId));
        PendingOperation operation;
        operation.operationId = m_context.makeOperationId();
        operation.content = content;
        operation.retryOfRunId = retryOfRunId;
        if (!fileIds.isEmpty())
            operation.attachments = fileIds;
        operation.skill = skill;
        m_pendingOperation = operation;
        m_pendingAwaitsSnapshot = false;
        m_echo.reset();
        m_lostSends = 0;
        setWaitsInRow(false);
        m_cache.setPendingOperation(operation, m_services.conversationId);
    }
    const QString operationId = m_pendingOperation->operationId;
    // The unsent message stays as it was if this try fails too.
    const bool unsent = same && m_hasUnsentMessage;
    setHasUnsentMessage(false);
    m_notTaken.reset();

    // A message waiting in its row goes again from where it stands.
    const QString local = localId(operationId);
    const ChatMessage *shown = m_store.message(local);
    ChatMessage row;
    row.id = local;
    row.role = MessageRole::user;
    row.content = content;
    row.status = MessageStatus::complete;
    row.createdAt = shown ? shown->createdAt : m_context.now();
    row.isPending = true;
    row.attachments = attachments;
    row.readState = MessageReadState::read;
    m_store.putRow(row);

    if (fromDraft)
        m_draft.clearQuietly();
    setIsSending(true);
    m_conversation.showError(std::nullopt);

    const auto session = m_context.session;
    m_requestRunning = true;
    const Outcome<Receipt> receipt = co_await session->attempt(
        m_services.api->submit(m_services.conversationId, operationId, content, retryOfRunId, fileIds, skill, cancel),
        cancel);
    if (receipt.isCancelled() || cancel.isCancelled())
        co_return false; // the outbox may be gone
    m_requestRunning = false;

    if (receipt) {
        // The stored draft still holds the sent text: it goes before the unconfirmed message does and before
        // anything is awaited, so that no restart can bring the text back to go out a second time.
        if (fromDraft)
            m_draft.storeNow();
        clearPendingOperation();
        if (fromDraft)
            m_draft.sent();
        if (skill && receipt->runId)
            m_skillByRunId.insert(*receipt->runId, *skill);
        m_store.removeRow(local);
        m_conversation.reached();
        m_controls.own(receipt->submissionId);
        if (receipt->message)
            m_conversation.messageConfirmed(*receipt->message);
        switch (receipt->status) {
        case ReceiptStatus::running:
            if (receipt->runId) {
                const auto run = m_store.runs().constFind(*receipt->runId);
                const bool known = run != m_store.runs().cend();
                if (!known || !isTerminal(run->status)) {
                    m_store.setActiveRunId(*receipt->runId);
                    if (!known) {
                        co_await m_conversation.syncRun(*receipt->runId, cancel);
                        if (cancel.isCancelled())
                            co_return true;
                    }
                }
            }
            break;
        case ReceiptStatus::queued:
            if (!m_controls.isQueued(receipt->submissionId)) {
                Submission submission;
                submission.id = receipt->submissionId;
                submission.conversationId = m_services.conversationId;
                submission.operationId = receipt->operationId;
                submission.content = content;
                submission.status = SubmissionStatus::queued;
                submission.queuedAt = m_context.now();
                m_controls.takeQueued(submission);
            }
            break;
        case ReceiptStatus::unknown: m_conversation.setSnapshotNeeded(); break;
        }
        if (fromDraft)
            m_draft.store();
        m_conversation.saveTranscript();
        setIsSending(false);
        co_return true;
    }

    const Failure failure = *receipt.failure();
    const APIError *error = receipt.apiError();
    if (m_echo && m_pendingOperation && m_pendingOperation->operationId == operationId) {
        // The live events showed the service took it while its answers were lost: it went out, as a receipt
        // would have said, and nothing of it comes back to go out a second time.
        if (fromDraft) {
            m_draft.storeNow();
            m_draft.sent();
        }
        settleTaken();
        if (error && error->isUnauthorized())
            m_conversation.report(failure);
        setIsSending(false);
        co_return true;
    }
    if (error && error->isNetwork() && !retryOfRunId && !unsent) {
        keepInRow(fromDraft, fileIds, skill);
        m_conversation.report(failure);
        setIsSending(false);
        resendLater();
        co_return false;
    }
    // An answer that cannot be read, or a failure of the service itself (given after its retries ran out),
    // may come after the service stored the message.
    const bool unreadable =
        error && (error->kind() == APIError::Kind::decoding || error->kind() == APIError::Kind::invalidResponse);
    const bool serviceFailed = error && error->kind() == APIError::Kind::server && !error->isUnauthorized() &&
                               error->code() != APIErrorCode::limitReached &&
                               error->code() != APIErrorCode::runActive && error->status().value_or(0) >= 500;
    const bool maybeTaken = unreadable || serviceFailed;
    // A message waiting in its row keeps it while its operation is kept; one the service refused comes back to
    // the composer (ahead of anything typed since) unless its text was a skill's.
    const bool stays = m_waitsInRow && (!error || error->isUnauthorized() || maybeTaken);
    if (!stays)
        m_store.removeRow(local);
    const bool typedText = (fromDraft && !defaultContent) || (m_waitsInRow && !skill);
    if (typedText && !maybeTaken && !stays)
        m_draft.restore(content);
    if (!error || error->isNetwork() || error->isUnauthorized()) {
        m_conversation.report(failure);
    } else if (maybeTaken) {
        // Only a snapshot tells whether the service took it. Until one does, the message keeps its operation
        // id and is not given back to the composer, where it could go out a second time.
        m_pendingAwaitsSnapshot = true;
        m_restoreWhenRefused = fromDraft && !defaultContent;
        m_awaitedFailure = failureSentence(failure);
        m_conversation.report(failure);
        m_conversation.requestSnapshot();
    } else if (error->code() == APIErrorCode::limitReached &&
               (error->status() == 409 ||
                (!error->retryAfter() && (m_store.activeRunId() || !m_controls.queue().isEmpty())))) {
        clearPendingOperation();
        co_await m_conversation.reload(cancel);
        if (cancel.isCancelled())
            co_return false;
        m_conversation.showError(RunControls::queueFullText());
    } else if (error->code() == APIErrorCode::runActive) {
        clearPendingOperation();
        const QString sentence = error->userMessage();
        co_await m_conversation.reload(cancel);
        if (cancel.isCancelled())
            co_return false;
        m_conversation.showError(sentence);
    } else {
        clearPendingOperation();
        m_conversation.report(failure);
    }
    setIsSending(false);
    co_return false;
}

void Outbox::keepInRow(bool fromDraft, const QList<QString> &fileIds, const std::optional<SkillInvocation> &skill)
{
    if (fromDraft) {
        // The files and skill that went with it go with it from the composer, whose text it left as it went.
        // What the cache kept of the composer meanwhile was the message: it keeps what the composer holds now.
        if ((!fileIds.isEmpty() || skill) && fileIdsOf(m_draft.attachments()) == fileIds && m_draft.skill() == skill)
            m_draft.sent();
        m_draft.storeNow();
    }
    setWaitsInRow(true);
}

void Outbox::clearPendingOperation()
{
    stopResend();
    m_lostSends = 0;
    m_pendingOperation.reset();
    m_pendingAwaitsSnapshot = false;
    m_echo.reset();
    m_restoreWhenRefused = false;
    setHasUnsentMessage(false);
    setWaitsInRow(false);
    m_cache.setPendingOperation(std::nullopt, m_services.conversationId);
}

void Outbox::connectionBack()
{
    // Its own task: the events go on being read while a resend waits for its answer.
    m_tasks.spawn(resendAfterReconnect(m_tasks.token()));
}

QCoro::Task<> Outbox::resendAfterReconnect(CancelToken cancel)
{
    if (m_conversation.conversationEnded() || m_isSending || m_conversation.conversationOffline())
        co_return;
    if (m_pendingOperation && !m_pendingAwaitsSnapshot) {
        if (m_hasUnsentMessage || m_waitsInRow) {
            co_await resendPending(cancel);
        } else if (!m_pendingOperation->retryOfRunId) {
            if (m_draft.matches(*m_pendingOperation) && canSend())
                co_await awaitSend();
        } else if (canRetry()) {
            co_await awaitRetryLastRun();
        }
        if (cancel.isCancelled())
            co_return;
    }
    co_await m_controls.awaitSteerAgain();
}

void Outbox::resendLater()
{
    // With the live connection down its return sends it; with it up no reconnect comes to.
    if (!m_waitsInRow || !m_conversation.conversationConnected() || m_conversation.conversationEnded())
        return;
    ++m_lostSends;
    const std::chrono::milliseconds delay = m_services.backoff.delay(m_lostSends);
    m_resending.start([this, delay](CancelToken cancel) { return resendAfter(delay, std::move(cancel)); });
}

QCoro::Task<> Outbox::resendAfter(std::chrono::milliseconds delay, CancelToken cancel)
{
    try {
        co_await m_context.sleep(delay, cancel);
    } catch (const CancelledError &) {
        co_return;
    }
    if (cancel.isCancelled())
        co_return;
    // A connection lost meanwhile sends it when it returns.
    if (m_conversation.conversationEnded() || !m_conversation.conversationConnected() || m_pendingAwaitsSnapshot ||
        !m_waitsInRow)
        co_return;
    m_tasks.spawn(resendPending(m_tasks.token()));
}

void Outbox::stopResend()
{
    m_resending.cancel();
}

void Outbox::setWaitsInRow(bool waits)
{
    if (m_waitsInRow == waits)
        return;
    m_waitsInRow = waits;
    Q_EMIT pendingSendChanged();
}

void Outbox::takeSnapshot(const Snapshot &snapshot)
{
    if (!m_pendingOperation)
        return;
    // A run or a queued message under its operation id says the service took it.
    const QString operationId = m_pendingOperation->operationId;
    const QHash<QString, Run> &runs = m_store.runs();
    std::optional<QString> runId;
    std::optional<QString> submissionId;
    if (snapshot.activeRun && snapshot.activeRun->operationId == operationId)
        runId = snapshot.activeRun->id;
    for (const Submission &submission : snapshot.queued) {
        if (submission.operationId == operationId) {
            submissionId = submission.id;
            runId = runId ? runId : submission.runId;
        }
    }
    for (const Run &run : runs)
        if (!runId && run.operationId == operationId)
            runId = run.id;
    if (runId || submissionId) {
        takeEcho(operationId, runId, submissionId);
        return;
    }
    // An answer that could not be read leaves the message waiting here until the service shows whether it
    // took it.
    if (!m_pendingAwaitsSnapshot)
        return;
    m_pendingAwaitsSnapshot = false;
    // One waiting in its row goes again from there.
    if (m_waitsInRow) {
        resendLater();
        return;
    }
    // The error line is cleared with the snapshot: the user is still told why the message came back.
    m_notTaken = m_awaitedFailure;
    // Given back under its operation id: sending it again is recognised as the same message.
    if (std::exchange(m_restoreWhenRefused, false))
        m_draft.restore(m_pendingOperation->content);
    // One that the composer cannot send again as the same message (its files or skill are not there) waits
    // as not sent.
    if (!m_pendingOperation->retryOfRunId && (m_pendingOperation->attachments || m_pendingOperation->skill) &&
        !m_draft.matches(*m_pendingOperation))
        restoreUnsent(*m_pendingOperation);
}

void Outbox::takeEcho(const QString &operationId, const std::optional<QString> &runId,
                      const std::optional<QString> &submissionId)
{
    if (!m_pendingOperation || m_pendingOperation->operationId != operationId)
        return;
    Echo echo = m_echo.value_or(Echo{});
    echo.runId = runId ? runId : echo.runId;
    echo.submissionId = submissionId ? submissionId : echo.submissionId;
    m_echo = echo;
    // The request under way ends it, whatever it ends with.
    if (m_requestRunning)
        return;
    const PendingOperation operation = *m_pendingOperation;
    if (!operation.retryOfRunId && !m_waitsInRow) {
        // The composer may hold it still (given back ahead of anything typed since, or kept from before a
        // restart): it leaves, and so do the files and skill that went with it.
        const QString text = m_draft.text();
        const QString restored = operation.content + u'\n';
        const bool held = m_draft.matches(operation);
        QString rest = text;
        if (held || text == operation.content)
            rest.clear();
        else if (text.startsWith(restored))
            rest = text.mid(restored.size());
        if (held || rest != text) {
            const bool partsHeld =
                fileIdsOf(m_draft.attachments()) == operation.attachments.value_or(QList<QString>()) &&
                m_draft.skill() == operation.skill;
            m_draft.setText(rest);
            if (partsHeld)
                m_draft.sent();
        }
    }
    m_draft.storeNow();
    settleTaken();
}

void Outbox::settleTaken()
{
    const PendingOperation operation = *m_pendingOperation;
    const Echo echo = m_echo.value_or(Echo{});
    // The sentence shown for it (an unreadable answer, a message not sent) no longer holds.
    const bool hadSentence = m_pendingAwaitsSnapshot || m_hasUnsentMessage;
    if (operation.skill && echo.runId)
        m_skillByRunId.insert(*echo.runId, *operation.skill);
    if (echo.submissionId)
        m_controls.own(*echo.submissionId);
    m_store.removeRow(localId(operation.operationId));
    clearPendingOperation();
    m_notTaken.reset();
    m_conversation.reached();
    if (hadSentence)
        m_conversation.showError(std::nullopt);
    m_conversation.saveTranscript();
}

std::optional<QString> Outbox::takeStandingError()
{
    if (m_hasUnsentMessage) {
        m_notTaken.reset();
        return unsentSentence();
    }
    return std::exchange(m_notTaken, std::nullopt);
}

void Outbox::setIsSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    Q_EMIT isSendingChanged();
}

void Outbox::setHasUnsentMessage(bool unsent)
{
    if (m_hasUnsentMessage == unsent)
        return;
    m_hasUnsentMessage = unsent;
    Q_EMIT hasUnsentMessageChanged();
}

} // namespace kov

#include "moc_outbox.cpp"
