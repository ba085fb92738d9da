#include "filecardspresentation.h"

using namespace Qt::StringLiterals;

namespace kov {

FileCardsPresentation::FileCardsPresentation(QObject *parent)
    : QObject(parent)
{}

QString FileCardsPresentation::sourcesTitle(int count)
{
    return tr("Sources (%1)").arg(count);
}

QVariantMap FileCardsPresentation::artifact(const ArtifactCard &card)
{
    return {
        {u"fileId"_s, card.fileId},
        {u"name"_s, card.name},
        {u"symbol"_s, card.symbol},
        {u"detail"_s, card.typeLabel + u" \u00b7 "_s + card.sizeText},
        {u"provenance"_s, card.provenance},
        {u"accessibilityText"_s, card.accessibilityText()},
        {u"openLabel"_s, tr("Open %1 to preview, save or share").arg(card.name)},
    };
}

} // namespace kov

#include "moc_filecardspresentation.cpp"
