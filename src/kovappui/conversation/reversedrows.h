#pragma once

// A list model's rows in reverse order, for a list view that lays its rows out from the bottom up: the
// transcript's newest row is then the view's first, at the bottom, where a view that stands at its start
// stays put however the rows above it settle or grow. Every change of the source reaches the view as the
// same change of the reversed rows, never as a reset unless the source itself was reset.

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("conversation/conversationmodel.h")

namespace kov {

class ConversationModel;

class ReversedRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // The conversation whose transcript this reverses (QML knows the transcript's type only by name).
    Q_PROPERTY(kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY sourceChanged FINAL)

public:
    explicit ReversedRows(QObject *parent = nullptr);

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);

    // The row here of the source's `row`, and back; the same arithmetic both ways.
    Q_INVOKABLE int fromSource(int row) const { return m_count - 1 - row; }
    Q_INVOKABLE int toSource(int row) const { return m_count - 1 - row; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    void sourceChanged();

protected:
    // The roles this model reports changed when the source reports `roles` changed in a row (none: all).
    virtual QList<int> rolesChanged(const QList<int> &roles) const { return roles; }

private:
    void watch();

    QPointer<QAbstractItemModel> m_source;
    QPointer<ConversationModel> m_conversation;
    QList<QMetaObject::Connection> m_connections;
    // The source's row count as this model last reported it: the mapping during a change is the one from
    // before the change, as the views expect.
    int m_count = 0;
};

} // namespace kov
