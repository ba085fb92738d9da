#include "replytextitem.h"

#include "conversation/messagerowpresentation.h"
#include "conversation/replyparts.h"
#include "conversation/replytextaccessible.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtQuick/private/qquicktextnode_p.h>

#include <algorithm>
#include <climits>

namespace kov {

namespace {

// Around what shows, in shown heights: lines are laid out to be drawn within the first margin and put in the
// scene (the software renderer walks every node in the scene on every frame, shown or not); the lines laid out
// are kept within the second, so that a step back finds them.
constexpr qreal sceneMargin = 0.25;
constexpr qreal keepMargin = 2.0;

} // namespace

ReplyTextItem::ReplyTextItem(QQuickItem *parent)
    : QQuickItem(parent)
    , m_parts(new ReplyParts(this))
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::IBeamCursor);
    m_lines.setDocument(&m_document);
    connect(&m_lines, &ReplyLines::linesChanged, this, &ReplyTextItem::linesLaidOut);
    const auto partChanged = [this](int first) { m_firstChangedPart = std::min(m_firstChangedPart, first); };
    connect(m_parts, &QAbstractItemModel::rowsInserted, this,
            [partChanged](const QModelIndex &, int first, int) { partChanged(first); });
    connect(m_parts, &QAbstractItemModel::rowsRemoved, this,
            [partChanged](const QModelIndex &, int first, int) { partChanged(first); });
    connect(m_parts, &QAbstractItemModel::dataChanged, this,
            [partChanged](const QModelIndex &from, const QModelIndex &) { partChanged(from.row()); });
    connect(m_parts, &QAbstractItemModel::modelReset, this, [partChanged] { partChanged(0); });
    connect(m_parts, &ReplyParts::sourceChanged, this, &ReplyTextItem::partsChanged);
    connect(m_parts, &ReplyParts::streamingChanged, this, &ReplyTextItem::streamingChanged);
    connect(m_parts, &ReplyParts::rowChanged, this, &ReplyTextItem::rowChanged);
    partsChanged();
    ReplyTextAccessible::follow(this);
}

ReplyTextItem::~ReplyTextItem()
{
    unwatchPlace();
}

QString ReplyTextItem::source() const
{
    return m_parts->source();
}

void ReplyTextItem::setSource(const QString &source)
{
    m_parts->setSource(source);
}

bool ReplyTextItem::streaming() const
{
    return m_parts->streaming();
}

void ReplyTextItem::setStreaming(bool streaming)
{
    m_parts->setStreaming(streaming);
}

MessageRowPresentation *ReplyTextItem::row() const
{
    return m_parts->row();
}

void ReplyTextItem::setRow(MessageRowPresentation *row)
{
    m_parts->setRow(row);
}

void ReplyTextItem::setFont(const QFont &font)
{
    if (font == m_lines.font() && font.toString() == m_lines.font().toString())
        return;
    m_chunks.clear();
    m_lines.setFont(font);
    Q_EMIT fontChanged();
}

void ReplyTextItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    restyle();
}

void ReplyTextItem::setLinkColor(const QColor &color)
{
    if (color == m_linkColor)
        return;
    m_linkColor = color;
    // The links' colour is in the lines laid out to be drawn.
    m_chunks.clear();
    restyle();
}

void ReplyTextItem::setSelectionColor(const QColor &color)
{
    if (color == m_selectionColor)
        return;
    m_selectionColor = color;
    restyle();
}

void ReplyTextItem::setSelectedTextColor(const QColor &color)
{
    if (color == m_selectedTextColor)
        return;
    m_selectedTextColor = color;
    restyle();
}

void ReplyTextItem::restyle()
{
    m_redrawFrom = 0;
    polish();
    update();
    Q_EMIT colorsChanged();
}

void ReplyTextItem::partsChanged()
{
    const ReplyTextAccessible::Edit edit(this);
    const std::optional<int> changed = m_document.update(*m_parts, std::exchange(m_firstChangedPart, INT_MAX));
    if (changed) {
        // A selection keeps what it held before the change.
        const int length = m_document.length();
        m_anchor = std::min(m_anchor, length);
        m_cursor = std::min(m_cursor, length);
        m_lines.changed(*changed);
        edit.done(*changed);
    }
    Q_EMIT sourceChanged();
}

void ReplyTextItem::linesLaidOut(int firstLine)
{
    // The chunks that hold a line laid out again are made again when they are next drawn.
    const int firstChunk = firstLine < m_lines.count() ? m_lines.chunkOf(firstLine) : m_lines.chunkOf(m_lines.count());
    m_chunks.erase(m_chunks.lower_bound(firstChunk), m_chunks.end());
    m_redrawFrom = std::min(m_redrawFrom, firstChunk);
    setImplicitHeight(m_lines.height());
    polish();
    update();
    Q_EMIT linesChanged();
}

