#pragma once

#include "records/memory.h"
#include "skills/recordrowlistmodel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The records of a Kov's memory panel, with what each applies to and whether a change of it runs.
class MemoryRowListModel : public RecordRowListModel<MemoryRecord>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The records of a memory panel.")

public:
    enum Role {
        RecordIdRole = Qt::UserRole + 1,
        ContentRole, // the record's text, as saved
        DetailRole,  // "This Kov only · Version 3 · 5 Jan 2026, 09:00", then " · Expires …" when it expires
        SavingRole,  // a save or delete of it runs
        NoteRole,    // the note of a record every Kov uses; empty for any other
    };
    Q_ENUM(Role)

    explicit MemoryRowListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const RecordRow<MemoryRecord> &row, int role) const override;
};

} // namespace kov
