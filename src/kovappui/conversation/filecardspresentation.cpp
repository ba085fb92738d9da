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

CitationListModel::CitationListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const KeyedRow<CitationItem> &row) { return row.key; }, parent)
{}

void CitationListModel::setItems(const QList<CitationItem> &items)
{
    store().replaceAll(keyedRows(items, [](const CitationItem &item) { return item.id(); }));
}

QVariant CitationListModel::roleData(const KeyedRow<CitationItem> &row, int role) const
{
    switch (role) {
    case LabelRole: return row.value.label();
    case QuoteRole: return row.value.quote;
    default: return {};
    }
}

} // namespace kov

#include "moc_filecardspresentation.cpp"
