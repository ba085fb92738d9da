#pragma once

// The base of every list a screen shows: a QAbstractListModel over one ListStore, whose operations become
// the model's exact row signals. Each model documents its roles in one enum starting at Qt::UserRole + 1;
// a role's QML name is its enum key without the "Role" suffix, first letter lowered (ButtonTitleRole ->
// buttonTitle). Paged lists fetch older rows through canFetchMore()/fetchMore(), one fetch at a time.

#include "core/liststore.h"

#include <QAbstractListModel>
#include <QHash>
#include <QMetaEnum>

namespace kov {

class ListModelBase : public QAbstractListModel, protected ListStoreSink
{
    Q_OBJECT
    // Not final: each list names it again, since QML sees no property of the template between.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The role names of `roles`, a Q_ENUM whose first value is Qt::UserRole + 1.
    static QHash<int, QByteArray> roleNamesOf(const QMetaEnum &roles);

    QHash<int, QByteArray> roleNames() const override { return m_roleNames; }
    int count() const { return rowCount(); }

    // True while more rows can be fetched and no fetch runs.
    bool canFetchMore(const QModelIndex &parent) const override;
    // Starts fetchMoreRows() unless a fetch runs; the model calls fetchFinished() when it ends.
    void fetchMore(const QModelIndex &parent) override;
    bool isFetching() const { return m_fetching; }

Q_SIGNALS:
    void countChanged();

protected:
    ListModelBase(const QMetaEnum &roles, QObject *parent);

    // A paged list overrides both.
    virtual bool hasMoreRows() const { return false; }
    virtual void fetchMoreRows() {}
    void fetchFinished() { m_fetching = false; }

    void beginInsert(int first, int last) override;
    void endInsert() override;
    void beginRemove(int first, int last) override;
    void endRemove() override;
    void beginMove(int from, int destination) override;
    void endMove() override;
    void changed(int row, const QList<int> &roles) override;
    void beginReset() override;
    void endReset() override;

private:
    void updateCount();

    QHash<int, QByteArray> m_roleNames;
    bool m_fetching = false;
    int m_count = 0;
};

// A list model whose rows are `Row` values; a subclass names the roles and reads each from a row.
template <typename Row>
class ListModel : public ListModelBase
{
public:
    ListStore<Row> &store() { return m_store; }
    const ListStore<Row> &store() const { return m_store; }
    const QList<Row> &rows() const { return m_store.rows(); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_store.size(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.model() != this || index.row() >= m_store.size() || index.column() != 0)
            return {};
        return roleData(m_store.at(index.row()), role);
    }

    // A role's value of the row at `row`, for tests and C++ readers.
    QVariant value(int row, int role) const { return data(index(row), role); }

protected:
    ListModel(const QMetaEnum &roles, typename ListStore<Row>::KeyOf keyOf, QObject *parent)
        : ListModelBase(roles, parent)
        , m_store(this, std::move(keyOf),
                  [this](const Row &before, const Row &after) { return changedRoles(before, after); })
    {}

    // The value of a role for one row; an unknown role gives an invalid QVariant.
    virtual QVariant roleData(const Row &row, int role) const = 0;

private:
    QList<int> changedRoles(const Row &before, const Row &after) const
    {
        QList<int> roles;
        const QList<int> all = roleNames().keys();
        for (const int role : all)
            if (roleData(before, role) != roleData(after, role))
                roles.append(role);
        std::sort(roles.begin(), roles.end());
        return roles;
    }

    ListStore<Row> m_store;
};

} // namespace kov
