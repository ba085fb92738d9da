#pragma once

// A selection across a reply's parts, from a place in one part's drawn text to a place in another's, whether or
// not the parts are shown: a drag from one part into another selects everything between, select-all takes the
// whole reply, and the selected text is copied as drawn. Places count the characters a part's item counts (see
// drawnText()), so a selection means the same in the column and in each item.

#include <QString>

#include <optional>
#include <utility>

namespace kov {

class ReplyParts;

class PartSelection
{
public:
    // A place in a part's drawn text.
    struct Place
    {
        int part = 0;
        int position = 0;
        friend auto operator<=>(const Place &, const Place &) = default;
    };

    // A part's text as its item lays it out: one character for each one the item counts, a break as U+2028,
    // kept blanks as no-break spaces.
    static QString drawnText(const QString &markdown, const QString &fence);
    // What a copy gives for text an item lays out: line breaks as such, kept blanks as spaces.
    static QString copied(QString text);

    bool isActive() const { return m_ends.has_value(); }
    // From `from` to `to` among `count` parts, in either order.
    void select(Place from, Place to, int count);
    void clear() { m_ends.reset(); }
    // The ends in reading order.
    std::pair<Place, Place> ordered() const;
    // What of a part `length` characters long is selected, from and to; nothing when it is outside.
    std::optional<std::pair<int, int>> rangeIn(int part, int length) const;
    // The selected text as copied: what is drawn, a line break between parts that start lines of their own.
    QString text(const ReplyParts &texts) const;

    // Parts came before `first`'s old place or went from `first` on: the selection follows the parts it
    // holds, or goes when one of them goes (then true).
    void inserted(int first, int count);
    bool removed(int first);

    // A drag: a press in a part, moves, a release. A move into another part selects from the press across
    // the parts (true: the column takes the move); once it has, moves back into the pressed part go on
    // selecting across. A release says whether the drag selected across.
    void press(Place at);
    bool drag(Place to);
    bool release();
    // The part pressed while a drag lasts, or -1; a drag that crossed into another part.
    int pressedPart() const { return m_press ? m_press->part : -1; }
    bool isCrossing() const { return m_crossing; }
    // Ends a drag without its release (a press that is none: another button, or outside the parts).
    void forgetPress();

private:
    std::optional<std::pair<Place, Place>> m_ends;
    std::optional<Place> m_press;
    bool m_crossing = false;
};

} // namespace kov
