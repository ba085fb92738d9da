#pragma once

// What the skill and memory screens share: a list of records each marked while a change of it runs, and
// the screens' tables of fixed texts.

#include "core/listmodel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace kov {

// A record as stored, and whether a change of it (a save, a delete, an assignment) is on its way.
template <typename Record>
struct RecordRow
{
    Record record;
    bool busy = false;
    friend bool operator==(const RecordRow &, const RecordRow &) = default;
};

// The rows of a skill or memory list, keyed by the records' ids; a subclass names the roles.
template <typename Record>
class RecordRowListModel : public ListModel<RecordRow<Record>>
{
public:
    void setRecords(const QList<Record> &records, const QSet<QString> &busy = {})
    {
        QList<RecordRow<Record>> rows;
        rows.reserve(records.size());
        for (const Record &record : records)
            rows.append({record, busy.contains(record.id)});
        this->store().replaceAll(std::move(rows));
    }

protected:
    RecordRowListModel(const QMetaEnum &roles, QObject *parent)
        : ListModel<RecordRow<Record>>(
              roles, [](const RecordRow<Record> &row) { return row.record.id; }, parent)
    {}
};

// The translated text of `key` in a screen's table of source texts; empty for a key the table lacks.
template <class Screen>
QString tableText(const QHash<QString, const char *> &texts, const QString &key)
{
    const char *source = texts.value(key);
    return source ? Screen::tr(source) : QString();
}

} // namespace kov
