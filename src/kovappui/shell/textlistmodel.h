#pragma once

// The list of plain texts a panel shows one per line; a text that repeats is a row of its own.

#include "core/listmodel.h"
#include "keyedrow.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kov {

class TextListModel : public ListModel<KeyedRow<QString>>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a screen.")

public:
    enum Role {
        TextRole = Qt::UserRole + 1,
    };
    Q_ENUM(Role)

    explicit TextListModel(QObject *parent = nullptr);

    void setTexts(const QStringList &texts);
    QStringList texts() const;

protected:
    QVariant roleData(const KeyedRow<QString> &row, int role) const override;
};

} // namespace kov
