#include "partcolumn.h"

#include "conversation/replyparts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextDocument>

#include <algorithm>

namespace kov {

namespace {

// Around what shows, in shown heights: parts are made (and measured) within the first margin, so a part is
// laid out before it comes into view and the line its neighbour ends on is known when that one is made; kept
// in the scene within the second (the software renderer walks every node in the scene on every frame, shown
// or not); let go beyond the third.
constexpr qreal makeMargin = 1.0;
constexpr qreal sceneMargin = 0.25;
constexpr qreal keepMargin = 2.0;
// A reply of a few parts has them all made as soon as it has its width, without waiting for its place: its
// height is then measured, not estimated, the moment the row is laid out, as a list asks it.
constexpr int eagerParts = 4;

QTextDocument *documentOf(QQuickItem *item)
{
    auto *document = item->property("textDocument").value<QQuickTextDocument *>();
    return document ? document->textDocument() : nullptr;
}

} // namespace

PartColumn::PartColumn(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFiltersChildMouseEvents(true);
}

PartColumn::~PartColumn()
{
    // The items go with the column, their owner; none may call on it meanwhile.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    unwatchPlace();
    for (QQuickItem *item : std::as_const(m_items)) {
        if (item) {
            item->removeEventFilter(this);
            disconnect(item, nullptr, this, nullptr);
        }
    }
}

ReplyParts *PartColumn::parts() const
{
    return m_model;
}

void PartColumn::setParts(ReplyParts *parts)
{
    if (parts == m_model)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_model = parts;
    if (parts) {
        m_modelConnections << connect(parts, &QAbstractItemModel::rowsInserted, this,
                                      [this](const QModelIndex &, int first, int last) { partsInserted(first, last); })
                           << connect(parts, &QAbstractItemModel::rowsRemoved, this,
                                      [this](const QModelIndex &, int first, int last) { partsRemoved(first, last); })
                           << connect(parts, &QAbstractItemModel::dataChanged, this,
                                      [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                                          partsChangedAt(from.row(), to.row(), roles);
                                      })
                           << connect(parts, &QAbstractItemModel::modelReset, this, &PartColumn::reset)
                           << connect(parts, &QAbstractItemModel::layoutChanged, this, &PartColumn::reset);
    }
    reset();
    Q_EMIT partsChanged();
}

void PartColumn::setDelegate(QQmlComponent *delegate)
{
    if (delegate == m_delegate)
        return;
    m_delegate = delegate;
    reset();
    Q_EMIT delegateChanged();
}

void PartColumn::setLinkColor(const QColor &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    m_layout.setLinkColor(color);
    // The links of every part made are drawn again; the others take it when they are made.
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        fill(it.value());
    relayout();
    Q_EMIT linkColorChanged();
}

void PartColumn::setFont(const QFont &font)
{
    if (font == m_layout.font())
        return;
    m_layout.setFont(font);
    remeasure();
    Q_EMIT fontChanged();
}

std::optional<QRectF> PartColumn::shownArea() const
{
    if (!window())
        return std::nullopt;
    if (m_clipper)
        return mapRectFromItem(m_clipper, m_clipper->boundingRect());
    return mapRectFromScene(QRectF(QPointF(0, 0), window()->size()));
}

void PartColumn::componentComplete()
{
    QQuickItem::componentComplete();
    reset();
}

void PartColumn::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        // A transcript's delegate is made first and placed in its list after: the way up changes.
        unwatchPlace();
        if (!m_items.isEmpty() && window())
            watchPlace();
        polish();
    }
}

void PartColumn::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) {
        m_layout.setWidth(newGeometry.width());
        remeasure();
    } else if (newGeometry.y() != oldGeometry.y() || newGeometry.height() != oldGeometry.height()) {
        polish();
    }
}

