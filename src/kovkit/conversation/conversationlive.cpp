#include "conversation/conversationmodel.h"

// The live connection and the transcript's sync joined to the rest of the conversation: what the sync
// reports becomes the error state, the saved transcript and the cards' states.

namespace kov {

void ConversationModel::wireSync()
{
    connect(m_sync, &TranscriptSync::isLoadingChanged, this, &ConversationModel::isLoadingChanged);
    connect(m_sync, &TranscriptSync::isLoadingOlderChanged, this, &ConversationModel::isLoadingOlderChanged);
    connect(m_sync, &TranscriptSync::lastConfirmedAtChanged, this, &ConversationModel::lastConfirmedAtChanged);
    connect(m_sync, &TranscriptSync::failed, this, &ConversationModel::handle);
    connect(m_sync, &TranscriptSync::refreshed, this, [this] {
        m_status->setOffline(false);
        clearErrorKeepingUnsent();
        m_reading->connectionRestored();
    });
    connect(m_sync, &TranscriptSync::loaded, m_reading, &ReadTracking::resolveDivider);
    connect(m_sync, &TranscriptSync::olderLoaded, this, [this] { m_status->setErrorMessage(std::nullopt); });
    connect(m_sync, &TranscriptSync::transcriptChanged, this, &ConversationModel::saveTranscript);
    connect(m_sync, &TranscriptSync::connectionUpdated, m_suggestions,
            qOverload<const Connection &>(&SuggestionCards::take));
    connect(m_sync, &TranscriptSync::mcpConnectionUpdated, m_suggestions,
            qOverload<const McpConnection &>(&SuggestionCards::take));
    connect(m_suggestions, &SuggestionCards::transcriptChanged, this, &ConversationModel::saveTranscript);
    connect(m_links, &TranscriptLinks::transcriptChanged, this, &ConversationModel::saveTranscript);
    connect(m_sync, &TranscriptSync::readStateUpdated, m_reading, &ReadTracking::noteReadState);
}

void ConversationModel::startListening(bool asReconnect)
{
    m_feed->start(asReconnect);
}

void ConversationModel::stopListening()
{
    m_feed->stop();
}

void ConversationModel::reconnect()
{
    if (sessionEnded())
        return;
    stopListening();
    startListening(true);
}

void ConversationModel::feedConnected()
{
    m_reading->connectionRestored();
    m_outbox->connectionBack();
}

} // namespace kov
