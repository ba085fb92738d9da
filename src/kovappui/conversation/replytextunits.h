#pragma once

// Where the units a screen reader reads a reply by start and end, in its text as drawn: a character, a word and
// a sentence as Unicode finds them, a paragraph between line breaks (with the break that ends it), and a line as
// the reply draws it, from its table of lines. Each is found from the text around it, never by reading the
// whole text: a reply can be megabytes, a paragraph of it as long.

#include <QAccessible>

namespace kov {

class ReplyDocument;
class ReplyLines;

namespace ReplyTextUnits {

// From `start` up to `end`; none is -1 to -1.
struct Range
{
    int start = -1;
    int end = -1;
    bool isNone() const { return start < 0; }
    friend bool operator==(const Range &, const Range &) = default;
};

// The unit that holds `offset` (from 0 to the text's length; at the length, the last one but for a character).
Range at(const ReplyDocument &document, const ReplyLines &lines, int offset, QAccessible::TextBoundaryType type);
// The unit that ends where the one that holds `offset` starts, and the one that starts where it ends.
Range before(const ReplyDocument &document, const ReplyLines &lines, int offset, QAccessible::TextBoundaryType type);
Range after(const ReplyDocument &document, const ReplyLines &lines, int offset, QAccessible::TextBoundaryType type);

} // namespace ReplyTextUnits

} // namespace kov