void PartColumn::reset()
{
    if (!isComponentComplete())
        return;
    for (int i = 0; i < m_items.size(); ++i)
        unmake(i);
    clearSelection();
    const int count = m_model ? m_model->rowCount() : 0;
    m_layout.setTexts(m_model);
    m_layout.setWidth(width());
    m_layout.reset(count);
    m_items = QList<QQuickItem *>(count, nullptr);
    m_index.clear();
    unwatchPlace();
    if (count > 0 && window())
        watchPlace();
    relayout();
    makeEagerly();
    polish();
}

void PartColumn::reindex()
{
    m_index.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i])
            m_index.insert(m_items[i], i);
    }
}

void PartColumn::partsInserted(int first, int last)
{
    // Before it is complete the column holds nothing; it takes every part when it completes.
    if (!isComponentComplete())
        return;
    const int count = last - first + 1;
    m_items.insert(first, count, nullptr);
    m_layout.inserted(first, count);
    reindex();
    m_selection.inserted(first, count);
    // The parts after them go on from other lines now.
    refillFrom(last + 1);
    if (m_place.isEmpty() && window())
        watchPlace();
    relayout();
    makeEagerly();
    polish();
}

void PartColumn::partsRemoved(int first, int last)
{
    if (!isComponentComplete())
        return;
    for (int i = first; i <= last; ++i)
        unmake(i);
    m_layout.removed(first, last);
    m_items.remove(first, last - first + 1);
    reindex();
    if (m_selection.removed(first)) {
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
            QMetaObject::invokeMethod(it.key(), "deselect");
        Q_EMIT selectionChanged();
    }
    refillFrom(first);
    relayout();
    polish();
}

void PartColumn::partsChangedAt(int first, int last, const QList<int> &roles)
{
    if (!isComponentComplete())
        return;
    if (!roles.isEmpty() && !roles.contains(ReplyParts::MarkdownRole) && !roles.contains(ReplyParts::FenceRole) &&
        !roles.contains(ReplyParts::JoinedRole))
        return;
    last = std::min(last, int(m_items.size()) - 1);
    m_layout.changed(first, last);
    for (int i = first; i <= last; ++i)
        fill(i);
    // The parts after a changed one may start elsewhere on the line they share.
    refillFrom(last + 1);
    relayout();
    polish();
}

void PartColumn::refillFrom(int first)
{
    for (int i = std::max(first, 0); i < m_items.size(); ++i) {
        if (m_items[i] && m_layout.startOf(i) != m_layout.filledIndent(i))
            fill(i);
    }
}

void PartColumn::make(int part)
{
    if (!m_delegate || !m_model || m_items.at(part))
        return;
    QQmlContext *context = m_delegate->creationContext();
    if (!context)
        context = qmlContext(this);
    QObject *object = m_delegate->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return;
    }
    // Given its width before its text: laid out at none, a text wraps at every word. Owned by the column.
    item->setParent(this);
    item->setParentItem(this);
    item->setWidth(width());
    m_delegate->completeCreate();
    m_items[part] = item;
    m_index.insert(item, part);
    if (QTextDocument *document = documentOf(item))
        m_layout.lookLike(*document);
    item->installEventFilter(this);
    connect(item, &QQuickItem::implicitHeightChanged, this, [this, item] {
        // A change the column did not make itself (a font that arrives late, say).
        const auto found = m_index.constFind(item);
        if (found == m_index.cend() || m_relayingOut)
            return;
        measure(found.value());
        relayout();
        polish();
    });
    connect(item, &QQuickItem::activeFocusChanged, this, [this] {
        if (m_selection.isCrossing())
            return;
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
            if (it.key()->hasActiveFocus())
                return;
        }
        clearSelection();
    });
    fill(part);
    applySelection();
}

void PartColumn::unmake(int part)
{
    QQuickItem *item = m_items.at(part);
    if (!item)
        return;
    m_items[part] = nullptr;
    m_index.remove(item);
    item->removeEventFilter(this);
    disconnect(item, nullptr, this, nullptr);
    item->setVisible(false);
    item->setParentItem(nullptr);
    item->deleteLater();
}

