#include "evidencelistmodel.h"

#include "delegation/taskdetailmodel.h"

#include <QDesktopServices>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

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
