#pragma once

// The flagged groups of a Kov's memory panel: each its reason and the loaded records it names, keyed by the
// group's id.

#include "core/listmodel.h"
#include "records/memory.h"
#include "shell/childmodels.h"
#include "skills/memoryrowlistmodel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct FlaggedGroupRow
{
    QString id;
    QString reason;
    QList<MemoryRecord> records; // the loaded ones only
    friend bool operator==(const FlaggedGroupRow &, const FlaggedGroupRow &) = default;
};

class FlaggedGroupListModel : public ListModel<FlaggedGroupRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a screen.")

public:
    enum Role {
        GroupIdRole = Qt::UserRole + 1,
        ReasonRole,
        RecordsRole, // a MemoryRowListModel of the group's records
    };
    Q_ENUM(Role)

    explicit FlaggedGroupListModel(QObject *parent = nullptr);

    void setRows(const QList<FlaggedGroupRow> &rows);
    // The records of the group at `row`.
    MemoryRowListModel *recordsAt(int row) const;

protected:
    QVariant roleData(const FlaggedGroupRow &row, int role) const override;

private:
    mutable ChildModels<MemoryRowListModel> m_records;
};

} // namespace kov
