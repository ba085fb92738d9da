#include "conversation/conversationmodel.h"

// The live connection: started and stopped by the app model, retried by hand from the screen.

namespace kov {

void ConversationModel::startListening(bool asReconnect)
{
    m_parts->feed->start(asReconnect);
}

void ConversationModel::stopListening()
{
    m_parts->feed->stop();
}

void ConversationModel::reconnect()
{
    if (sessionEnded())
        return;
    stopListening();
    startListening(true);
}

} // namespace kov
