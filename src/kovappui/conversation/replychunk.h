#pragma once

// A chunk of a reply's lines laid out to be drawn and looked at (see ReplyLines::chunkSpan()): in one layout
// when it reads left to right throughout, else a layout a line, each in its paragraph's direction, since a text
// layout is one paragraph that reads one way.

#include <QTextLayout>

#include <memory>
#include <vector>

namespace kov {

class ReplyChunk
{
public:
    // Some of the chunk's lines in one layout: the first of them, counted in the chunk, and where its text starts
    // in the reply's. Its lines stand where they do from the chunk's top.
    struct Piece
    {
        int firstLine = 0;
        int start = 0;
        std::unique_ptr<QTextLayout> layout;
    };

    void add(int firstLine, int start, std::unique_ptr<QTextLayout> layout);
    const std::vector<Piece> &pieces() const { return m_pieces; }
    int lineCount() const;
    // Line `index` of the chunk, and where the text of the layout that holds it starts.
    QTextLine lineAt(int index, int *start = nullptr) const;

private:
    std::vector<Piece> m_pieces;
};

} // namespace kov
