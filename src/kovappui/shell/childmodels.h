#pragma once

// The nested lists of a list whose rows each hold one (a revision's parts, a flagged group's records): one
// child model per row key, kept while its row is listed, so an updated row refills its own list in place
// and the view keeps the nested delegates.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

namespace kov {

template <typename Child>
class ChildModels
{
public:
    explicit ChildModels(QObject *owner)
        : m_owner(owner)
    {}

    // The child of `key`, made on first use; the owner owns it.
    Child *of(const QString &key)
    {
        QPointer<Child> &child = m_children[key];
        if (!child)
            child = new Child(m_owner);
        return child;
    }

    // Lets go of the children of keys no longer listed; deleted later, as a delegate of the removed row may
    // still hold one until the view lets go of it.
    void keepOnly(const QSet<QString> &keys)
    {
        for (auto it = m_children.begin(); it != m_children.end();) {
            if (keys.contains(it.key())) {
                ++it;
                continue;
            }
            if (it.value())
                it.value()->deleteLater();
            it = m_children.erase(it);
        }
    }

private:
    QObject *m_owner;
    QHash<QString, QPointer<Child>> m_children;
};

} // namespace kov
