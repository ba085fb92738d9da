#include "replytextitem.h"

#include "conversation/conversationmodel.h"
#include "conversation/messagerowpresentation.h"
#include "conversation/replyparts.h"
#include "conversation/replyreading.h"
#include "conversation/replytextaccessible.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QSGTransformNode>
#include <QtQuick/private/qquicktextnode_p.h>

#include <algorithm>
#include <climits>
#include <cmath>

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
{
    setFlag(ItemHasContents);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::IBeamCursor);
    read(ReplyReading::own());
    ReplyTextAccessible::follow(this);
}

ReplyTextItem::~ReplyTextItem()
{
    unwatchPlace();
    disconnect(m_linesConnection);
    for (const QMetaObject::Connection &connection : std::as_const(m_readingConnections))
        disconnect(connection);
    if (m_reading)
        m_reading->unfollow(m_row);
    // The lines point at the reading's document: they go first.
    m_lines.reset();
    ReplyReading::release(m_reading);
}

const ReplyDocument &ReplyTextItem::document() const
{
    return m_reading->document();
}

ReplyParts *ReplyTextItem::parts() const
{
    return m_reading->parts();
}

QString ReplyTextItem::source() const
{
    return parts()->source();
}

void ReplyTextItem::setSource(const QString &source)
{
    // A text set here is the item's own, never a row's shared reading.
    if (m_row)
        setRow(nullptr);
    parts()->setSource(source);
}

bool ReplyTextItem::streaming() const
{
    return parts()->streaming();
}

void ReplyTextItem::setStreaming(bool streaming)
{
    parts()->setStreaming(streaming);
}

MessageRowPresentation *ReplyTextItem::row() const
{
    return m_row;
}

void ReplyTextItem::setRow(MessageRowPresentation *row)
{
    if (row == m_row)
        return;
    disconnect(m_rowConnection);
    m_reading->unfollow(m_row);
    m_row = row;
    const auto readRow = [this] {
        MessageRowPresentation *row = m_row;
        // The readings of one conversation go with it.
        ConversationModel *conversation = row ? row->conversation() : nullptr;
        if (conversation && !row->messageId().isEmpty())
            read(ReplyReading::of(conversation, row->messageId()));
        else
            read(ReplyReading::own());
        m_reading->follow(row);
    };
    if (row)
        m_rowConnection = connect(row, &MessageRowPresentation::sourceChanged, this, [this, readRow] {
            m_reading->unfollow(m_row);
            readRow();
        });
    readRow();
    Q_EMIT rowChanged();
}

void ReplyTextItem::read(std::shared_ptr<ReplyReading> reading)
{
    if (reading == m_reading)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_readingConnections))
        disconnect(connection);
    m_readingConnections.clear();
    const bool streamed = m_reading && m_reading->parts()->streaming();
    // Another text for a screen reader, as a change of the whole.
    std::optional<ReplyTextAccessible::Edit> edit;
    if (m_reading)
        edit.emplace(this);
    disconnect(m_linesConnection);
    m_lines.reset();
    ReplyReading::release(m_reading);
    m_reading = std::move(reading);
    m_readingConnections
        << connect(m_reading.get(), &ReplyReading::changing, this,
                   [this] { m_edit = [edit = ReplyTextAccessible::Edit(this)](int position) { edit.done(position); }; })
        << connect(m_reading.get(), &ReplyReading::changed, this, &ReplyTextItem::textChanged)
        << connect(m_reading.get(), &ReplyReading::sourceChanged, this,
                   [this] {
                       m_edit = nullptr;
                       Q_EMIT sourceChanged();
                   })
        << connect(m_reading->parts(), &ReplyParts::streamingChanged, this, &ReplyTextItem::streamingChanged);
    const int wasCursor = cursorPosition();
    m_input.reset();
    takeLines();
    if (edit)
        edit->done(0);
    Q_EMIT sourceChanged();
    Q_EMIT selectionChanged();
    if (wasCursor != 0)
        Q_EMIT cursorPositionChanged();
    if (streamed != m_reading->parts()->streaming())
        Q_EMIT streamingChanged();
}

void ReplyTextItem::takeLines()
{
    std::shared_ptr<ReplyLines> lines = m_reading->lines(width(), m_font);
    if (lines == m_lines)
        return;
    disconnect(m_linesConnection);
    m_lines = std::move(lines);
    m_linesConnection = connect(m_lines.get(), &ReplyLines::linesChanged, this, &ReplyTextItem::linesLaidOut);
    linesLaidOut(0);
}

