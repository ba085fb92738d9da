#pragma once

#include <QString>

#include <QtGlobal>

namespace kov {

// A 5 by 5 pixel avatar, mirrored left to right, with a background and a foreground colour out of the
// eight-colour avatar palette. Everything is a fixed function of the seed text, so a Kov or a directory
// entry keeps its avatar across launches and machines.
class PixelAvatar
{
public:
    static constexpr int gridSize = 5;
    static constexpr int paletteSize = 8;

    explicit PixelAvatar(const QString &seed);

    int backgroundIndex() const { return m_background; }
    int foregroundIndex() const { return m_foreground; } // never the background
    // False outside the grid.
    bool filled(int row, int column) const;

    friend bool operator==(const PixelAvatar &, const PixelAvatar &) = default;

private:
    int m_background = 0;
    int m_foreground = 1;
    quint32 m_cells = 0; // bit row * 3 + column, for the three columns up to the middle one
};

} // namespace kov
