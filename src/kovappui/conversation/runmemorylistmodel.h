#pragma once

#include "core/listmodel.h"
#include "shell/keyedrow.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One memory record of the run as the panel lists it.
struct RunContextMemoryItem
{
    QString id;
    QString title;
    QString detail;
    bool isDeleted = false;

    friend bool operator==(const RunContextMemoryItem &, const RunContextMemoryItem &) = default;
};

// Memory records the run was given or had to leave out.
class RunMemoryListModel : public ListModel<KeyedRow<RunContextMemoryItem>>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a panel.")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DetailRole,
        IsDeletedRole,
    };
    Q_ENUM(Role)

    explicit RunMemoryListModel(QObject *parent = nullptr);

    void setItems(const QList<RunContextMemoryItem> &items);

protected:
    QVariant roleData(const KeyedRow<RunContextMemoryItem> &row, int role) const override;
};

} // namespace kov
