#pragma once

// What a reply and the client tell each other beside the plain text of a conversation: the connections a
// reply suggests, how widely a Kov may use connections and hand out tasks, and the notes of group talk.
// Everything here reads leniently: a bad field falls back on its own and never fails its record.

#include "core/coding.h"
#include "records/directoryicon.h"

#include <QString>

#include <optional>

namespace kov {

// Whether a Kov may use every connection of the account or only those granted to it.
enum class ConnectionAccessMode { all, selected };
template <>
struct EnumTraits<ConnectionAccessMode>
{
    static constexpr std::array cases{WireCase{ConnectionAccessMode::all, "all"},
                                      WireCase{ConnectionAccessMode::selected, "selected"}};
    static constexpr ConnectionAccessMode fallback = ConnectionAccessMode::selected; // never widen by accident
};

// Whether a Kov may hand tasks to every Kov of the account or only to chosen ones.
enum class RecipientMode { all, selected };
template <>
struct EnumTraits<RecipientMode>
{
    static constexpr std::array cases{WireCase{RecipientMode::all, "all"},
                                      WireCase{RecipientMode::selected, "selected"}};
    static constexpr RecipientMode fallback = RecipientMode::selected;
};

// A Kov's access mode as the service returns it.
struct ConnectionAccess
{
    ConnectionAccessMode mode = ConnectionAccessMode::selected;
    friend bool operator==(const ConnectionAccess &, const ConnectionAccess &) = default;
};
KOV_DECLARE_RECORD(ConnectionAccess);

enum class ConnectionSuggestionKind { mcp, github, unknown };
template <>
struct EnumTraits<ConnectionSuggestionKind>
{
    static constexpr std::array cases{WireCase{ConnectionSuggestionKind::mcp, "mcp"},
                                      WireCase{ConnectionSuggestionKind::github, "github"},
                                      WireCase{ConnectionSuggestionKind::unknown, "unknown"}};
    static constexpr ConnectionSuggestionKind fallback = ConnectionSuggestionKind::unknown;
};

// A connection that a reply suggests the user make.
struct ConnectionSuggestion
{
    ConnectionSuggestionKind kind = ConnectionSuggestionKind::unknown;
    std::optional<QString> directoryId; // the MCP directory entry to connect
    // The service's name, else the directory entry's id; none when neither came (the screen words it).
    std::optional<QString> displayName;
    std::optional<QString> iconUrl;
    QString reason;
    bool connected = false; // the service already sees this connection as made

    // Kind and directory entry: suggestions of one connection share one id, and so one card state.
    QString id() const;
    bool canConnect() const;
    // The remote icon when its address is https; otherwise a tile with the first letter of `shownName` (the
    // name the card shows), whose colour follows the directory entry (or, without one, the kind).
    DirectoryIconChoice iconChoice(const QString &shownName) const;

    friend bool operator==(const ConnectionSuggestion &, const ConnectionSuggestion &) = default;
};
KOV_DECLARE_RECORD(ConnectionSuggestion);

// What a suggestion card shows; the conversation keeps one per suggestion id. Never encoded.
struct ConnectionSuggestionState
{
    enum class Kind { ready, connecting, connected, failed };

    Kind kind = Kind::ready;
    QString message; // failed: the text shown to the user

    static ConnectionSuggestionState ready() { return {Kind::ready, {}}; }
    static ConnectionSuggestionState connecting() { return {Kind::connecting, {}}; }
    static ConnectionSuggestionState connected() { return {Kind::connected, {}}; }
    static ConnectionSuggestionState failed(const QString &message) { return {Kind::failed, message}; }

    friend bool operator==(const ConnectionSuggestionState &a, const ConnectionSuggestionState &b)
    {
        return a.kind == b.kind && (a.kind != Kind::failed || a.message == b.message);
    }
};

// The result of connecting from a suggestion. Never encoded.
struct ConnectionOutcome
{
    enum class Kind { connected, notConnected };

    Kind kind = Kind::connected;
    std::optional<QString> reason; // notConnected: why, for the user

    static ConnectionOutcome connected() { return {Kind::connected, std::nullopt}; }
    static ConnectionOutcome notConnected(std::optional<QString> reason = std::nullopt)
    {
        return {Kind::notConnected, std::move(reason)};
    }

    friend bool operator==(const ConnectionOutcome &a, const ConnectionOutcome &b)
    {
        return a.kind == b.kind && (a.kind != Kind::notConnected || a.reason == b.reason);
    }
};

enum class MessageKind { chat, groupNote, unknown };
template <>
struct EnumTraits<MessageKind>
{
    static constexpr std::array cases{WireCase{MessageKind::chat, "chat"},
                                      WireCase{MessageKind::groupNote, "group_note"},
                                      WireCase{MessageKind::unknown, "unknown"}};
    static constexpr MessageKind fallback = MessageKind::unknown;
};

enum class GroupNoteType { nextSpeaker, goalDone, askOwner, paused, stopped, failed, unknown };
template <>
struct EnumTraits<GroupNoteType>
{
    static constexpr std::array cases{
        WireCase{GroupNoteType::nextSpeaker, "next_speaker"}, WireCase{GroupNoteType::goalDone, "goal_done"},
        WireCase{GroupNoteType::askOwner, "ask_owner"},       WireCase{GroupNoteType::paused, "paused"},
        WireCase{GroupNoteType::stopped, "stopped"},          WireCase{GroupNoteType::failed, "failed"},
        WireCase{GroupNoteType::unknown, "unknown"},
    };
    static constexpr GroupNoteType fallback = GroupNoteType::unknown;
};

// A note that the group machinery posts into a group conversation.
struct GroupNote
{
    GroupNoteType type = GroupNoteType::unknown;
    std::optional<QString> kovId; // the Kov the note is about, such as the next speaker
    QString text;
    friend bool operator==(const GroupNote &, const GroupNote &) = default;
};
KOV_DECLARE_RECORD(GroupNote);

} // namespace kov
