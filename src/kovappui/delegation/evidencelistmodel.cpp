#include "evidencelistmodel.h"

namespace kov {

EvidenceListModel::EvidenceListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const EvidenceItem &item) { return item.id(); }, parent)
{}

QVariant EvidenceListModel::roleData(const EvidenceItem &row, int role) const
{
    switch (Role(role)) {
    case LabelRole: return row.label();
    case LinkRole: return row.url.toString();
    }
    return {};
}

} // namespace kov

#include "moc_evidencelistmodel.cpp"