void PartColumn::fill(int part)
{
    QQuickItem *item = m_items.at(part);
    if (!item || !m_model)
        return;
    const qreal indent = m_layout.startOf(part);
    const bool before = std::exchange(m_relayingOut, true);
    item->setWidth(width());
    item->setProperty("text", m_layout.html(part, indent));
    // A first line that cannot take even the first word where the line above ends starts on a line of its own,
    // as the word would whole.
    QTextDocument *document = documentOf(item);
    const bool sharesLine = indent >= 0 && !(document && PartLayout::refusesIndent(*document));
    if (indent >= 0 && !sharesLine)
        item->setProperty("text", m_layout.html(part, -1));
    m_layout.filled(part, indent, sharesLine);
    m_relayingOut = before;
    measure(part);
}

void PartColumn::measure(int part)
{
    if (QQuickItem *item = m_items.at(part))
        m_layout.measure(part, documentOf(item), item->implicitHeight());
}

void PartColumn::remeasure()
{
    if (!isComponentComplete())
        return;
    // A passing width too narrow to show anything lays nothing out again.
    if (m_layout.wrapsLines()) {
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
            fill(it.value());
    }
    relayout();
    makeEagerly();
    polish();
}

void PartColumn::makeEagerly()
{
    if (m_items.size() > eagerParts || !m_layout.wrapsLines() || !m_delegate || !m_model || !isComponentComplete())
        return;
    bool made = false;
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_items[i]) {
            make(i);
            made = true;
        }
    }
    if (made)
        relayout();
}

void PartColumn::relayout()
{
    if (m_relayingOut)
        return;
    m_relayingOut = true;
    const bool moved = m_layout.place();
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        it.key()->setPosition(QPointF(0, m_layout.y(it.value())));
    setImplicitHeight(m_layout.extent());
    m_relayingOut = false;
    if (moved)
        Q_EMIT placesChanged();
}

void PartColumn::updatePolish()
{
    follow();
}

void PartColumn::layOutNow()
{
    follow();
}

void PartColumn::follow()
{
    if (!m_model || !m_delegate || !m_layout.wrapsLines())
        return;
    // Made parts take their measured heights and move what follows them, which can bring more parts near:
    // a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        const std::optional<QRectF> shown = shownArea();
        if (!shown)
            return;
        const qreal span = shown->height();
        const qreal top = shown->top() - makeMargin * span;
        const qreal bottom = shown->bottom() + makeMargin * span;
        bool made = false;
        if (bottom >= 0 && top <= implicitHeight() && !m_items.isEmpty()) {
            const int first = m_layout.partAt(top);
            const int last = m_layout.partAt(bottom);
            for (int i = first; i <= last; ++i) {
                if (!m_items[i]) {
                    make(i);
                    made = true;
                }
            }
        }
        if (!made)
            break;
        relayout();
    }
    const std::optional<QRectF> shown = shownArea();
    if (!shown)
        return;
    // In the scene only near what shows; let go far from it. A part with the keyboard focus (where a
    // selection started) stays.
    const qreal span = shown->height();
    const qreal sceneTop = shown->top() - sceneMargin * span;
    const qreal sceneBottom = shown->bottom() + sceneMargin * span;
    const qreal keepTop = shown->top() - keepMargin * span;
    const qreal keepBottom = shown->bottom() + keepMargin * span;
    for (int i = 0; i < m_items.size(); ++i) {
        QQuickItem *item = m_items[i];
        if (!item)
            continue;
        const qreal y = m_layout.y(i);
        const qreal end = y + m_layout.height(i);
        const bool focused = item->hasActiveFocus();
        if (!focused && i != m_selection.pressedPart() && (end < keepTop || y > keepBottom)) {
            unmake(i);
            continue;
        }
        item->setVisible(focused || (end >= sceneTop && y <= sceneBottom));
    }
}

void PartColumn::watchPlace()
{
    m_clipper = nullptr;
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        if (item->clip()) {
            m_clipper = item;
            m_place.append(connect(item, &QQuickItem::heightChanged, this, [this] { polish(); }));
            break;
        }
        m_place.append(connect(item, &QQuickItem::yChanged, this, [this] { polish(); }));
    }
}

