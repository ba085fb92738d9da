#include "conversation/conversationmodel.h"

// What the screens read from the conversation's state: the phase of the reply and its texts, why the
// composer cannot send, the file names, cards, citations and work logs of rows, and the announcements for
// assistive technologies. Everything is computed on each read.

#include "delegation/delegationcard.h"
#include "files/uploadmanager.h"
#include "skills/skillcomposermodel.h"

#include <QTimer>

#include <algorithm>

namespace kov {

void ConversationModel::wireDerivedState()
{
    // One notification for every value computed from the state, so that bindings re-read them.
    const auto changed = [this] { Q_EMIT derivedStateChanged(); };
    for (const auto signal :
         {&ConversationModel::activeRunIdChanged, &ConversationModel::runsChanged, &ConversationModel::queueChanged,
          &ConversationModel::steersChanged, &ConversationModel::connectionChanged,
          &ConversationModel::isOfflineChanged, &ConversationModel::isSendingChanged,
          &ConversationModel::kovNameChanged, &ConversationModel::draftChanged})
        QObject::connect(this, signal, this, changed);
    QObject::connect(m_draft, &ComposerDraft::partsChanged, this, changed);
    // A phase is announced once the state it came from has settled (a snapshot changes runs, the active
    // run and the queue one after the other). An applied snapshot is checked too, so that the phase it
    // shows is known before anything changes it.
    for (const auto signal : {&ConversationModel::activeRunIdChanged, &ConversationModel::runsChanged,
                              &ConversationModel::queueChanged, &ConversationModel::lastConfirmedAtChanged})
        QObject::connect(this, signal, this, [this] {
            if (std::exchange(m_phaseCheckQueued, true))
                return;
            QTimer::singleShot(0, this, [this] {
                m_phaseCheckQueued = false;
                announcePhase();
            });
        });
}

void ConversationModel::announcePhase()
{
    // What the cache or the first snapshot shows is no news; only what changes after it is said.
    if (!hasBaseline())
        return;
    const RunPhase now = phase();
    const std::optional<RunPhase> before = std::exchange(m_announcedPhase, now);
    if (!before || *before == now || now == RunPhase::idle)
        return;
    announce(phaseText());
}

RunPhase ConversationModel::phase() const
{
    if (activeRunId()) {
        const auto run = runs().constFind(*activeRunId());
        if (run == runs().cend())
            return RunPhase::working;
        if (run->status == RunStatus::cancelling)
            return RunPhase::stopping;
        if (run->status == RunStatus::awaitingApproval)
            return RunPhase::awaitingApproval;
        return RunPhase::working;
    }
    if (!queue().isEmpty())
        return RunPhase::queued;
    const std::optional<Run> last = lastRun();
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

QString ConversationModel::phaseText() const
{
    switch (phase()) {
    case RunPhase::idle: return tr("Ready");
    case RunPhase::queued: return tr("Your message is waiting its turn");
    case RunPhase::working: return m_kovName + tr(" is working");
    case RunPhase::stopping: return tr("Stopping…");
    case RunPhase::interrupted: return tr("Interrupted. What arrived is saved.");
    case RunPhase::failed: return tr("Something went wrong with the last reply");
    case RunPhase::complete: return tr("Done");
    case RunPhase::awaitingApproval: return tr("Waiting for your approval");
    case RunPhase::stopped: return tr("Stopped");
    }
    return QString();
}

std::optional<QString> ConversationModel::runNotice() const
{
    if (activeRunId())
        return std::nullopt;
    const std::optional<Run> last = lastRun();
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

std::optional<QString> ConversationModel::disconnectedNotice() const
{
    if (connection() != ConnectionState::reconnecting && connection() != ConnectionState::offline && !m_isOffline)
        return std::nullopt;
    return tr("Reconnecting… ") + m_kovName + tr(" keeps working. Showing the last confirmed state.");
}

QList<ArtifactCard> ConversationModel::artifactCards(const ChatMessage &message) const
{
    QList<ArtifactCard> cards;
    cards.reserve(message.artifacts.size());
    for (const FileRef &ref : message.artifacts)
        cards.append(ArtifactCard::from(ref, m_kovName));
    return cards;
}

std::optional<WorkLog> ConversationModel::workLog(const ChatMessage &message) const
{
    return m_store->workLog(message, m_delegations ? m_delegations->tasks() : QHash<QString, Delegation>());
}

} // namespace kov
