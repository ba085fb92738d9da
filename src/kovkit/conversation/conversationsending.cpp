#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "networking/api/kovapi.h"

#include <QCoreApplication>

#include <algorithm>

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

QCoro::Task<> ConversationModel::send()
{
    const CancelToken cancel = m_tasks.token();
    if (!canSend()) {
        if (m_skillComposer && m_skillComposer->selected())
            m_skillComposer->setShowsIssues(true);
        co_return;
    }
    const std::optional<SkillInvocation> skill =
        m_skillComposer ? m_skillComposer->invocation() : std::optional<SkillInvocation>();
    // The composer still holds the text of the unsent message (as when the app closed): it goes out as that
    // message, with its files and under its id, not as a second one without them.
    if (m_hasUnsentMessage && m_pendingOperation && !m_pendingOperation->retryOfRunId &&
        m_pendingOperation->content == m_draft) {
        co_await resendUnsent();
        co_return;
    }
    const bool typed = hasDraftText();
    QString content = m_draft;
    if (!typed && m_skillComposer)
        content = m_skillComposer->defaultContent().value_or(m_draft);
    const QList<FileRef> attachments = m_uploads ? m_uploads->readyRefs() : QList<FileRef>();
    co_await submit(content, std::nullopt, true, attachments, skill, !typed, cancel);
}

QCoro::Task<> ConversationModel::retryLastRun()
{
    const CancelToken cancel = m_tasks.token();
    if (!canRetry())
        co_return;
    const std::optional<Run> run = lastRun();
    if (!run)
        co_return;
    const std::optional<QString> content = retryContent(run->id);
    if (!content)
        co_return;
    const QList<ChatMessage> &rows = messages();
    QList<FileRef> attachments;
    bool usedSkill = false;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const ChatMessage &row = rows.at(i);
        if (row.runId != run->id)
            continue;
        usedSkill = usedSkill || row.skillRef.has_value();
        if (attachments.isEmpty() && row.role == MessageRole::user && !row.isPending)
            attachments = row.attachments;
    }
    const std::optional<SkillInvocation> skill =
        m_skillByRunId.contains(run->id) ? std::optional(m_skillByRunId.value(run->id)) : std::nullopt;
    if (!skill && usedSkill) {
        setErrorMessage(QCoreApplication::translate(
            "ConversationModel", "This reply used a skill. Pick the skill and its inputs again, then send."));
        co_return;
    }
    co_await submit(*content, run->id, false, attachments, skill, false, cancel);
}

QCoro::Task<> ConversationModel::resendUnsent()
{
    const CancelToken cancel = m_tasks.token();
    if (!m_pendingOperation || m_isSending || m_isArchived || m_isReadOnly)
        co_return;
    const PendingOperation operation = *m_pendingOperation;
    // The files' names are not kept with the operation; the transcript may still know them.
    QList<FileRef> attachments;
    for (const QString &fileId : operation.attachments.value_or(QList<QString>())) {
        FileRef file;
        file.fileId = fileId;
        for (const ChatMessage &row : messages())
            for (const FileRef &known : row.attachments)
                if (known.fileId == fileId)
                    file = known;
        attachments.append(file);
    }
    // The composer may still hold its text: then the two go out, and come back, together.
    const bool fromDraft = !operation.retryOfRunId && m_draft == operation.content;
    co_await submit(operation.content, operation.retryOfRunId, fromDraft, attachments, operation.skill, !fromDraft,
                    cancel);
    if (cancel.isCancelled())
        co_return;
    // Neither taken nor refused: it stays, as not sent, for the next try.
    if (m_pendingOperation && m_pendingOperation->operationId == operation.operationId && !m_pendingAwaitsSnapshot &&
        !m_isSending)
        restoreUnsent(*m_pendingOperation);
}

void ConversationModel::setHasUnsentMessage(bool unsent)
{
    if (m_hasUnsentMessage == unsent)
        return;
    m_hasUnsentMessage = unsent;
    Q_EMIT hasUnsentMessageChanged();
}

