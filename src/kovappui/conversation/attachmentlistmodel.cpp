#include "attachmentlistmodel.h"

namespace kov {

AttachmentListModel::AttachmentListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const AttachmentRow &row) { return row.id; }, parent)
{}

QVariant AttachmentListModel::roleData(const AttachmentRow &row, int role) const
{
    switch (Role(role)) {
    case AttachmentIdRole: return row.id;
    case FileNameRole: return row.fileName;
    case SymbolRole: return row.symbol;
    case StatusTextRole: return row.statusText;
    case IsFailedRole: return row.isFailed;
    case MarkRole:
        switch (row.mark) {
        case AttachmentRow::Mark::busy: return QStringLiteral("busy");
        case AttachmentRow::Mark::ready: return QStringLiteral("ready");
        case AttachmentRow::Mark::none: return QStringLiteral("none");
        }
        return {};
    case CanRetryRole: return row.canRetry;
    case RemoveLabelRole: return row.removeLabel;
    case AccessibleNameRole: return row.accessibleName;
    }
    return {};
}

} // namespace kov

#include "moc_attachmentlistmodel.cpp"
