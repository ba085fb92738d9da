#include "conversation/conversationmodel.h"

#include "conversation/composerdraft.h"
#include "conversation/outbox.h"
#include "conversation/runcontrols.h"
#include "files/uploadmanager.h"

// The live connection: started and stopped by the app model, retried by hand from the screen.

namespace kov {

void ConversationModel::startListening(bool asReconnect)
{
    m_stopsWhenIdle = false;
    m_parts->feed->start(asReconnect);
}

void ConversationModel::stopListening()
{
    m_stopsWhenIdle = false;
    m_parts->feed->stop();
}

void ConversationModel::stopListeningWhenIdle()
{
    if (!isListening() || !hasReplyOnItsWay()) {
        stopListening();
        return;
    }
    m_stopsWhenIdle = true;
}

bool ConversationModel::canBeLetGo() const
{
    if (reads()->isOpen() || isListening() || hasReplyOnItsWay() || hasUnsentMessage() || isSteering() ||
        m_parts->outbox->pendingOperation() || (m_parts->uploads && !m_parts->uploads->isEmpty()) ||
        m_parts->draft->skillSelected() || m_parts->readsCachedRows())
        return false;
    // Its draft needs nothing of it: every change of the text is already on its way to the account's cache,
    // whose handle outlives the model.
    return true;
}

bool ConversationModel::hasReplyOnItsWay() const
{
    return isRunActive() || !m_parts->controls->queue().isEmpty() || isSending() || hasPendingSend();
}

void ConversationModel::unreadNoted(const KovUnreadEvent &event)
{
    const bool ours =
        event.conversationId == conversationId() || (event.conversationId.isEmpty() && event.kovId == kovId());
    if (m_stopsWhenIdle && ours && !hasReplyOnItsWay())
        stopListening();
}

void ConversationModel::reconnect()
{
    if (sessionEnded())
        return;
    stopListening();
    startListening(true);
}

} // namespace kov