QCoro::Task<> ConversationModel::submit(QString content, std::optional<QString> retryOfRunId, bool fromDraft,
                                        QList<FileRef> attachments, std::optional<SkillInvocation> skill,
                                        bool defaultContent, CancelToken cancel)
{
    removeDivider();
    const QList<QString> fileIds = fileIdsOf(attachments);

    const bool same = m_pendingOperation && m_pendingOperation->content == content &&
                      m_pendingOperation->retryOfRunId == retryOfRunId &&
                      m_pendingOperation->attachments.value_or(QList<QString>()) == fileIds &&
                      m_pendingOperation->skill == skill;
    if (!same) {
        // What was waiting is replaced: its row goes with it.
        if (m_pendingOperation)
            m_store->removeRow(localId(m_pendingOperation->operationId));
        PendingOperation operation;
        operation.operationId = m_services.makeOperationId();
        operation.content = content;
        operation.retryOfRunId = retryOfRunId;
        if (!fileIds.isEmpty())
            operation.attachments = fileIds;
        operation.skill = skill;
        m_pendingOperation = operation;
        m_pendingAwaitsSnapshot = false;
        m_cache.setPendingOperation(operation, m_conversationId);
    }
    const QString operationId = m_pendingOperation->operationId;
    setHasUnsentMessage(false);

    const QString local = localId(operationId);
    m_store->removeRow(local);
    ChatMessage row;
    row.id = local;
    row.role = MessageRole::user;
    row.content = content;
    row.status = MessageStatus::complete;
    row.createdAt = m_services.now();
    row.isPending = true;
    row.attachments = attachments;
    row.readState = MessageReadState::read;
    m_store->putRow(row);

    if (fromDraft)
        clearDraftQuietly();
    setIsSending(true);
    setErrorMessage(std::nullopt);

    const auto session = m_services.session;
    const Outcome<Receipt> receipt = co_await session->attempt(
        m_services.api->submit(m_conversationId, operationId, content, retryOfRunId, fileIds, skill, cancel), cancel);
    if (receipt.isCancelled() || cancel.isCancelled())
        co_return;

    if (receipt) {
        // The stored draft still holds the sent text: it goes before the unconfirmed message does and before
        // anything is awaited, so that no restart can bring the text back to go out a second time.
        if (fromDraft)
            m_cache.setDraftNow(m_draft, m_conversationId);
        clearPendingOperation();
        if (fromDraft) {
            if (m_uploads)
                m_uploads->clear();
            if (m_skillComposer) {
                m_skillComposer->setSelected(std::nullopt);
                m_skillComposer->setValues({});
                m_skillComposer->setShowsIssues(false);
            }
        }
        if (skill && receipt->runId)
            m_skillByRunId.insert(*receipt->runId, *skill);
        m_store->removeRow(local);
        setIsOffline(false);
        m_ownedSubmissionIds.insert(receipt->submissionId);
        if (receipt->message)
            upsert(*receipt->message);
        switch (receipt->status) {
        case ReceiptStatus::running:
            if (receipt->runId) {
                const auto run = runs().constFind(*receipt->runId);
                if (run == runs().cend() || !isTerminal(run->status)) {
                    setActiveRunId(*receipt->runId);
                    if (run == runs().cend()) {
                        co_await syncRun(*receipt->runId, cancel);
                        if (cancel.isCancelled())
                            co_return;
                    }
                }
            }
            break;
        case ReceiptStatus::queued:
            if (std::none_of(m_queue.cbegin(), m_queue.cend(),
                             [&](const Submission &entry) { return entry.id == receipt->submissionId; })) {
                Submission submission;
                submission.id = receipt->submissionId;
                submission.conversationId = m_conversationId;
                submission.operationId = receipt->operationId;
                submission.content = content;
                submission.status = SubmissionStatus::queued;
                submission.queuedAt = m_services.now();
                QList<Submission> queue = m_queue;
                queue.append(submission);
                setQueue(std::move(queue));
                sortQueue();
            }
            break;
        case ReceiptStatus::unknown: m_needsSnapshot = true; break;
        }
        if (fromDraft)
            m_cache.setDraft(m_draft, m_conversationId);
        saveTranscript();
        setIsSending(false);
        co_return;
    }

    m_store->removeRow(local);
    const Failure failure = *receipt.failure();
    const APIError *error = receipt.apiError();
    // An answer that cannot be read, or a failure of the service itself (given after its retries ran out),
    // may come after the service stored the message.
    const bool unreadable =
        error && (error->kind() == APIError::Kind::decoding || error->kind() == APIError::Kind::invalidResponse);
    const bool serviceFailed = error && error->kind() == APIError::Kind::server && !error->isUnauthorized() &&
                               error->code() != APIErrorCode::limitReached &&
                               error->code() != APIErrorCode::runActive && error->status().value_or(0) >= 500;
    const bool maybeTaken = unreadable || serviceFailed;
    if (fromDraft && !defaultContent && !maybeTaken)
        restoreDraft(content);
    if (!error || error->isNetwork() || error->isUnauthorized()) {
        handle(failure);
    } else if (maybeTaken) {
        // Only a snapshot tells whether the service took it. Until one does, the message keeps its operation
        // id and is not given back to the composer, where it could go out a second time.
        m_pendingAwaitsSnapshot = true;
        m_restoreWhenRefused = fromDraft && !defaultContent;
        handle(failure);
        requestSnapshot();
    } else if (error->code() == APIErrorCode::limitReached &&
               (error->status() == 409 || (!error->retryAfter() && (activeRunId() || !m_queue.isEmpty())))) {
        clearPendingOperation();
        co_await doRefresh(cancel);
        if (cancel.isCancelled())
            co_return;
        setErrorMessage(queueFullText());
    } else if (error->code() == APIErrorCode::runActive) {
        clearPendingOperation();
        const QString sentence = error->userMessage();
        co_await doRefresh(cancel);
        if (cancel.isCancelled())
            co_return;
        setErrorMessage(sentence);
    } else {
        clearPendingOperation();
        handle(failure);
    }
    setIsSending(false);
}

void ConversationModel::clearPendingOperation()
{
    m_pendingOperation.reset();
    m_pendingAwaitsSnapshot = false;
    m_restoreWhenRefused = false;
    setHasUnsentMessage(false);
    m_cache.setPendingOperation(std::nullopt, m_conversationId);
}

void ConversationModel::clearDraftQuietly()
{
    m_persistDraft = false;
    setDraft(QString());
    m_persistDraft = true;
}

void ConversationModel::upsert(const Message &message)
{
    if (m_store->upsert(message) && !message.toolCalls.isEmpty())
        syncApprovals(false);
}

void ConversationModel::sortQueue()
{
    QList<Submission> queue = m_queue;
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Submission &a, const Submission &b) { return a.queuedAt < b.queuedAt; });
    setQueue(std::move(queue));
}

void ConversationModel::restoreDraft(const QString &text)
{
    setDraft(m_draft.isEmpty() ? text : text + QLatin1Char('\n') + m_draft);
}

} // namespace kov
