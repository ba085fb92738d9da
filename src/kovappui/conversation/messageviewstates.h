#pragma once

// View-local state of the transcript's rows that must outlive their delegates: the list view destroys a
// row that scrolls away and makes a new one when it comes back, and a folded work log or an open proposal
// editor must come back as the user left it. Keyed by message id and a name of the state; bounded, so a
// long session does not grow it without end (the least recently changed messages go first). A transcript
// view's rows carry each message's states as a role (TranscriptViewRows), changed with the message's.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kov {

class MessageViewStates : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int capacity READ capacity WRITE setCapacity NOTIFY capacityChanged FINAL)

public:
    static constexpr int defaultCapacity = 500;

    explicit MessageViewStates(QObject *parent = nullptr);

    // The most messages whose states are kept; at least 1.
    int capacity() const { return m_capacity; }
    void setCapacity(int capacity);
    // Messages with some state kept.
    int size() const { return static_cast<int>(m_order.size()); }

    Q_INVOKABLE QVariant value(const QString &messageId, const QString &name,
                               const QVariant &fallback = QVariant()) const;
    Q_INVOKABLE bool flag(const QString &messageId, const QString &name, bool fallback = false) const;
    // Every state kept for one message, by name.
    Q_INVOKABLE QVariantMap states(const QString &messageId) const;
    // An invalid value forgets the state. Setting what is stored already changes nothing.
    Q_INVOKABLE void setValue(const QString &messageId, const QString &name, const QVariant &value);
    Q_INVOKABLE void setFlag(const QString &messageId, const QString &name, bool value);
    // Forgets every state of one message (it left the conversation), or of all of them.
    Q_INVOKABLE void forget(const QString &messageId);
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void changed();
    void capacityChanged();
    // The states of these messages changed (set, forgotten or trimmed away).
    void messagesChanged(const QStringList &messageIds);

private:
    void touch(const QString &messageId);
    // The messages whose states went to keep within the capacity.
    QStringList trim();
    void announce(const QStringList &messageIds);

    QHash<QString, QHash<QString, QVariant>> m_states;
    QList<QString> m_order; // least recently changed first
    int m_capacity = defaultCapacity;
};

} // namespace kov
