#pragma once

#include <QString>
#include <QUrl>

namespace kov {

// The icon of an MCP directory entry or of a connection suggestion: a picture to load from an
// address, or a letter tile on one colour of the eight-colour avatar palette.
struct DirectoryIconChoice
{
    enum class Kind { remote, letter };

    Kind kind = Kind::letter;
    QUrl url;             // remote: an absolute address
    QString letter;       // letter: an upper-case letter or digit, or "?"
    int paletteIndex = 0; // letter: 0 to 7

    static DirectoryIconChoice remote(const QUrl &url) { return {Kind::remote, url, {}, 0}; }
    static DirectoryIconChoice letterTile(const QString &letter, int paletteIndex)
    {
        return {Kind::letter, {}, letter, paletteIndex};
    }

    bool isRemote() const { return kind == Kind::remote; }

    // Only the payload of the case counts.
    friend bool operator==(const DirectoryIconChoice &a, const DirectoryIconChoice &b)
    {
        if (a.kind != b.kind)
            return false;
        return a.kind == Kind::remote ? a.url == b.url : a.letter == b.letter && a.paletteIndex == b.paletteIndex;
    }
};

} // namespace kov
