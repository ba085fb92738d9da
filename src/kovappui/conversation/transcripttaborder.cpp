#include "transcripttaborder.h"

#include <QtQuick/private/qquickflickable_p.h>

#include <algorithm>

namespace kov {

TranscriptTabOrder::TranscriptTabOrder(QObject *parent)
    : QObject(parent)
{}

QQuickFlickable *TranscriptTabOrder::view() const
{
    return m_view;
}

void TranscriptTabOrder::setView(QQuickFlickable *view)
{
    if (view == m_view)
        return;
    disconnect(m_connection);
    m_view = view;
    m_content = view ? view->contentItem() : nullptr;
    if (m_content)
        m_connection = connect(m_content, &QQuickItem::childrenChanged, this, &TranscriptTabOrder::scheduleOrder);
    Q_EMIT viewChanged();
    scheduleOrder();
}

void TranscriptTabOrder::scheduleOrder()
{
    // On the next turn: the list places a row after it has made it, and makes several at a time.
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            if (m_content)
                order(m_content);
        },
        Qt::QueuedConnection);
}

bool TranscriptTabOrder::order(QQuickItem *content)
{
    const QList<QQuickItem *> children = content->childItems();
    const auto above = [](const QQuickItem *a, const QQuickItem *b) { return a->y() < b->y(); };
    if (std::is_sorted(children.cbegin(), children.cend(), above))
        return false;
    QList<QQuickItem *> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(), above);
    for (qsizetype i = 1; i < sorted.size(); ++i)
        sorted[i]->stackAfter(sorted[i - 1]);
    return true;
}

} // namespace kov

#include "moc_transcripttaborder.cpp"
