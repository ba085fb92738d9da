#include "conversation/conversationmodel.h"

// The engine's points where proposals, connection suggestions and read tracking join in. Each does
// nothing here, so that the transcript, sending and the live events stand on their own.

namespace kov {

void ConversationModel::applyProposal(const Proposal &) {}
void ConversationModel::applyTask(const Delegation &) {}
void ConversationModel::applySuggestionState(const Connection &) {}
void ConversationModel::applySuggestionState(const McpConnection &) {}
QList<ConnectionSuggestion> ConversationModel::mergeSuggestions(const QList<ConnectionSuggestion> &incoming,
                                                                const QList<ConnectionSuggestion> &) const
{
    return incoming;
}
void ConversationModel::resolveDivider() {}
void ConversationModel::removeDivider() {}
void ConversationModel::connectionRestored() {}
void ConversationModel::noteReadState(const ReadState &) {}

} // namespace kov
