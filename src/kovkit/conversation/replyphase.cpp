#include "conversation/replyphase.h"

#include <QCoreApplication>

namespace kov::ReplyPhase {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ConversationModel", text);
}

} // namespace

RunPhase phase(const TranscriptStore &store, bool queued)
{
    if (store.activeRunId()) {
        const auto run = store.runs().constFind(*store.activeRunId());
        if (run == store.runs().cend())
            return RunPhase::working;
        if (run->status == RunStatus::cancelling)
            return RunPhase::stopping;
        if (run->status == RunStatus::awaitingApproval)
            return RunPhase::awaitingApproval;
        return RunPhase::working;
    }
    if (queued)
        return RunPhase::queued;
    const std::optional<Run> last = store.lastRun();
    if (!last)
        return RunPhase::idle;
    switch (last->status) {
    case RunStatus::queued: return RunPhase::queued;
    case RunStatus::accepted:
    case RunStatus::running: return RunPhase::working;
    case RunStatus::cancelling: return RunPhase::stopping;
    case RunStatus::completed: return RunPhase::complete;
    case RunStatus::failed: return RunPhase::failed;
    case RunStatus::cancelled: return RunPhase::stopped;
    case RunStatus::interrupted: return RunPhase::interrupted;
    case RunStatus::unknown: return RunPhase::idle;
    case RunStatus::awaitingApproval: return RunPhase::awaitingApproval;
    }
    return RunPhase::idle;
}

QString phaseText(RunPhase phase, const QString &kovName)
{
    switch (phase) {
    case RunPhase::idle: return tr("Ready");
    case RunPhase::queued: return tr("Your message is waiting its turn");
    case RunPhase::working: return kovName + tr(" is working");
    case RunPhase::stopping: return tr("Stopping…");
    case RunPhase::interrupted: return tr("Interrupted. What arrived is saved.");
    case RunPhase::failed: return tr("Something went wrong with the last reply");
    case RunPhase::complete: return tr("Done");
    case RunPhase::awaitingApproval: return tr("Waiting for your approval");
    case RunPhase::stopped: return tr("Stopped");
    }
    return QString();
}

std::optional<QString> runNotice(const TranscriptStore &store)
{
    if (store.activeRunId())
        return std::nullopt;
    const std::optional<Run> last = store.lastRun();
    if (!last)
        return std::nullopt;
    switch (last->status) {
    case RunStatus::interrupted: return tr("The response was interrupted. What arrived is shown above. You can retry.");
    case RunStatus::cancelled: return tr("You stopped this response.");
    case RunStatus::failed:
        if (last->failureCategory == QLatin1String("time_limit"))
            return tr("The run stopped because it reached the time limit (15 minutes of active work). What arrived "
                      "is kept. You can retry.");
        return tr("The response failed. What arrived is kept. You can retry.");
    default: return std::nullopt;
    }
}

std::optional<QString> disconnectedNotice(ConnectionState connection, bool offline, const QString &kovName)
{
    const bool lost = connection == ConnectionState::reconnecting || connection == ConnectionState::offline;
    if (!lost && !(offline && connection != ConnectionState::connected))
        return std::nullopt;
    return tr("Reconnecting… ") + kovName + tr(" keeps working. Showing the last confirmed state.");
}

} // namespace kov::ReplyPhase
