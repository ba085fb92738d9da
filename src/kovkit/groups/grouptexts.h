#pragma once

// A group and the notes of its rounds as the screens word them.

#include "records/awareness.h"
#include "records/group.h"

#include <QString>

#include <functional>
#include <optional>

namespace kov {

// A Kov's display name by its id, or nothing for an id the caller does not know.
using KovNameLookup = std::function<std::optional<QString>(const QString &kovId)>;

enum class GroupStatusTone { working, waiting, paused, done, problem };

// A group summed up in one line, for the sidebar rows and the group conversation.
struct GroupStatusLine
{
    QString text;
    GroupStatusTone tone = GroupStatusTone::working;

    // Nothing when the group has nothing to show (idle, or a round the client does not know).
    static std::optional<GroupStatusLine> make(const KovGroup &group, const KovNameLookup &kovName);

    friend bool operator==(const GroupStatusLine &, const GroupStatusLine &) = default;
};

enum class GroupNoteStyle { line, summary, question };

// How a note of a group's round shows in the conversation.
struct GroupNotePresentation
{
    GroupNoteStyle style = GroupNoteStyle::line;
    QString title; // may be empty
    QString text;
    QString symbol; // a symbol name of the icon set

    // `authorName` is the display name of the note's author, when known.
    static GroupNotePresentation make(const GroupNote &note, const std::optional<QString> &authorName,
                                      const KovNameLookup &kovName);

    // The presentation as one line: title and text joined by ": ", or whichever of them is not empty.
    QString plain() const;

    friend bool operator==(const GroupNotePresentation &, const GroupNotePresentation &) = default;
};

} // namespace kov
