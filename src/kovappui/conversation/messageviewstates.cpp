#include "messageviewstates.h"

#include <algorithm>
#include <utility>

namespace kov {

MessageViewStates::MessageViewStates(QObject *parent)
    : QObject(parent)
{}

void MessageViewStates::setCapacity(int capacity)
{
    capacity = std::max(capacity, 1);
    if (capacity == m_capacity)
        return;
    m_capacity = capacity;
    Q_EMIT capacityChanged();
    announce(trim());
}

QVariant MessageViewStates::value(const QString &messageId, const QString &name, const QVariant &fallback) const
{
    const auto states = m_states.constFind(messageId);
    if (states == m_states.cend())
        return fallback;
    return states->value(name, fallback);
}

bool MessageViewStates::flag(const QString &messageId, const QString &name, bool fallback) const
{
    const QVariant stored = value(messageId, name);
    return stored.isValid() ? stored.toBool() : fallback;
}

QVariantMap MessageViewStates::states(const QString &messageId) const
{
    QVariantMap map;
    const auto states = m_states.constFind(messageId);
    if (states != m_states.cend())
        for (auto it = states->cbegin(); it != states->cend(); ++it)
            map.insert(it.key(), it.value());
    return map;
}

void MessageViewStates::setValue(const QString &messageId, const QString &name, const QVariant &value)
{
    QStringList changed{messageId};
    if (!value.isValid()) {
        auto states = m_states.find(messageId);
        if (states == m_states.end() || !states->remove(name))
            return;
        if (states->isEmpty()) {
            m_states.erase(states);
            m_order.removeOne(messageId);
        }
    } else {
        QHash<QString, QVariant> &states = m_states[messageId];
        const auto stored = states.constFind(name);
        if (stored != states.cend() && *stored == value) {
            touch(messageId);
            return;
        }
        states.insert(name, value);
        touch(messageId);
        changed += trim();
    }
    announce(changed);
}

void MessageViewStates::setFlag(const QString &messageId, const QString &name, bool value)
{
    setValue(messageId, name, QVariant(value));
}

void MessageViewStates::forget(const QString &messageId)
{
    if (!m_states.remove(messageId))
        return;
    m_order.removeOne(messageId);
    announce({messageId});
}

void MessageViewStates::clear()
{
    if (m_states.isEmpty())
        return;
    m_states.clear();
    announce(std::exchange(m_order, {}));
}

void MessageViewStates::touch(const QString &messageId)
{
    m_order.removeOne(messageId);
    m_order.append(messageId);
}

QStringList MessageViewStates::trim()
{
    QStringList gone;
    while (m_order.size() > m_capacity) {
        gone.append(m_order.takeFirst());
        m_states.remove(gone.constLast());
    }
    return gone;
}

void MessageViewStates::announce(const QStringList &messageIds)
{
    if (messageIds.isEmpty())
        return;
    Q_EMIT messagesChanged(messageIds);
    Q_EMIT changed();
}

} // namespace kov

#include "moc_messageviewstates.cpp"