void ReplyTextItem::componentComplete()
{
    QQuickItem::componentComplete();
    m_lines.setWidth(width());
}

void ReplyTextItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        // A transcript's delegate is made first and placed in its list after: the way up changes.
        unwatchPlace();
        if (window())
            watchPlace();
        polish();
    }
}

void ReplyTextItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) {
        m_chunks.clear();
        m_lines.setWidth(newGeometry.width());
    }
    polish();
}

std::optional<QRectF> ReplyTextItem::shownArea() const
{
    if (!window())
        return std::nullopt;
    if (m_clipper)
        return mapRectFromItem(m_clipper, m_clipper->boundingRect());
    return mapRectFromScene(QRectF(QPointF(0, 0), window()->size()));
}

void ReplyTextItem::watchPlace()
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

void ReplyTextItem::unwatchPlace()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_place))
        disconnect(connection);
    m_place.clear();
    m_clipper = nullptr;
}

QTextLayout *ReplyTextItem::chunk(int index) const
{
    auto found = m_chunks.find(index);
    if (found == m_chunks.end()) {
        const auto [first, last] = m_lines.chunkSpan(index);
        found = m_chunks.emplace(index, m_lines.layOut(first, last, m_linkColor)).first;
    }
    return found->second.get();
}

QTextLine ReplyTextItem::textLine(int index, int *chunkStart) const
{
    if (index < 0 || index >= m_lines.count())
        return {};
    const int chunkIndex = m_lines.chunkOf(index);
    QTextLayout *layout = chunk(chunkIndex);
    const int first = m_lines.chunkSpan(chunkIndex).first;
    if (chunkStart)
        *chunkStart = m_lines.line(first).start;
    return layout ? layout->lineAt(index - first) : QTextLine();
}

void ReplyTextItem::updatePolish()
{
    layOutNow();
}

void ReplyTextItem::layOutNow()
{
    int firstDrawn = 0;
    int lastDrawn = -1;
    const std::optional<QRectF> shown = shownArea();
    if (shown && m_lines.count() > 0 && width() > 0) {
        const qreal span = shown->height();
        const qreal top = shown->top() - sceneMargin * span;
        const qreal bottom = shown->bottom() + sceneMargin * span;
        if (bottom >= 0 && top <= height()) {
            firstDrawn = m_lines.chunkOf(std::max(0, m_lines.lineAt(top)));
            lastDrawn = m_lines.chunkOf(std::max(0, m_lines.lineAt(bottom)));
            for (int i = firstDrawn; i <= lastDrawn; ++i)
                chunk(i);
        }
        // Far from what shows, the lines laid out go.
        const qreal keepTop = shown->top() - keepMargin * span;
        const qreal keepBottom = shown->bottom() + keepMargin * span;
        for (auto it = m_chunks.begin(); it != m_chunks.end();) {
            const auto [first, last] = m_lines.chunkSpan(it->first);
            const bool far = last < first || m_lines.line(first).y > keepBottom ||
                             m_lines.line(last).y + m_lines.line(last).height < keepTop;
            if (far && (it->first < firstDrawn || it->first > lastDrawn))
                it = m_chunks.erase(it);
            else
                ++it;
        }
    } else {
        m_chunks.clear();
    }
    if (firstDrawn != m_firstDrawn || lastDrawn != m_lastDrawn) {
        m_firstDrawn = firstDrawn;
        m_lastDrawn = lastDrawn;
        update();
    } else if (m_redrawFrom <= m_lastDrawn || !m_redraw.empty()) {
        update();
    }
}

int ReplyTextItem::preparedLines() const
{
    int lines = 0;
    for (const auto &[index, layout] : m_chunks)
        lines += layout ? layout->lineCount() : 0;
    return lines;
}

int ReplyTextItem::drawnLines() const
{
    int lines = 0;
    for (int i = m_firstDrawn; i <= m_lastDrawn; ++i) {
        if (const auto found = m_chunks.find(i); found != m_chunks.end() && found->second)
            lines += found->second->lineCount();
    }
    return lines;
}

