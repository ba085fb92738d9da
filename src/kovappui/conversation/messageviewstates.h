#pragma once

// View-local state of the transcript's rows that must outlive their delegates: the list view destroys a
// row that scrolls away and makes a new one when it comes back, and a folded work log or an open proposal
// editor must come back as the user left it. Keyed by message id and a name of the state; bounded, so a
// long session does not grow it without end (the least recently changed messages go first).

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kov {

class MessageViewStates : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Changes with every change, so a binding that reads a state through value() or flag() re-reads it.
    Q_PROPERTY(int revision READ revision NOTIFY changed FINAL)
    Q_PROPERTY(int capacity READ capacity WRITE setCapacity NOTIFY capacityChanged FINAL)

public:
    static constexpr int defaultCapacity = 500;

    explicit MessageViewStates(QObject *parent = nullptr);

    int revision() const { return m_revision; }
    // The most messages whose states are kept; at least 1.
    int capacity() const { return m_capacity; }
    void setCapacity(int capacity);
    // Messages with some state kept.
    int size() const { return static_cast<int>(m_order.size()); }

    Q_INVOKABLE QVariant value(const QString &messageId, const QString &name,
                               const QVariant &fallback = QVariant()) const;
    Q_INVOKABLE bool flag(const QString &messageId, const QString &name, bool fallback = false) const;
    // An invalid value forgets the state. Setting what is stored already changes nothing.
    Q_INVOKABLE void setValue(const QString &messageId, const QString &name, const QVariant &value);
    Q_INVOKABLE void setFlag(const QString &messageId, const QString &name, bool value);
    // Forgets every state of one message (it left the conversation), or of all of them.
    Q_INVOKABLE void forget(const QString &messageId);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();
    void capacityChanged();
    void stateChanged(const QString &messageId, const QString &name);

private:
    void touch(const QString &messageId);
    void trim();

    QHash<QString, QHash<QString, QVariant>> m_states;
    QList<QString> m_order; // least recently changed first
    int m_capacity = defaultCapacity;
    int m_revision = 0;
};

} // namespace kov
