#pragma once

// Rows of lists whose entries may repeat (a tool named twice, two citations of one passage): each row is
// keyed by its own key and how many times that key came before, so a repeat stays a row of its own and the
// first one keeps its key when a later one comes or goes.

#include <QHash>
#include <QList>
#include <QString>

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

} // namespace kov
