#include "evidencelistmodel.h"

#include "connections/approvalsmodel.h"
#include "connections/toolpresentation.h"
#include "core/taskscope.h"
#include "delegation/delegationfeature.h"
#include "delegation/delegationsmodel.h"
#include "delegation/taskdetailmodel.h"
#include "shell/panelrouter.h"
#include "shell/textlistmodel.h"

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
