#include "announcer.h"

#include <QAccessible>

namespace kov {

Announcer::Announcer(QQuickItem *parent)
    : QQuickItem(parent)
{}

void Announcer::announce(const QString &text)
{
    if (text.isEmpty())
        return;
    if (text != m_text) {
        m_text = text;
        Q_EMIT textChanged();
    }
    // The name change alone says nothing for a repeated sentence; the alert is posted every time.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace kov

#include "moc_announcer.cpp"