QSGNode *ReplyTextItem::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    // One text node a chunk: a delta, a selection or a step of the view makes again only the chunks it touches.
    if (!node) {
        node = new QSGNode;
        m_nodes.clear();
    }
    const int redrawFrom = std::exchange(m_redrawFrom, INT_MAX);
    const std::set<int> redraw = std::exchange(m_redraw, {});
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        const int index = it->first;
        if (index < m_firstDrawn || index > m_lastDrawn || index >= redrawFrom || redraw.contains(index)) {
            node->removeChildNode(it->second);
            delete it->second;
            it = m_nodes.erase(it);
        } else {
            ++it;
        }
    }
    const int from = selectionStart();
    const int to = selectionEnd();
    for (int i = m_firstDrawn; i <= m_lastDrawn; ++i) {
        const auto found = m_chunks.find(i);
        if (found == m_chunks.end() || !found->second || m_nodes.contains(i))
            continue;
        QTextLayout *layout = found->second.get();
        const ReplyLines::Line top = m_lines.line(m_lines.chunkSpan(i).first);
        const int length = int(layout->text().size());
        // The layout's selection runs to its last character selected.
        const int start = std::clamp(from - top.start, 0, length);
        const int end = std::clamp(to - top.start, 0, length);
        const bool selects = from < to && start < end;
        auto *text = new QQuickTextNode(this);
        text->setUseNativeRenderer(QQuickWindow::textRenderType() == QQuickWindow::NativeTextRendering);
        text->addTextLayout(QPointF(0, top.y), layout, m_color, QQuickText::Normal, QColor(), m_linkColor,
                            m_selectionColor, m_selectedTextColor, selects ? start : -1, selects ? end - 1 : -1);
        node->appendChildNode(text);
        m_nodes.emplace(i, text);
    }
    return node;
}

void ReplyTextItem::releaseResources()
{
    // The scene graph lets go of the nodes with the window: they are made again in the next one.
    m_nodes.clear();
    QQuickItem::releaseResources();
}

int ReplyTextItem::positionAt(qreal x, qreal y) const
{
    if (m_lines.count() == 0 || y < 0)
        return 0;
    const int index = m_lines.lineAt(y);
    const ReplyLines::Line held = m_lines.line(index);
    // Past the lines, or where they are not laid out yet: the end of the last line above.
    if (y >= held.y + held.height)
        return held.start + held.length;
    int top = 0;
    const QTextLine line = textLine(index, &top);
    if (!line.isValid())
        return held.start;
    int position = top + line.xToCursor(x);
    // A line that ends with a break ends before it: past the line's end is its last character.
    if (held.length > 0 && position >= held.start + held.length &&
        m_document.text().at(held.start + held.length - 1) == QChar::LineSeparator)
        position = held.start + held.length - 1;
    return position;
}

QRectF ReplyTextItem::positionToRectangle(int position) const
{
    const int index = m_lines.lineOf(position);
    if (index < 0 || !m_lines.isLaidOut(position))
        return QRectF(0, m_lines.yOf(position), 0, 0);
    const ReplyLines::Line held = m_lines.line(index);
    qreal x = 0;
    qreal next = 0;
    int top = 0;
    if (const QTextLine line = textLine(index, &top); line.isValid()) {
        x = line.cursorToX(position - top);
        next = line.cursorToX(std::min(position + 1, held.start + held.length) - top);
    }
    return QRectF(x, held.y, std::max<qreal>(0, next - x), held.height);
}

QString ReplyTextItem::lineTextAt(qreal y) const
{
    const int index = m_lines.lineAt(y);
    if (index < 0 || y < 0)
        return {};
    const ReplyLines::Line line = m_lines.line(index);
    if (y >= line.y + line.height)
        return {};
    return m_document.copied(line.start, line.start + line.length).trimmed();
}

int ReplyTextItem::lineStartAt(qreal y) const
{
    if (m_lines.count() == 0)
        return 0;
    const int index = std::max(0, m_lines.lineAt(y));
    const ReplyLines::Line held = m_lines.line(index);
    if (y >= held.y + held.height && !m_lines.isComplete()) {
        // Among what is not laid out yet, at an even share of it.
        const qreal gapTop = m_lines.laidHeight();
        const qreal gapHeight = std::max<qreal>(0, m_lines.tailTop() - gapTop);
        const int laid = m_lines.laidOut();
        const int gapEnd = index + 1 < m_lines.count() ? m_lines.line(index + 1).start : m_document.length();
        const qreal share = gapHeight > 0 ? (y - gapTop) / gapHeight : 0;
        return laid + int(std::clamp<qreal>(share, 0, 1) * (gapEnd - laid));
    }
    return held.start;
}

// ---- Selection

bool ReplyTextItem::hasSelection() const
{
    return m_anchor != m_cursor;
}

int ReplyTextItem::selectionStart() const
{
    return std::min(m_anchor, m_cursor);
}

int ReplyTextItem::selectionEnd() const
{
    return std::max(m_anchor, m_cursor);
}

