#include "messageviewstates.h"

#include <algorithm>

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
    const int before = size();
    trim();
    if (size() != before) {
        ++m_revision;
        Q_EMIT changed();
    }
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

void MessageViewStates::setValue(const QString &messageId, const QString &name, const QVariant &value)
{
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
        trim();
    }
    ++m_revision;
    Q_EMIT stateChanged(messageId, name);
    Q_EMIT changed();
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
    ++m_revision;
    Q_EMIT changed();
}

void MessageViewStates::clear()
{
    if (m_states.isEmpty())
        return;
    m_states.clear();
    m_order.clear();
    ++m_revision;
    Q_EMIT changed();
}

void MessageViewStates::touch(const QString &messageId)
{
    m_order.removeOne(messageId);
    m_order.append(messageId);
}

void MessageViewStates::trim()
{
    while (m_order.size() > m_capacity)
        m_states.remove(m_order.takeFirst());
}

} // namespace kov

#include "moc_messageviewstates.cpp"
