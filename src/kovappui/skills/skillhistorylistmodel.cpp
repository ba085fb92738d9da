#include "skillhistorylistmodel.h"

#include <QSet>

namespace kov {

namespace {

QString keyOf(const SkillHistoryRow &row)
{
    return QString::number(row.revision);
}

} // namespace

SkillHistoryListModel::SkillHistoryListModel(QObject *parent)
    : ListModel(QMetaEnum::fromType<Role>(), &keyOf, parent)
    , m_definitions(this)
{}

void SkillHistoryListModel::setRows(const QList<SkillHistoryRow> &rows)
{
    // The parts first: a row that stays keeps its list and refills it in place.
    QSet<QString> keys;
    for (const SkillHistoryRow &row : rows) {
        keys.insert(keyOf(row));
        m_definitions.of(keyOf(row))->setRows(row.definition);
    }
    store().replaceAll(rows);
    m_definitions.keepOnly(keys);
}

LabelValueListModel *SkillHistoryListModel::definitionAt(int row) const
{
    return row >= 0 && row < count() ? m_definitions.of(keyOf(rows().at(row))) : nullptr;
}

QVariant SkillHistoryListModel::roleData(const SkillHistoryRow &row, int role) const
{
    switch (Role(role)) {
    case TitleRole: return row.title;
    case MissingRole: return row.missing;
    case DefinitionRole: return QVariant::fromValue(m_definitions.of(keyOf(row)));
    case CaptionRole: return row.caption;
    }
    return {};
}

} // namespace kov

#include "moc_skillhistorylistmodel.cpp"
