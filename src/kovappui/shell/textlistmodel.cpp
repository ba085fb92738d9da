#include "textlistmodel.h"

namespace kov {

TextListModel::TextListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const KeyedRow<QString> &row) { return row.key; }, parent)
{}

void TextListModel::setTexts(const QStringList &texts)
{
    store().replaceAll(keyedRows(texts, [](const QString &text) { return text; }));
}

QStringList TextListModel::texts() const
{
    QStringList list;
    list.reserve(rows().size());
    for (const KeyedRow<QString> &row : rows())
        list.append(row.value);
    return list;
}

QVariant TextListModel::roleData(const KeyedRow<QString> &row, int role) const
{
    return role == TextRole ? QVariant(row.value) : QVariant();
}

} // namespace kov

#include "moc_textlistmodel.cpp"
