#include "icons.h"

#include <array>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

struct IconEntry
{
    QStringView symbol;
    QStringView file;
};

// Symbol name to drawing. Several names may share one drawing.
constexpr std::array icons{
    IconEntry{u"apple.logo", u"apple-logo"},
    IconEntry{u"archivebox", u"archivebox"},
    IconEntry{u"arrow.down.circle", u"arrow-down-circle"},
    IconEntry{u"arrow.triangle.2.circlepath", u"arrow-triangle-2-circlepath"},
    IconEntry{u"arrow.turn.up.right", u"arrow-turn-up-right"},
    IconEntry{u"arrow.up", u"arrow-up"},
    IconEntry{u"arrow.up.forward.circle.fill", u"arrow-up-forward-circle-fill"},
    IconEntry{u"arrow.up.right.square", u"arrow-up-right-square"},
    IconEntry{u"bell", u"bell"},
    IconEntry{u"bell.slash", u"bell-slash"},
    IconEntry{u"brain", u"brain"},
    IconEntry{u"bubble.left", u"bubble-left"},
    IconEntry{u"bubble.left.and.bubble.right", u"bubble-left-and-bubble-right"},
    IconEntry{u"chart.bar", u"chart-bar"},
    IconEntry{u"checklist", u"checklist"},
    IconEntry{u"checkmark", u"checkmark"},
    IconEntry{u"checkmark.circle", u"checkmark-circle"},
    IconEntry{u"checkmark.circle.fill", u"checkmark-circle-fill"},
    IconEntry{u"checkmark.shield", u"checkmark-shield"},
    IconEntry{u"chevron.down", u"chevron-down"},
    IconEntry{u"chevron.left", u"chevron-left"},
    IconEntry{u"chevron.right", u"chevron-right"},
    IconEntry{u"circle", u"circle"},
    IconEntry{u"clock", u"clock"},
    IconEntry{u"clock.badge.exclamationmark", u"clock-badge-exclamationmark"},
    IconEntry{u"curlybraces", u"curlybraces"},
    IconEntry{u"doc", u"doc"},
    IconEntry{u"doc.on.doc", u"doc-on-doc"},
    IconEntry{u"doc.richtext", u"doc-richtext"},
    IconEntry{u"doc.text", u"doc-text"},
    IconEntry{u"ellipsis", u"ellipsis"},
    IconEntry{u"ellipsis.bubble", u"ellipsis-bubble"},
    IconEntry{u"ellipsis.circle", u"ellipsis-circle"},
    IconEntry{u"envelope", u"envelope"},
    IconEntry{u"exclamationmark.circle", u"exclamationmark-circle"},
    IconEntry{u"exclamationmark.triangle", u"exclamationmark-triangle"},
    IconEntry{u"exclamationmark.triangle.fill", u"exclamationmark-triangle-fill"},
    IconEntry{u"folder", u"folder"},
    IconEntry{u"hourglass", u"hourglass"},
    IconEntry{u"info.circle", u"info-circle"},
    IconEntry{u"key", u"key"},
    IconEntry{u"largecircle.fill.circle", u"largecircle-fill-circle"},
    IconEntry{u"link", u"link"},
    IconEntry{u"list.bullet.indent", u"list-bullet-indent"},
    IconEntry{u"lock", u"lock"},
    IconEntry{u"lock.trianglebadge.exclamationmark", u"lock-trianglebadge-exclamationmark"},
    IconEntry{u"paperclip", u"paperclip"},
    IconEntry{u"pause.circle", u"pause-circle"},
    IconEntry{u"person.2", u"person-2"},
    IconEntry{u"person.3", u"person-2"},
    IconEntry{u"person.crop.circle", u"person-crop-circle"},
    IconEntry{u"person.crop.circle.badge.plus", u"plus-circle"},
    IconEntry{u"play.circle.fill", u"play-circle-fill"},
    IconEntry{u"plus", u"plus"},
    IconEntry{u"plus.circle", u"plus-circle"},
    IconEntry{u"questionmark.bubble", u"questionmark-bubble"},
    IconEntry{u"questionmark.circle", u"questionmark-circle"},
    IconEntry{u"scissors", u"scissors"},
    IconEntry{u"server.rack", u"server-rack"},
    IconEntry{u"sparkles", u"sparkles"},
    IconEntry{u"square.and.arrow.down", u"square-and-arrow-down"},
    IconEntry{u"square.and.arrow.up", u"square-and-arrow-up"},
    IconEntry{u"square.and.pencil", u"square-and-pencil"},
    IconEntry{u"stop.circle", u"stop-circle"},
    IconEntry{u"stop.fill", u"stop-fill"},
    IconEntry{u"tablecells", u"tablecells"},
    IconEntry{u"ticket", u"ticket"},
    IconEntry{u"trash", u"trash"},
    IconEntry{u"wand.and.stars", u"wand-and-stars"},
    IconEntry{u"wifi.slash", u"wifi-slash"},
    IconEntry{u"xmark", u"xmark"},
    IconEntry{u"xmark.circle", u"xmark-circle"},
    IconEntry{u"xmark.circle.fill", u"xmark-circle-fill"},
    IconEntry{u"xmark.octagon", u"xmark-octagon"},
};

} // namespace

QString iconFileName(QStringView symbol)
{
    for (const IconEntry &entry : icons) {
        if (entry.symbol == symbol)
            return entry.file.toString();
    }
    return u"placeholder"_s;
}

QUrl iconUrl(QStringView symbol)
{
    return QUrl(u"qrc:/Kovs/Theme/icons/"_s + iconFileName(symbol) + u".svg"_s);
}

QStringList knownIconSymbols()
{
    QStringList symbols;
    symbols.reserve(static_cast<qsizetype>(icons.size()));
    for (const IconEntry &entry : icons)
        symbols.append(entry.symbol.toString());
    return symbols;
}

QByteArray tintedSvg(const QByteArray &svg, const QColor &color)
{
    QByteArray tinted = svg;
    // The fill and stroke colours need no alpha: the item draws with the colour's alpha as opacity.
    return tinted.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
}

} // namespace kov
