#pragma once

// How far the user has read a conversation, and the unread counters shown beside Kovs and groups.

#include "core/coding.h"

#include <QString>

#include <algorithm>
#include <optional>

namespace kov {

// Whether one message is read. Strict on its own; a message reads it leniently.
enum class MessageReadState { read, unread };
template <>
struct EnumTraits<MessageReadState>
{
    static constexpr std::array cases{WireCase{MessageReadState::read, "read"},
                                      WireCase{MessageReadState::unread, "unread"}};
};

// The read position of one conversation. Every field is lenient: a bad id arrives as empty text.
struct ReadState
{
    QString conversationId;
    std::optional<qint64> lastReadSequence;
    std::optional<qint64> lastMessageSequence;
    std::optional<qint64> unreadCount;
    friend bool operator==(const ReadState &, const ReadState &) = default;
};
KOV_DECLARE_RECORD(ReadState);

// The unread counters a Kov or a group carries. The count is never negative: a badge of -4 makes no sense,
// so construction and decoding both raise it to 0.
struct KovUnread
{
    KovUnread() = default;
    explicit KovUnread(qint64 count, std::optional<qint64> lastReadSequence = std::nullopt,
                       std::optional<qint64> lastMessageSequence = std::nullopt)
        : count(std::max<qint64>(count, 0))
        , lastReadSequence(lastReadSequence)
        , lastMessageSequence(lastMessageSequence)
    {}

    qint64 count = 0;
    std::optional<qint64> lastReadSequence;
    std::optional<qint64> lastMessageSequence;
    friend bool operator==(const KovUnread &, const KovUnread &) = default;
};

// Written by hand around the field list for two rules the read modes cannot say: a count that is null or
// not an integer is reported as a missing "count" (a holder reading leniently then drops the counters), and
// a negative count is raised to 0.
template <>
struct Coder<KovUnread>
{
    static KovUnread decode(const QJsonValue &json);
    static QJsonValue encode(const KovUnread &value);
};

// A live change of the unread count of a Kov's conversation. Every field is lenient.
struct KovUnreadEvent
{
    QString kovId;
    QString conversationId;
    std::optional<qint64> unreadCount;
    std::optional<qint64> lastMessageSequence;
    friend bool operator==(const KovUnreadEvent &, const KovUnreadEvent &) = default;
};
KOV_DECLARE_RECORD(KovUnreadEvent);

} // namespace kov
