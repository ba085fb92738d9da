#include "conversation/conversationmodel.h"

#include "account/sessionwatch.h"
#include "networking/api/kovapi.h"

#include <QCoreApplication>

#include <algorithm>

namespace kov {

QCoro::Task<> ConversationModel::withdraw(Submission submission)
{
    return doWithdraw(std::move(submission), m_tasks.token());
}

QCoro::Task<> ConversationModel::steer()
{
    return doSteer(m_tasks.token());
}

QCoro::Task<> ConversationModel::cancelRun()
{
    if (m_isGroup && groupStop) {
        // The hook holds what it needs; this model may go while it runs.
        const auto stop = groupStop;
        co_await stop();
        co_return;
    }
    if (!activeRunId())
        co_return;
    if (const auto run = runs().constFind(*activeRunId()); run != runs().cend() && run->status == RunStatus::cancelling)
        co_return;
    co_await doCancelRun(*activeRunId(), m_tasks.token());
}

QCoro::Task<> ConversationModel::doWithdraw(Submission submission, CancelToken cancel)
{
    const auto session = m_services.session;
    const Outcome<void> withdrawn =
        co_await session->attempt(m_services.api->withdrawSubmission(submission.id, cancel), cancel);
    if (withdrawn.isCancelled())
        co_return;
    const auto removeFromQueue = [this, &submission] {
        QList<Submission> queue = m_queue;
        queue.removeIf([&](const Submission &entry) { return entry.id == submission.id; });
        setQueue(std::move(queue));
    };
    if (withdrawn) {
        removeFromQueue();
        if (m_ownedSubmissionIds.contains(submission.id))
            restoreDraft(submission.content);
        setErrorMessage(std::nullopt);
        co_return;
    }
    const APIError *error = withdrawn.apiError();
    if (error && error->code() == APIErrorCode::conflict) {
        co_await doRefresh(cancel);
        if (cancel.isCancelled())
            co_return;
        setErrorMessage(QCoreApplication::translate("ConversationModel",
                                                    "That message already started, so it cannot be withdrawn."));
    } else if (error && error->code() == APIErrorCode::notFound) {
        removeFromQueue();
    } else {
        handle(*withdrawn.failure());
    }
}

QCoro::Task<> ConversationModel::doSteer(CancelToken cancel)
{
    if (!canSteer() || !activeRunId())
        co_return;
    const QString runId = *activeRunId();
    const QString content = m_draft;
    if (!m_pendingSteer || m_pendingSteer->content != content || m_pendingSteer->runId != runId)
        m_pendingSteer = PendingSteer{m_services.makeOperationId(), runId, content};
    const QString operationId = m_pendingSteer->id;
    clearDraftQuietly();
    setIsSteering(true);
    setErrorMessage(std::nullopt);

    const auto session = m_services.session;
    const Outcome<Steer> steered =
        co_await session->attempt(m_services.api->steer(runId, operationId, content, cancel), cancel);
    if (steered.isCancelled())
        co_return;
    if (steered) {
        m_pendingSteer.reset();
        upsertSteer(steered.value());
        m_cache.setDraft(m_draft, m_conversationId);
        setIsSteering(false);
        co_return;
    }
    restoreDraft(content);
    const APIError *error = steered.apiError();
    if (!error || error->isNetwork() || error->isUnauthorized()) {
        handle(*steered.failure());
    } else {
        m_pendingSteer.reset();
        const std::optional<APIErrorCode> code = error->code();
        if (code == APIErrorCode::notFound || code == APIErrorCode::conflict || code == APIErrorCode::runActive) {
            co_await doRefresh(cancel);
            if (cancel.isCancelled())
                co_return;
            setErrorMessage(QCoreApplication::translate(
                "ConversationModel",
                "The Kov finished before your steering could apply. Send it as a new message instead."));
        } else {
            handle(*steered.failure());
        }
    }
    setIsSteering(false);
}

void ConversationModel::upsertSteer(const Steer &steer)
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

QCoro::Task<> ConversationModel::doCancelRun(QString runId, CancelToken cancel)
{
    const auto session = m_services.session;
    const Outcome<Run> run = co_await session->attempt(m_services.api->cancelRun(runId, cancel), cancel);
    if (run.isCancelled())
        co_return;
    if (run) {
        registerRun(run.value(), false);
        saveTranscript();
        setErrorMessage(std::nullopt);
        co_return;
    }
    const APIError *error = run.apiError();
    if (error && (error->code() == APIErrorCode::conflict || error->code() == APIErrorCode::notFound))
        co_await syncRun(runId, cancel);
    else
        handle(*run.failure());
}

} // namespace kov
