#include "conversation/runcontrols.h"

#include "core/limits.h"
#include "networking/api/conversationapi.h"

#include <QCoreApplication>

#include <algorithm>

namespace kov {

RunControls::RunControls(AccountContext context, Services services, ConversationHost &conversation,
                         TranscriptStore &store, ComposerDraft &draft, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_conversation(conversation)
    , m_store(store)
    , m_draft(draft)
{}

bool RunControls::isQueued(const QString &submissionId) const
{
    return std::any_of(m_queue.cbegin(), m_queue.cend(),
                       [&](const Submission &entry) { return entry.id == submissionId; });
}

QCoro::Task<> RunControls::awaitSteerAgain()
{
    if (m_pendingSteer && m_pendingSteer->content == m_draft.text() && m_pendingSteer->runId == m_store.activeRunId() &&
        canSteer())
        co_await awaitSteer();
}

void RunControls::takeSnapshot(const Snapshot &snapshot)
{
    QList<Submission> queue;
    for (const Submission &submission : snapshot.queued)
        if (submission.status == SubmissionStatus::queued)
            queue.append(submission);
    setQueue(std::move(queue));

    const std::optional<QString> active = m_store.activeRunId();
    QList<Steer> steers;
    for (const Steer &steer : std::as_const(m_steers)) {
        const bool listed = std::any_of(snapshot.pendingSteers.cbegin(), snapshot.pendingSteers.cend(),
                                        [&](const Steer &pending) { return pending.id == steer.id; });
        if (steer.status != SteerStatus::pending && !listed && active && steer.runId == *active)
            steers.append(steer);
    }
    steers.append(snapshot.pendingSteers);
    if (steers.size() > steerLimit)
        steers = steers.mid(steers.size() - steerLimit);
    setSteers(std::move(steers));
}

QString RunControls::queueFullText()
{
    static const QString text =
        QCoreApplication::translate("ConversationModel", "The queue is full (%1 messages are waiting). Wait "
                                                         "for one to start, or withdraw one.")
            .arg(Limits::maxQueuedSubmissions);
    return text;
}

bool RunControls::isQueueFull() const
{
    return m_queue.size() >= Limits::maxQueuedSubmissions;
}

bool RunControls::canSteer() const
{
    return m_store.activeRunId() && !isStopping() && !m_isSteering && !m_conversation.conversationArchived() &&
           !m_conversation.conversationReadOnly() && !m_conversation.conversationIsGroup() && m_draft.hasText() &&
           !m_draft.isTooLong();
}

bool RunControls::isStopping() const
{
    const std::optional<Run> run = m_store.activeRun();
    return run && run->status == RunStatus::cancelling;
}

QList<Steer> RunControls::activeSteers() const
{
    QList<Steer> found;
    const std::optional<QString> active = m_store.activeRunId();
    if (!active)
        return found;
    for (const Steer &steer : m_steers)
        if (steer.runId == *active)
            found.append(steer);
    return found;
}

void RunControls::withdraw(Submission submission)
{
    m_tasks.spawn(awaitWithdraw(std::move(submission)));
}

QCoro::Task<> RunControls::awaitWithdraw(Submission submission)
{
    return doWithdraw(std::move(submission), m_tasks.token());
}

QCoro::Task<> RunControls::doWithdraw(Submission submission, CancelToken cancel)
{
    const auto session = m_context.session;
    const Outcome<void> withdrawn =
        co_await session->attempt(m_services.api->withdrawSubmission(submission.id, cancel), cancel);
    if (withdrawn.isCancelled())
        co_return;
    if (withdrawn) {
        m_conversation.reached();
        takeWithdrawn(submission);
        if (m_ownedSubmissionIds.contains(submission.id))
            m_draft.restore(submission.content);
        m_conversation.showError(std::nullopt);
        co_return;
    }
    const APIError *error = withdrawn.apiError();
    if (error && error->code() == APIErrorCode::conflict) {
        co_await m_conversation.reload(cancel);
        if (cancel.isCancelled())
            co_return;
        m_conversation.showError(QCoreApplication::translate(
            "ConversationModel", "That message already started, so it cannot be withdrawn."));
    } else if (error && error->code() == APIErrorCode::notFound) {
        takeWithdrawn(submission);
    } else {
        m_conversation.report(*withdrawn.failure());
    }
}

void RunControls::steer()
{
    m_tasks.spawn(awaitSteer());
}

QCoro::Task<> RunControls::awaitSteer()
{
    return doSteer(m_tasks.token());
}

QCoro::Task<> RunControls::doSteer(CancelToken cancel)
{
    const std::optional<QString> active = m_store.activeRunId();
    if (!canSteer() || !active)
        co_return;
    const QString runId = *active;
    const QString content = m_draft.text();
    if (!m_pendingSteer || m_pendingSteer->content != content || m_pendingSteer->runId != runId)
        m_pendingSteer = PendingSteer{m_context.makeOperationId(), runId, content};
    const QString operationId = m_pendingSteer->id;
    m_draft.clearQuietly();
    setIsSteering(true);
    m_conversation.showError(std::nullopt);

    const auto session = m_context.session;
    const Outcome<Steer> steered =
        co_await session->attempt(m_services.api->steer(runId, operationId, content, cancel), cancel);
    if (steered.isCancelled())
        co_return;
    if (steered) {
        m_conversation.reached();
        m_pendingSteer.reset();
        takeSteer(steered.value());
        m_draft.store();
        setIsSteering(false);
        co_return;
    }
    m_draft.restore(content);
    const APIError *error = steered.apiError();
    if (!error || error->isNetwork() || error->isUnauthorized()) {
        m_conversation.report(*steered.failure());
    } else {
        m_pendingSteer.reset();
        const std::optional<APIErrorCode> code = error->code();
        if (code == APIErrorCode::notFound || code == APIErrorCode::conflict || code == APIErrorCode::runActive) {
            co_await m_conversation.reload(cancel);
            if (cancel.isCancelled())
                co_return;
            m_conversation.showError(QCoreApplication::translate(
                "ConversationModel",
                "The Kov finished before your steering could apply. Send it as a new message instead."));
        } else {
            m_conversation.report(*steered.failure());
        }
    }
    setIsSteering(false);
}

QCoro::Task<> RunControls::awaitStopRun()
{
    const std::optional<QString> active = m_store.activeRunId();
    if (!active || isStopping())
        co_return;
    co_await doStopRun(*active, m_tasks.token());
}

QCoro::Task<> RunControls::doStopRun(QString runId, CancelToken cancel)
{
    const auto session = m_context.session;
    const Outcome<Run> run = co_await session->attempt(m_services.api->cancelRun(runId, cancel), cancel);
    if (run.isCancelled())
        co_return;
    if (run) {
        m_conversation.reached();
        m_conversation.runConfirmed(run.value());
        m_conversation.saveTranscript();
        m_conversation.showError(std::nullopt);
        co_return;
    }
    const APIError *error = run.apiError();
    if (error && (error->code() == APIErrorCode::conflict || error->code() == APIErrorCode::notFound))
        co_await m_conversation.syncRun(runId, cancel);
    else
        m_conversation.report(*run.failure());
}

void RunControls::runTaken(const Run &run)
{
    if (!isActive(run.status) && !isTerminal(run.status))
        return;
    QList<Submission> queue = m_queue;
    queue.removeIf([&](const Submission &submission) {
        return submission.operationId == run.operationId || submission.runId == run.id;
    });
    setQueue(std::move(queue));
}

void RunControls::takeQueued(const Submission &submission)
{
    QList<Submission> queue = m_queue;
    const auto held =
        std::find_if(queue.begin(), queue.end(), [&](const Submission &entry) { return entry.id == submission.id; });
    if (held != queue.end())
        *held = submission;
    else
        queue.append(submission);
    setQueue(std::move(queue));
    sortQueue();
}

void RunControls::takeWithdrawn(const Submission &submission)
{
    QList<Submission> queue = m_queue;
    queue.removeIf([&](const Submission &entry) { return entry.id == submission.id; });
    setQueue(std::move(queue));
}

void RunControls::takeSteer(const Steer &steer)
{
    QList<Steer> steers = m_steers;
    const auto held =
        std::find_if(steers.begin(), steers.end(), [&](const Steer &other) { return other.id == steer.id; });
    if (held != steers.end()) {
        if (held->status != SteerStatus::pending && steer.status == SteerStatus::pending)
            return;
        *held = steer;
        setSteers(std::move(steers));
        return;
    }
    steers.append(steer);
    std::stable_sort(steers.begin(), steers.end(),
                     [](const Steer &a, const Steer &b) { return a.createdAt < b.createdAt; });
    if (steers.size() > steerLimit)
        steers = steers.mid(steers.size() - steerLimit);
    setSteers(std::move(steers));
}

void RunControls::sortQueue()
{
    QList<Submission> queue = m_queue;
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Submission &a, const Submission &b) { return a.queuedAt < b.queuedAt; });
    setQueue(std::move(queue));
}

void RunControls::setQueue(QList<Submission> queue)
{
    if (m_queue == queue)
        return;
    m_queue = std::move(queue);
    Q_EMIT queueChanged();
}

void RunControls::setSteers(QList<Steer> steers)
{
    if (m_steers == steers)
        return;
    m_steers = std::move(steers);
    Q_EMIT steersChanged();
}

void RunControls::setIsSteering(bool steering)
{
    if (m_isSteering == steering)
        return;
    m_isSteering = steering;
    Q_EMIT isSteeringChanged();
}

} // namespace kov

#include "moc_runcontrols.cpp"