QString ReplyTextItem::selectedText() const
{
    return m_document.copied(selectionStart(), selectionEnd());
}

void ReplyTextItem::setSelection(int anchor, int cursor)
{
    const int length = m_document.length();
    anchor = std::clamp(anchor, 0, length);
    cursor = std::clamp(cursor, 0, length);
    if (anchor == m_anchor && cursor == m_cursor)
        return;
    const bool had = hasSelection();
    const int wasFrom = selectionStart();
    const int wasTo = selectionEnd();
    const bool moved = cursor != m_cursor;
    m_anchor = anchor;
    m_cursor = cursor;
    if (!had && !hasSelection()) {
        if (moved)
            Q_EMIT cursorPositionChanged();
        return;
    }
    // The chunks the selection leaves or comes to are drawn again.
    for (const auto &[from, to] : {std::pair(wasFrom, wasTo), std::pair(selectionStart(), selectionEnd())}) {
        if (from >= to)
            continue;
        const int first = m_lines.chunkOf(std::max(0, m_lines.lineOf(from)));
        const int last = m_lines.chunkOf(std::max(0, m_lines.lineOf(std::max(from, to - 1))));
        for (int i = first; i <= last; ++i)
            m_redraw.insert(i);
    }
    update();
    Q_EMIT selectionChanged();
    if (moved)
        Q_EMIT cursorPositionChanged();
}

void ReplyTextItem::select(int from, int to)
{
    setSelection(from, to);
}

void ReplyTextItem::selectAll()
{
    setSelection(0, m_document.length());
}

void ReplyTextItem::clearSelection()
{
    setSelection(m_cursor, m_cursor);
}

void ReplyTextItem::copy() const
{
    if (hasSelection() && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(selectedText());
}

// ---- Keys and the pointer

bool ReplyTextItem::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Only what the text does itself is kept from the window's shortcuts.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::SelectAll) || (key->matches(QKeySequence::Copy) && hasSelection())) {
            event->accept();
            return true;
        }
        event->ignore();
        return false;
    }
    return QQuickItem::event(event);
}

void ReplyTextItem::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy) && hasSelection())
        copy();
    else
        event->ignore();
}

void ReplyTextItem::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    clearSelection();
}

QString ReplyTextItem::linkAt(QPointF point) const
{
    const int index = m_lines.lineAt(point.y());
    if (index < 0 || point.y() < 0 || point.y() >= m_lines.line(index).y + m_lines.line(index).height)
        return {};
    int top = 0;
    const QTextLine line = textLine(index, &top);
    if (!line.isValid() || point.x() < line.x() || point.x() >= line.x() + line.naturalTextWidth())
        return {};
    return m_document.linkAt(top + line.xToCursor(point.x(), QTextLine::CursorOnCharacter));
}

void ReplyTextItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    const QPointF point = event->position();
    const int position = positionAt(point.x(), point.y());
    m_pressed = true;
    m_dragged = false;
    m_pressedLink = linkAt(point);
    if (event->modifiers() & Qt::ShiftModifier)
        setSelection(m_anchor, position);
    else
        setSelection(position, position);
    event->accept();
}

void ReplyTextItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    const int position = point.y() < 0 ? 0 : positionAt(point.x(), point.y());
    if (position != m_cursor)
        m_dragged = true;
    setSelection(m_anchor, position);
    event->accept();
}

void ReplyTextItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    const QString link = std::exchange(m_pressedLink, QString());
    if (!m_dragged && !link.isEmpty() && linkAt(event->position()) == link)
        Q_EMIT linkActivated(link);
    event->accept();
}

void ReplyTextItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The word under the pointer, found within its line.
    const QPointF point = event->position();
    const int position = positionAt(point.x(), point.y());
    const int index = m_lines.lineOf(position);
    if (index < 0) {
        event->accept();
        return;
    }
    const ReplyLines::Line line = m_lines.line(index);
    const QString text = m_document.text().sliced(line.start, line.length);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(position - line.start);
    const qsizetype at = position - line.start;
    const qsizetype start = words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                                ? at
                                : words.toPreviousBoundary();
    words.setPosition(at);
    const qsizetype end = words.toNextBoundary();
    if (start >= 0 && end > start)
        setSelection(line.start + int(start), line.start + int(end));
    m_pressed = true;
    m_dragged = true;
    event->accept();
}

void ReplyTextItem::hoverMoveEvent(QHoverEvent *event)
{
    setCursor(linkAt(event->position()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QQuickItem::hoverMoveEvent(event);
}

} // namespace kov

#include "moc_replytextitem.cpp"
