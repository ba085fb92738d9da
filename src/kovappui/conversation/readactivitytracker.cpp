#include "readactivitytracker.h"

#include <QQuickWindow>

namespace kov {

ReadActivityTracker::ReadActivityTracker(QQuickItem *parent)
    : QQuickItem(parent)
{}

ReadActivityTracker::~ReadActivityTracker()
{
    setShown(false);
}

bool ReadActivityTracker::isKey(const QWindow *window)
{
    return window && window->isActive();
}

void ReadActivityTracker::setModel(QObject *model)
{
    if (model == m_model)
        return;
    // The model shown so far is told its screen went away; the new one that it is shown now.
    setShown(false);
    m_model = model;
    Q_EMIT modelChanged();
    update();
}

void ReadActivityTracker::componentComplete()
{
    QQuickItem::componentComplete();
    m_complete = true;
    update();
}

void ReadActivityTracker::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        update();
}

void ReadActivityTracker::update()
{
    QWindow *current = window();
    if (current != m_window) {
        QObject::disconnect(m_windowConnection);
        m_window = current;
        if (current)
            m_windowConnection = connect(current, &QWindow::activeChanged, this, &ReadActivityTracker::reportKey);
    }
    setShown(m_complete && m_model && current && isVisible());
}

void ReadActivityTracker::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown) {
        call("viewDidAppear");
        reportKey();
    } else {
        call("viewDidDisappear");
    }
    Q_EMIT shownChanged();
}

void ReadActivityTracker::reportKey()
{
    if (!m_shown || !m_model)
        return;
    QMetaObject::invokeMethod(m_model, "setWindowActive", Q_ARG(bool, isKey(m_window)));
}

void ReadActivityTracker::call(const char *method) const
{
    if (m_model)
        QMetaObject::invokeMethod(m_model, method);
}

} // namespace kov

#include "moc_readactivitytracker.cpp"
