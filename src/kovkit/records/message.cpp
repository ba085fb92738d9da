#include "records/message.h"

namespace kov {

template <>
struct Fields<Message>
{
    static constexpr auto list = std::tuple{
        required("id", &Message::id),
        required("conversationId", &Message::conversationId),
        required("role", &Message::role),
        required("content", &Message::content),
        required("sequence", &Message::sequence),
        optional("runId", &Message::runId),
        required("status", &Message::status),
        required("createdAt", &Message::createdAt),
        defaulted("attachments", &Message::attachments),
        defaulted("artifacts", &Message::artifacts),
        defaulted("citations", &Message::citations),
        defaulted("toolCalls", &Message::toolCalls),
        defaulted("proposals", &Message::proposals),
        lenient("skillRef", &Message::skillRef),
        lossy("delegations", &Message::delegations),
        // Only "read" and "unread" count; any other value leaves the read state unknown.
        lenient("readState", &Message::readState),
        lossy("connectionSuggestions", &Message::connectionSuggestions),
        lenient("authorKovId", &Message::authorKovId),
        lenient("kind", &Message::kind),
        lenient("groupNote", &Message::groupNote),
    };
};
KOV_DEFINE_RECORD(Message);

template <>
struct Fields<MessagesPage>
{
    static constexpr auto list = std::tuple{
        required("messages", &MessagesPage::messages),
        required("hasMore", &MessagesPage::hasMore),
    };
};
KOV_DEFINE_RECORD(MessagesPage);

} // namespace kov
