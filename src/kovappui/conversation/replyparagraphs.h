#pragma once

// Which way each paragraph of a reply's drawn text reads. A reply draws inline Markdown only and keeps every line
// break the writer typed, so a paragraph is what lies between two breaks, as each line is a block of a plain text
// editor: it reads right to left when its first strong letter (outside an isolate) is Hebrew, Arabic or another
// right-to-left script, left to right when it is a left-to-right one, and as the paragraph before it when it has
// none (a table's `|---|` row, a line of digits, an empty line), so that a right-to-left table or list reads one
// way throughout; the first reads left to right.
//
// Kept as the text grows: a change from a character on reads again only from the paragraph that holds it, and of
// that one only what comes after what decided it; so a streamed delta costs what it adds, and a paragraph of
// megabytes is read once.

#include <QList>
#include <QStringView>
#include <Qt>

namespace kov {

class ReplyParagraphs
{
public:
    // `text` changed from `position` on (the text before it is as it was). Returns where the way the text reads
    // changed from: the start of the paragraph that holds the change when the change turned it, else `position`.
    int update(QStringView text, int position);

    int count() const { return int(m_paragraphs.size()); }
    // The paragraph that holds `position`; a break belongs to the paragraph it ends.
    int paragraphOf(int position) const;
    int start(int paragraph) const { return m_paragraphs.at(paragraph).start; }
    Qt::LayoutDirection direction(int paragraph) const { return m_paragraphs.at(paragraph).direction; }
    Qt::LayoutDirection directionAt(int position) const { return direction(paragraphOf(position)); }

    // Whether `text` holds nothing that a right-to-left paragraph or run would draw out of order: no right-to-left
    // letter or Arabic digit, no mark that embeds or isolates. Text that does not, in paragraphs that all read left
    // to right, draws the same laid out in one go or a line at a time.
    static bool readsLeftToRight(QStringView text);

private:
    struct Paragraph
    {
        int start = 0;
        // The first strong letter, or -1 while there is none.
        int decidedAt = -1;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };

    // Reads the last paragraph from `from` on for its first strong letter; where it stopped: past that letter,
    // at the paragraph's break, or at the text's end.
    int decide(QStringView text, int from);

    QList<Paragraph> m_paragraphs{Paragraph{}};
    int m_length = 0;
    // How far the last paragraph was read for a strong letter while it has none, and how many isolates were open
    // there; a delta goes on from there.
    int m_read = 0;
    int m_isolates = 0;
};

} // namespace kov
