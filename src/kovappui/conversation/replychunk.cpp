#include "replychunk.h"

#include <algorithm>

namespace kov {

void ReplyChunk::add(int firstLine, int start, std::unique_ptr<QTextLayout> layout)
{
    m_pieces.push_back({firstLine, start, std::move(layout)});
}

int ReplyChunk::lineCount() const
{
    return m_pieces.empty() ? 0 : m_pieces.back().firstLine + m_pieces.back().layout->lineCount();
}

QTextLine ReplyChunk::lineAt(int index, int *start) const
{
    const auto after = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), index,
                                        [](int at, const Piece &piece) { return at < piece.firstLine; });
    if (index < 0 || after == m_pieces.cbegin())
        return {};
    const Piece &piece = *std::prev(after);
    if (start)
        *start = piece.start;
    return piece.layout->lineAt(index - piece.firstLine);
}

} // namespace kov
