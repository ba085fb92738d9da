#pragma once

// The rows of one list and an id -> row index. Every change goes through an operation that tells its sink
// the exact row inserts, removes, moves and role changes (the list model base forwards them to views), so a
// view keeps its delegates, scroll position and focus across updates; a reset only when the source itself
// is swapped. Lookup by id is O(1); an operation that shifts rows re-indexes the shifted range.

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace kov {

// What a store tells whoever shows its rows. Positions follow QAbstractItemModel's conventions: `last` is
// inclusive, and a move's `destination` is the row before which the moved row lands, counted before the
// move.
class ListStoreSink
{
public:
    virtual void beginInsert(int first, int last) = 0;
    virtual void endInsert() = 0;
    virtual void beginRemove(int first, int last) = 0;
    virtual void endRemove() = 0;
    virtual void beginMove(int from, int destination) = 0;
    virtual void endMove() = 0;
    // The row at `row` was replaced or changed in place, with the roles that show it (maybe none): always,
    // before changed().
    virtual void replaced(int row, const QList<int> &roles)
    {
        Q_UNUSED(row)
        Q_UNUSED(roles)
    }
    // An empty role list would mean every role: the store never sends one.
    virtual void changed(int row, const QList<int> &roles) = 0;
    virtual void beginReset() = 0;
    virtual void endReset() = 0;

protected:
    ~ListStoreSink() = default;
};

template <typename Row>
class ListStore
{
public:
    using KeyOf = std::function<QString(const Row &)>;
    // The roles whose values differ between two versions of one row; none when nothing shown changed.
    using ChangedRoles = std::function<QList<int>(const Row &before, const Row &after)>;

    ListStore(ListStoreSink *sink, KeyOf keyOf, ChangedRoles changedRoles)
        : m_sink(sink)
        , m_keyOf(std::move(keyOf))
        , m_changedRoles(std::move(changedRoles))
    {}

    const QList<Row> &rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row &at(int row) const { return m_rows.at(row); }
    std::optional<int> indexOf(const QString &id) const
    {
        const auto found = m_index.constFind(id);
        return found == m_index.cend() ? std::nullopt : std::optional<int>(*found);
    }
    const Row *find(const QString &id) const
    {
        const auto row = indexOf(id);
        return row ? &m_rows.at(*row) : nullptr;
    }
    QString keyOf(const Row &row) const { return m_keyOf(row); }

    // The source was swapped: a new list replaces the old without any row-level relation between them.
    // A repeated id keeps its first row.
    void reset(QList<Row> rows)
    {
        m_sink->beginReset();
        m_rows = withoutRepeatedIds(std::move(rows));
        reindex(0);
        m_sink->endReset();
    }

    // The same source listed anew: the rows become `rows` (a repeated id keeps its first row) through the
    // fewest signals this walk finds: removes of the rows that left, then per position a move of a row that
    // is further down, an insert of a run of new rows, and a change of the roles that differ.
    void replaceAll(QList<Row> rows)
    {
        rows = withoutRepeatedIds(std::move(rows));
        QHash<QString, int> wanted;
        wanted.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            wanted.insert(m_keyOf(rows.at(i)), i);

        for (int last = size() - 1; last >= 0; --last) {
            if (wanted.contains(m_keyOf(m_rows.at(last))))
                continue;
            int first = last;
            while (first > 0 && !wanted.contains(m_keyOf(m_rows.at(first - 1))))
                --first;
            removeRange(first, last);
            last = first;
        }

        for (int i = 0; i < rows.size();) {
            const auto current = indexOf(m_keyOf(rows.at(i)));
            if (!current) {
                int end = i + 1;
                while (end < rows.size() && !m_index.contains(m_keyOf(rows.at(end))))
                    ++end;
                insertRange(i, rows.mid(i, end - i));
                i = end;
                continue;
            }
            if (*current != i)
                moveRow(*current, i);
            replaceRow(i, rows.at(i));
            ++i;
        }
    }

    // Inserts the row at `position` (the end when out of range), or, when its id is listed, replaces that
    // row in place with a change of the roles that differ, then moves it to `position` when one is given.
    void upsert(const Row &row, std::optional<int> position = std::nullopt)
    {
        const QString id = m_keyOf(row);
        if (const auto current = indexOf(id)) {
            replaceRow(*current, row);
            if (position)
                move(id, *position);
            return;
        }
        const int at = position && *position >= 0 && *position <= size() ? *position : size();
        insertRange(at, QList<Row>{row});
    }

    // Inserts rows whose ids are not listed yet at `position` (clamped), in one insert.
    void insert(int position, const QList<Row> &rows)
    {
        if (rows.isEmpty())
            return;
        insertRange(std::clamp(position, 0, size()), rows);
    }

    // Moves the row to `position` (clamped to the list); false when the id is not listed.
    bool move(const QString &id, int position)
    {
        const auto current = indexOf(id);
        if (!current)
            return false;
        const int to = std::clamp(position, 0, size() - 1);
        if (to != *current)
            moveRow(*current, to);
        return true;
    }

    bool remove(const QString &id)
    {
        const auto current = indexOf(id);
        if (!current)
            return false;
        removeRange(*current, *current);
        return true;
    }

    // Changes the row in place and reports the given roles; false when the id is not listed. `change` must
    // keep the row's id. Nothing is reported when `roles` is empty.
    bool update(const QString &id, const std::function<void(Row &)> &change, const QList<int> &roles)
    {
        const auto current = indexOf(id);
        if (!current)
            return false;
        change(m_rows[*current]);
        Q_ASSERT(m_keyOf(m_rows.at(*current)) == id);
        m_sink->replaced(*current, roles);
        if (!roles.isEmpty())
            m_sink->changed(*current, roles);
        return true;
    }

private:
    QList<Row> withoutRepeatedIds(QList<Row> rows) const
    {
        QHash<QString, bool> seen;
        rows.removeIf([&](const Row &row) {
            bool &listed = seen[m_keyOf(row)];
            return std::exchange(listed, true);
        });
        return rows;
    }

    void reindex(int from, int to = -1)
    {
        if (from == 0 && to < 0)
            m_index.clear();
        const int end = to < 0 ? size() - 1 : to;
        for (int i = from; i <= end; ++i)
            m_index.insert(m_keyOf(m_rows.at(i)), i);
    }

    void insertRange(int at, const QList<Row> &rows)
    {
        m_sink->beginInsert(at, at + int(rows.size()) - 1);
        if (rows.size() == 1) {
            m_rows.insert(at, rows.first());
        } else if (at == size()) {
            m_rows.append(rows);
        } else if (at == 0) {
            // A page of older rows on top: the list keeps room before its first row and grows it
            // geometrically, so a long transcript loaded page by page is neither copied whole per page nor
            // left behind as a trail of ever larger freed copies.
            for (qsizetype i = rows.size() - 1; i >= 0; --i)
                m_rows.prepend(rows.at(i));
        } else {
            // Inserted one by one, a page on top of a long transcript moved every row below once per row
            // of the page; the rows below move once here.
            QList<Row> joined;
            joined.reserve(m_rows.size() + rows.size());
            for (int i = 0; i < at; ++i)
                joined.append(std::move(m_rows[i]));
            joined.append(rows);
            for (int i = at; i < m_rows.size(); ++i)
                joined.append(std::move(m_rows[i]));
            m_rows = std::move(joined);
        }
        reindex(at);
        m_sink->endInsert();
    }

    void removeRange(int first, int last)
    {
        m_sink->beginRemove(first, last);
        for (int i = first; i <= last; ++i)
            m_index.remove(m_keyOf(m_rows.at(i)));
        m_rows.remove(first, last - first + 1);
        reindex(first);
        m_sink->endRemove();
    }

    void moveRow(int from, int to)
    {
        m_sink->beginMove(from, to > from ? to + 1 : to);
        m_rows.move(from, to);
        reindex(std::min(from, to), std::max(from, to));
        m_sink->endMove();
    }

    void replaceRow(int row, const Row &next)
    {
        const QList<int> roles = m_changedRoles(m_rows.at(row), next);
        m_rows[row] = next;
        m_sink->replaced(row, roles);
        if (!roles.isEmpty())
            m_sink->changed(row, roles);
    }

    ListStoreSink *m_sink;
    KeyOf m_keyOf;
    ChangedRoles m_changedRoles;
    QList<Row> m_rows;
    QHash<QString, int> m_index;
};

} // namespace kov
