#include "core/pixelavatar.h"

namespace kov {

namespace {

// FNV-1a over the UTF-8 bytes, then the MurmurHash3 finaliser: FNV's low bits depend only on the low
// bits of each byte ("a" and "i" would share a colour), the finaliser spreads every input bit.
// qHash is no use here: it is seeded per process.
quint64 stableHash(const QString &seed)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : seed.toUtf8()) {
        hash ^= quint64(quint8(byte));
        hash *= 0x100000001b3ULL;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    hash ^= hash >> 33;
    return hash;
}

constexpr int halfWidth = (PixelAvatar::gridSize + 1) / 2; // the columns up to and with the middle one

} // namespace

PixelAvatar::PixelAvatar(const QString &seed)
{
    const quint64 hash = stableHash(seed);
    m_background = int(hash % paletteSize);
    // One of the seven other colours, so the pattern always shows.
    m_foreground = int((quint64(m_background) + 1 + (hash >> 3) % (paletteSize - 1)) % paletteSize);
    m_cells = quint32((hash >> 16) & ((1u << (gridSize * halfWidth)) - 1));
}

bool PixelAvatar::filled(int row, int column) const
{
    if (row < 0 || row >= gridSize || column < 0 || column >= gridSize)
        return false;
    const int mirrored = column < halfWidth ? column : gridSize - 1 - column;
    return (m_cells >> (row * halfWidth + mirrored)) & 1u;
}

} // namespace kov
