#include "citationlistmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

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

#include "moc_citationlistmodel.cpp"
