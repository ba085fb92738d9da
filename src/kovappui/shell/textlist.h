#pragma once

// Rows of lists whose entries may repeat (a tool named twice, two citations of one passage): each row is
// keyed by its own key and how many times that key came before, so a repeat stays a row of its own and the
// first one keeps its key when a later one comes or goes. Also the list of plain texts a panel shows one per
// line.

#include "core/listmodel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kov {

template <typename Value>
struct KeyedRow
{
    QString key;
    Value value;
    friend bool operator==(const KeyedRow &, const KeyedRow &) = default;
};

// `keyOf(value)`, a separator and the number of its occurrence; the number after the last separator holds
// none, so two different pairs never give one key.
template <typename Value, typename KeyOf>
QList<KeyedRow<Value>> keyedRows(const QList<Value> &values, KeyOf keyOf)
{
    QHash<QString, int> seen;
    QList<KeyedRow<Value>> rows;
    rows.reserve(values.size());
    for (const Value &value : values) {
        const QString key = keyOf(value);
        const int occurrence = ++seen[key];
        rows.append({key + QChar(u'\x1f') + QString::number(occurrence), value});
    }
    return rows;
}

class TextListModel : public ListModel<KeyedRow<QString>>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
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
