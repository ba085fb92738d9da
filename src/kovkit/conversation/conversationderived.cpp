#include "conversation/conversationmodel.h"

// What the screens read from the conversation's state (the phase of the reply, the cards and work logs of
// rows), computed on each read, and what tells them to read it again.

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
    QObject::connect(m_parts->draft, &ComposerDraft::partsChanged, this, changed);
    QObject::connect(m_parts->outbox, &Outbox::pendingSendChanged, this, changed);
    m_announcer = new PhaseAnnouncer(
        [this]() -> std::optional<std::pair<RunPhase, QString>> {
            if (!m_parts->sync->hasBaseline())
                return std::nullopt;
            return std::pair(phase(), phaseText());
        },
        this);
    // An applied snapshot is checked too, so that the phase it shows is known before anything changes it.
    for (const auto signal : {&ConversationModel::activeRunIdChanged, &ConversationModel::runsChanged,
                              &ConversationModel::queueChanged, &ConversationModel::lastConfirmedAtChanged})
        QObject::connect(this, signal, m_announcer, &PhaseAnnouncer::stateChanged);
}

} // namespace kov
