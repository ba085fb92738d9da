#include "transcriptview.h"

#include "conversation/conversationmodel.h"

#include <QQuickWindow>

#include <algorithm>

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

void TranscriptReadTracker::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_viewConnections))
        disconnect(connection);
    m_viewConnections.clear();
    m_view = view;
    if (view) {
        // Flickable's own signals; the view is a Flickable whose type is not public API.
        for (const char *signal : {SIGNAL(contentYChanged()), SIGNAL(contentXChanged()), SIGNAL(heightChanged()),
                                   SIGNAL(widthChanged()), SIGNAL(contentHeightChanged()), SIGNAL(visibleChanged())})
            m_viewConnections << connect(view, signal, this, SLOT(scheduleUpdate()));
        m_viewConnections << connect(view, &QQuickItem::windowChanged, this, &TranscriptReadTracker::watchWindow);
    }
    watchWindow();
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

void TranscriptReadTracker::watchWindow()
{
    QWindow *window = m_view ? m_view->window() : nullptr;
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
    QQuickItem *content = m_view ? m_view->property("contentItem").value<QQuickItem *>() : nullptr;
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
        for (QQuickItem *row : m_content->childItems()) {
            const QString id = row->property("messageId").toString();
            if (id.isEmpty())
                continue;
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

TranscriptTabOrder::TranscriptTabOrder(QObject *parent)
    : QObject(parent)
{}

void TranscriptTabOrder::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    disconnect(m_connection);
    m_view = view;
    m_content = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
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

TranscriptScroller::TranscriptScroller(QObject *parent)
    : QObject(parent)
{}

ConversationModel *TranscriptScroller::conversation() const
{
    return m_conversation;
}

void TranscriptScroller::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_conversation = conversation;
    Q_EMIT conversationChanged();
    if (!conversation)
        return;
    TranscriptModel *rows = conversation->transcript();
    const auto changed = [this] { lastMayHaveChanged(); };
    m_connections << connect(rows, &QAbstractItemModel::rowsInserted, this, changed)
                  << connect(rows, &QAbstractItemModel::rowsRemoved, this, changed)
                  << connect(rows, &QAbstractItemModel::rowsMoved, this, changed)
                  << connect(rows, &QAbstractItemModel::modelReset, this, changed)
                  << connect(rows, &QAbstractItemModel::dataChanged, this,
                             [this](const QModelIndex &, const QModelIndex &bottomRight, const QList<int> &roles) {
                                 // Only the last row's text matters, and a change of it names its role.
                                 const int lastRow = m_conversation->transcript()->rowCount() - 1;
                                 if (bottomRight.row() == lastRow &&
                                     (roles.isEmpty() || roles.contains(TranscriptModel::ContentRole)))
                                     lastMayHaveChanged();
                             })
                  << connect(conversation, &ConversationModel::unreadDividerIdChanged, this,
                             &TranscriptScroller::dividerChanged);
    m_last = last();
    // The first look: the divider when one is placed, else the newest end.
    if (conversation->reading()->dividerId())
        requestDivider();
    else
        requestEnd();
}

TranscriptScroller::Last TranscriptScroller::last() const
{
    const QList<ChatMessage> &rows = m_conversation->store()->messages();
    if (rows.isEmpty())
        return {};
    return Last{rows.constLast().id, rows.constLast().content};
}

void TranscriptScroller::lastMayHaveChanged()
{
    if (!m_conversation)
        return;
    Last now = last();
    if (now == m_last)
        return;
    m_last = std::move(now);
    // While the divider is placed the view stays where it put it.
    if (!m_conversation->reading()->dividerId())
        requestEnd();
}

void TranscriptScroller::requestEnd()
{
    // On the next turn, once the list has laid out the change; a burst of changes jumps once. A queued call
    // with this object as its context is dropped when the object goes first.
    if (m_endQueued)
        return;
    m_endQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_endQueued = false;
            Q_EMIT toEnd();
        },
        Qt::QueuedConnection);
}

void TranscriptScroller::dividerChanged()
{
    if (m_conversation && m_conversation->reading()->dividerId())
        requestDivider();
}

void TranscriptScroller::requestDivider()
{
    // On the next turn, once the list has its rows: the row is looked up then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_conversation)
                return;
            const std::optional<QString> id = m_conversation->reading()->dividerId();
            if (!id)
                return;
            if (const std::optional<int> row = m_conversation->transcript()->rowOf(*id))
                Q_EMIT toRow(*row);
        },
        Qt::QueuedConnection);
}

} // namespace kov

#include "moc_transcriptview.cpp"