void PartColumn::unwatchPlace()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_place))
        disconnect(connection);
    m_place.clear();
    m_clipper = nullptr;
}

// ---- Selection

QString PartColumn::drawnText(int part) const
{
    if (!m_model || part < 0 || part >= m_items.size())
        return {};
    return PartSelection::drawnText(m_model->drawn(part), m_model->fence(part));
}

QString PartColumn::selectedText() const
{
    if (!m_selection.isActive()) {
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
            if (it.key()->hasActiveFocus())
                return PartSelection::copied(it.key()->property("selectedText").toString());
        }
        return {};
    }
    return m_model ? m_selection.text(*m_model) : QString();
}

void PartColumn::select(int fromPart, int fromPosition, int toPart, int toPosition)
{
    if (m_items.isEmpty())
        return;
    m_selection.select({fromPart, fromPosition}, {toPart, toPosition}, count());
    applySelection();
    Q_EMIT selectionChanged();
}

void PartColumn::selectAll()
{
    if (m_items.isEmpty())
        return;
    const int last = count() - 1;
    select(0, 0, last, int(drawnText(last).size()));
}

void PartColumn::clearSelection()
{
    if (!m_selection.isActive())
        return;
    m_selection.clear();
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        QMetaObject::invokeMethod(it.key(), "deselect");
    Q_EMIT selectionChanged();
}

void PartColumn::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty() && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(text);
}

void PartColumn::applySelection()
{
    if (!m_selection.isActive())
        return;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        QQuickItem *item = it.key();
        if (const auto range = m_selection.rangeIn(it.value(), item->property("length").toInt()))
            QMetaObject::invokeMethod(item, "select", Q_ARG(int, range->first), Q_ARG(int, range->second));
        else
            QMetaObject::invokeMethod(item, "deselect");
    }
}

bool PartColumn::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QQuickItem::childMouseEventFilter(item, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The part the event is for: the column's own child that holds the item.
    QQuickItem *child = item;
    while (child && child->parentItem() != this)
        child = child->parentItem();
    const auto found = child ? m_index.constFind(child) : m_index.cend();
    const QPointF point = mapFromScene(mouse->scenePosition());
    const auto positionIn = [&](int part) {
        if (QQuickItem *made = m_items.at(part)) {
            int position = 0;
            const QPointF local = made->mapFromItem(this, point);
            QMetaObject::invokeMethod(made, "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, local.x()),
                                      Q_ARG(qreal, local.y()));
            return position;
        }
        return point.y() < m_layout.y(part) ? 0 : int(drawnText(part).size());
    };

    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || found == m_index.cend()) {
            m_selection.forgetPress();
            break;
        }
        clearSelection();
        m_selection.press({found.value(), positionIn(found.value())});
        break;
    case QEvent::MouseMove: {
        if (m_selection.pressedPart() < 0 || !(mouse->buttons() & Qt::LeftButton))
            break;
        int part = m_layout.partAt(point.y());
        int position = positionIn(part);
        if (point.y() < 0) {
            part = 0;
            position = 0;
        } else if (point.y() >= implicitHeight()) {
            part = count() - 1;
            position = int(drawnText(part).size());
        }
        if (!m_selection.drag({part, position}))
            break;
        applySelection();
        Q_EMIT selectionChanged();
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_selection.release()) {
            event->accept();
            return true;
        }
        break;
    default: break;
    }
    return QQuickItem::childMouseEventFilter(item, event);
}

bool PartColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QQuickItem::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Select-all takes the whole reply, not the part the keys are in; copy takes what is selected across parts.
    const bool selectingAll = key->matches(QKeySequence::SelectAll) && m_items.size() > 1;
    const bool copying = key->matches(QKeySequence::Copy) && m_selection.isActive();
    if (!selectingAll && !copying)
        return QQuickItem::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        if (selectingAll)
            selectAll();
        else
            copy();
    }
    return true;
}

} // namespace kov

#include "moc_partcolumn.cpp"