void ReplyTextItem::setFont(const QFont &font)
{
    if (font == m_font && font.toString() == m_font.toString())
        return;
    m_font = font;
    takeLines();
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

void ReplyTextItem::textChanged(int position)
{
    // A selection keeps what it held before the change; a screen reader is told what changed.
    m_input.keepWithin(document().length());
    if (const auto edit = std::exchange(m_edit, nullptr))
        edit(position);
}

void ReplyTextItem::linesLaidOut(int firstLine)
{
    // The chunks that hold a line laid out again are made again when they are next drawn.
    const int firstChunk =
        firstLine < m_lines->count() ? m_lines->chunkOf(firstLine) : m_lines->chunkOf(m_lines->count());
    m_chunks.erase(m_chunks.lower_bound(firstChunk), m_chunks.end());
    m_redrawFrom = std::min(m_redrawFrom, firstChunk);
    setImplicitHeight(m_lines->height());
    polish();
    update();
    Q_EMIT linesChanged();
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
        takeLines();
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

ReplyChunk *ReplyTextItem::chunk(int index) const
{
    auto found = m_chunks.find(index);
    if (found == m_chunks.end()) {
        const auto [first, last] = m_lines->chunkSpan(index);
        found = m_chunks.emplace(index, m_lines->layOut(first, last, m_linkColor)).first;
    }
    return found->second.get();
}

QTextLine ReplyTextItem::textLine(int index, int *layoutStart) const
{
    if (index < 0 || index >= m_lines->count())
        return {};
    const int chunkIndex = m_lines->chunkOf(index);
    const ReplyChunk *lines = chunk(chunkIndex);
    return lines ? lines->lineAt(index - m_lines->chunkSpan(chunkIndex).first, layoutStart) : QTextLine();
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
    if (shown && m_lines->count() > 0 && width() > 0) {
        const qreal span = shown->height();
        const qreal top = shown->top() - sceneMargin * span;
        const qreal bottom = shown->bottom() + sceneMargin * span;
        if (bottom >= 0 && top <= height()) {
            firstDrawn = m_lines->chunkOf(std::max(0, m_lines->lineAt(top)));
            lastDrawn = m_lines->chunkOf(std::max(0, m_lines->lineAt(bottom)));
            for (int i = firstDrawn; i <= lastDrawn; ++i)
                chunk(i);
        }
        // Far from what shows, the lines laid out go.
        const qreal keepTop = shown->top() - keepMargin * span;
        const qreal keepBottom = shown->bottom() + keepMargin * span;
        for (auto it = m_chunks.begin(); it != m_chunks.end();) {
            const auto [first, last] = m_lines->chunkSpan(it->first);
            const bool far = last < first || m_lines->line(first).y > keepBottom ||
                             m_lines->line(last).y + m_lines->line(last).height < keepTop;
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
    for (const auto &[index, chunk] : m_chunks)
        lines += chunk ? chunk->lineCount() : 0;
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
    // They hang from a transform node, not a plain one: the software renderer places a node added later by the
    // state it keeps of its parent, which it keeps only for transform, clip and opacity nodes; under a plain
    // node a chunk added as the view stands still is placed as if the item stood at the window's origin.
    if (!node) {
        node = new QSGTransformNode;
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
        const qreal top = m_lines->line(m_lines->chunkSpan(i).first).y;
        auto *text = new QQuickTextNode(this);
        text->setUseNativeRenderer(QQuickWindow::textRenderType() == QQuickWindow::NativeTextRendering);
        for (const ReplyChunk::Piece &piece : found->second->pieces()) {
            const int length = int(piece.layout->text().size());
            // A layout's selection runs to its last character selected.
            const int start = std::clamp(from - piece.start, 0, length);
            const int end = std::clamp(to - piece.start, 0, length);
            const bool selects = from < to && start < end;
            text->addTextLayout(QPointF(0, top), piece.layout.get(), m_color, QQuickText::Normal, QColor(), m_linkColor,
                                m_selectionColor, m_selectedTextColor, selects ? start : -1, selects ? end - 1 : -1);
        }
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
    if (m_lines->count() == 0 || y < 0)
        return 0;
    const int index = m_lines->lineAt(y);
    const ReplyLines::Line held = m_lines->line(index);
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
        document().text().at(held.start + held.length - 1) == QChar::LineSeparator)
        position = held.start + held.length - 1;
    return position;
}

QRectF ReplyTextItem::positionToRectangle(int position) const
{
    const int index = m_lines->lineOf(position);
    if (index < 0 || !m_lines->isLaidOut(position))
        return QRectF(0, m_lines->yOf(position), 0, 0);
    const ReplyLines::Line held = m_lines->line(index);
    qreal x = 0;
    qreal next = 0;
    int top = 0;
    if (const QTextLine line = textLine(index, &top); line.isValid()) {
        // From the edge the character starts at to the one it ends at: its right edge first where it reads right
        // to left.
        int at = position - top;
        x = line.cursorToX(&at, QTextLine::Leading);
        at = position - top;
        next = position < held.start + held.length ? line.cursorToX(&at, QTextLine::Trailing) : x;
    }
    return QRectF(std::min(x, next), held.y, std::abs(next - x), held.height);
}

QString ReplyTextItem::lineTextAt(qreal y) const
{
    const int index = m_lines->lineAt(y);
    if (index < 0 || y < 0)
        return {};
    const ReplyLines::Line line = m_lines->line(index);
    if (y >= line.y + line.height)
        return {};
    return document().copied(line.start, line.start + line.length).trimmed();
}

int ReplyTextItem::lineStartAt(qreal y) const
{
    if (m_lines->count() == 0)
        return 0;
    const int index = std::max(0, m_lines->lineAt(y));
    const ReplyLines::Line held = m_lines->line(index);
    if (y >= held.y + held.height && !m_lines->isComplete()) {
        // Among what is not laid out yet, at an even share of it.
        const qreal gapTop = m_lines->laidHeight();
        const qreal gapHeight = std::max<qreal>(0, m_lines->tailTop() - gapTop);
        const int laid = m_lines->laidOut();
        const int gapEnd = index + 1 < m_lines->count() ? m_lines->line(index + 1).start : document().length();
        const qreal share = gapHeight > 0 ? (y - gapTop) / gapHeight : 0;
        return laid + int(std::clamp<qreal>(share, 0, 1) * (gapEnd - laid));
    }
    return held.start;
}

QString ReplyTextItem::linkAt(QPointF point) const
{
    const int index = m_lines->lineAt(point.y());
    if (index < 0 || point.y() < 0 || point.y() >= m_lines->line(index).y + m_lines->line(index).height)
        return {};
    int top = 0;
    const QTextLine line = textLine(index, &top);
    if (!line.isValid() || point.x() < line.naturalTextRect().left() || point.x() >= line.naturalTextRect().right())
        return {};
    return document().linkAt(top + line.xToCursor(point.x(), QTextLine::CursorOnCharacter));
}

// ---- Selection

bool ReplyTextItem::hasSelection() const
{
    return m_input.hasSelection();
}

int ReplyTextItem::selectionStart() const
{
    return m_input.start();
}

int ReplyTextItem::selectionEnd() const
{
    return m_input.end();
}

QString ReplyTextItem::selectedText() const
{
    return document().copied(selectionStart(), selectionEnd());
}

void ReplyTextItem::selectionMoved(int wasStart, int wasEnd, int wasCursor)
{
    // The chunks the selection leaves or comes to are drawn again.
    for (const auto &[from, to] : {std::pair(wasStart, wasEnd), std::pair(selectionStart(), selectionEnd())}) {
        if (from >= to)
            continue;
        const int first = m_lines->chunkOf(std::max(0, m_lines->lineOf(from)));
        const int last = m_lines->chunkOf(std::max(0, m_lines->lineOf(std::max(from, to - 1))));
        for (int i = first; i <= last; ++i)
            m_redraw.insert(i);
    }
    if (wasStart != wasEnd || hasSelection())
        update();
    Q_EMIT selectionChanged();
    if (cursorPosition() != wasCursor)
        Q_EMIT cursorPositionChanged();
}

void ReplyTextItem::select(int from, int to)
{
    m_input.select(from, to);
}

void ReplyTextItem::selectAll()
{
    m_input.select(0, document().length());
}

void ReplyTextItem::clearSelection()
{
    m_input.select(m_input.cursor(), m_input.cursor());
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
        const bool taken = m_input.takes(static_cast<QKeyEvent *>(event));
        event->setAccepted(taken);
        return taken;
    }
    return QQuickItem::event(event);
}

void ReplyTextItem::keyPressEvent(QKeyEvent *event)
{
    m_input.keyPressed(event);
}

void ReplyTextItem::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    m_input.focusLeft(event);
}

void ReplyTextItem::mousePressEvent(QMouseEvent *event)
{
    m_input.pressed(event);
}

void ReplyTextItem::mouseMoveEvent(QMouseEvent *event)
{
    m_input.moved(event);
}

void ReplyTextItem::mouseReleaseEvent(QMouseEvent *event)
{
    m_input.released(event);
}

void ReplyTextItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_input.doubleClicked(event);
}

void ReplyTextItem::hoverMoveEvent(QHoverEvent *event)
{
    setCursor(linkAt(event->position()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    QQuickItem::hoverMoveEvent(event);
}

} // namespace kov

#include "moc_replytextitem.cpp"
