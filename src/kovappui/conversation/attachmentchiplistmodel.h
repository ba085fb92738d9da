#pragma once

#include "core/listmodel.h"
#include "records/files.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The files the user attached, one chip each.
class AttachmentChipListModel : public ListModel<FileRef>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a transcript row.")

public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        NameRole,
        MediaTypeRole,
        SymbolRole,
        DetailRole,
        AccessibilityTextRole, // "Attachment <name>, <detail>"
    };
    Q_ENUM(Role)

    explicit AttachmentChipListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const FileRef &row, int role) const override;
};

} // namespace kov
