#include "transcriptreadtracker.h"

#include "conversation/conversationmodel.h"
#include "conversation/transcriptrow.h"

#include <QQuickWindow>
#include <QtQuick/private/qquickflickable_p.h>

namespace kov {

TranscriptReadTracker::TranscriptReadTracker(QObject *parent)
    : QObject(parent)
{}

TranscriptReadTracker::~TranscriptReadTracker()
{
    report({});
}

bool TranscriptReadTracker::isSeen(const QRectF &row, const QRectF &viewport, bool windowActive)
{
    // Touching edges share no area: a row just above or below the viewport is not seen.
    return windowActive && row.intersects(viewport);
}

ConversationModel *TranscriptReadTracker::conversation() const
{
    return m_conversation;
}

QQuickFlickable *TranscriptReadTracker::view() const
{
    return m_view;
}

void TranscriptReadTracker::setView(QQuickFlickable *view)
{
    if (view == m_view)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_viewConnections))
        disconnect(connection);
    m_viewConnections.clear();
    m_view = view;
    if (view) {
        for (const auto signal : {&QQuickFlickable::contentYChanged, &QQuickFlickable::contentXChanged,
                                  &QQuickFlickable::contentHeightChanged})
            m_viewConnections << connect(view, signal, this, &TranscriptReadTracker::scheduleUpdate);
        for (const auto signal : {&QQuickItem::heightChanged, &QQuickItem::widthChanged, &QQuickItem::visibleChanged})
            m_viewConnections << connect(view, signal, this, &TranscriptReadTracker::scheduleUpdate);
        m_viewConnections << connect(view, &QQuickItem::windowChanged, this, &TranscriptReadTracker::watchWindow);
    }
    watchWindow(view ? view->window() : nullptr);
    watchContent();
    Q_EMIT viewChanged();
    scheduleUpdate();
}

void TranscriptReadTracker::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    report({});
    m_conversation = conversation;
    Q_EMIT conversationChanged();
    scheduleUpdate();
}

void TranscriptReadTracker::watchWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_windowConnection);
    m_window = window;
    if (window)
        m_windowConnection = connect(window, &QWindow::activeChanged, this, &TranscriptReadTracker::scheduleUpdate);
    scheduleUpdate();
}

void TranscriptReadTracker::watchContent()
{
    QQuickItem *content = m_view ? m_view->contentItem() : nullptr;
    if (content == m_content)
        return;
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    for (const QMetaObject::Connection &connection : std::as_const(m_rowConnections))
        disconnect(connection);
    m_rowConnections.clear();
    m_content = content;
    // Delegates come and go as the list scrolls; a row that grows or moves is looked at again.
    if (content)
        connect(content, &QQuickItem::childrenChanged, this, &TranscriptReadTracker::scheduleUpdate);
}

void TranscriptReadTracker::scheduleUpdate()
{
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, &TranscriptReadTracker::update, Qt::QueuedConnection);
}

void TranscriptReadTracker::update()
{
    m_queued = false;
    QSet<QString> now;
    const bool active = m_window && m_window->isActive();
    if (m_view && m_content && m_view->isVisible() && active) {
        const QRectF viewport(0, 0, m_view->width(), m_view->height());
        QHash<QQuickItem *, QMetaObject::Connection> rows;
        for (QQuickItem *item : m_content->childItems()) {
            auto *row = qobject_cast<TranscriptRow *>(item);
            if (!row || row->messageId().isEmpty())
                continue;
            const QString id = row->messageId();
            // A row that changes its place or size while no scroll happens (a reply growing) is looked at again.
            QMetaObject::Connection connection = m_rowConnections.take(row);
            if (!connection)
                connection = connect(row, &QQuickItem::yChanged, this, &TranscriptReadTracker::scheduleUpdate);
            rows.insert(row, connection);
            if (!row->isVisible())
                continue;
            const QRectF rect = row->mapRectToItem(m_view, QRectF(0, 0, row->width(), row->height()));
            if (isSeen(rect, viewport, active))
                now.insert(id);
        }
        for (const QMetaObject::Connection &gone : std::as_const(m_rowConnections))
            disconnect(gone);
        m_rowConnections = rows;
    }
    report(now);
}

void TranscriptReadTracker::report(const QSet<QString> &now)
{
    const QSet<QString> before = std::exchange(m_seen, now);
    if (!m_conversation)
        return;
    for (const QString &id : before) {
        if (!now.contains(id))
            m_conversation->messageDidDisappear(id);
    }
    for (const QString &id : now) {
        if (!before.contains(id))
            m_conversation->messageDidAppear(id);
    }
}

} // namespace kov

#include "moc_transcriptreadtracker.cpp"
