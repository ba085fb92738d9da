#include "partcolumn.h"

#include "conversation/replyparts.h"
#include "core/markdown.h"
#include "shell/replytext.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// Around what shows, in shown heights: parts are made (and measured) within the first margin, so a part is
// laid out before it comes into view and the line its neighbour ends on is known when that one is made; kept
// in the scene within the second (the software renderer walks every node in the scene on every frame, shown
// or not); let go beyond the third.
constexpr qreal makeMargin = 1.0;
constexpr qreal sceneMargin = 0.25;
constexpr qreal keepMargin = 2.0;
// A part that would start on its own line with less room than this left on the line above does so.
constexpr qreal leastRoom = 1;
// A reply of a few parts has them all made as soon as it has its width, without waiting for its place: its
// height is then measured, not estimated, the moment the row is laid out, as a list asks it.
constexpr int eagerParts = 4;
// Narrower than a few words, the column is being laid out, not shown: a layout gives it no width, or a
// passing one, before its own. Its parts are made, and its lines wrapped, only from this width on.
constexpr qreal leastWidth = 64;

// The height of one line of prose in `font`, and the width of an average character, as a part lays them out:
// a reply of one short line is then as tall estimated as it is once made.
struct LineMetrics
{
    qreal height = 0;
    qreal characterWidth = 0;
};

LineMetrics lineMetricsOf(const QFont &font)
{
    static QHash<QString, LineMetrics> known;
    const QString key = font.key();
    if (const auto found = known.constFind(key); found != known.cend())
        return found.value();
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setHtml(ReplyText::proseHtml(u"x"_s, QColor(), QString()));
    LineMetrics metrics;
    metrics.height = document.size().height();
    metrics.characterWidth = std::max<qreal>(1, QFontMetricsF(font).averageCharWidth());
    known.insert(key, metrics);
    return metrics;
}

QTextDocument *documentOf(QQuickItem *item)
{
    auto *document = item->property("textDocument").value<QQuickTextDocument *>();
    return document ? document->textDocument() : nullptr;
}

// A part's text laid out from a start at a width, by what tells it apart: where the next part then starts.
struct LaidOut
{
    size_t text = 0;
    size_t fence = 0;
    qsizetype length = 0;
    qreal start = 0;
    qreal width = 0;
    QString font;
    friend bool operator==(const LaidOut &, const LaidOut &) = default;
};

size_t qHash(const LaidOut &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.fence, key.length, key.start, key.width, key.font);
}

// About a few dozen bytes each: some ten megabytes of paragraphs that run on.
constexpr qsizetype laidOutKept = 50000;

QHash<LaidOut, qreal> &laidOut()
{
    static QHash<LaidOut, qreal> known;
    return known;
}

// Where a laid out text ends on its last line.
qreal endOf(QTextDocument *document)
{
    // A document lays its text out when asked for its size.
    document->size();
    const QTextBlock last = document->lastBlock();
    if (!last.layout() || last.layout()->lineCount() == 0)
        return 0;
    const QTextLine line = last.layout()->lineAt(last.layout()->lineCount() - 1);
    return document->documentLayout()->blockBoundingRect(last).left() + line.cursorToX(last.length() - 1);
}

// Whether a text whose first line is indented could not take its first word there: Qt then cuts the word, or
// lets it run past the line's end.
bool refusesIndent(QTextDocument *document)
{
    document->size();
    const QTextBlock block = document->firstBlock();
    if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0)
        return false;
    const QTextLine line = block.layout()->lineAt(0);
    const QString text = block.text();
    const int end = line.textStart() + line.textLength();
    const bool cutWord = end < text.size() && end > 0 && !text[end - 1].isSpace() && !text[end].isSpace();
    return cutWord || line.naturalTextWidth() > line.width() + 0.5;
}

// What a copy gives for the text an item lays out: line breaks as such, kept blanks as spaces.
QString copied(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return text;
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
    for (Part &part : m_parts) {
        if (part.item) {
            part.item->removeEventFilter(this);
            disconnect(part.item, nullptr, this, nullptr);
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
    // The links of every part made are drawn again; the others take it when they are made.
    for (int i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].item)
            fill(i);
    }
    relayout();
    Q_EMIT linkColorChanged();
}

void PartColumn::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    invalidateMeasures();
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

int PartColumn::madeCount() const
{
    return int(m_index.size());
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
        if (!m_parts.isEmpty() && window())
            watchPlace();
        polish();
    }
}

void PartColumn::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        invalidateMeasures();
    else if (newGeometry.y() != oldGeometry.y() || newGeometry.height() != oldGeometry.height())
        polish();
}

void PartColumn::reset()
{
    if (!isComponentComplete())
        return;
    for (int i = 0; i < m_parts.size(); ++i)
        unmake(i);
    m_parts.clear();
    m_index.clear();
    m_measuredHeight = 0;
    m_measuredEstimate = 0;
    clearSelection();
    if (m_model)
        m_parts.resize(m_model->rowCount());
    unwatchPlace();
    if (!m_parts.isEmpty() && window())
        watchPlace();
    relayout();
    makeEagerly();
    polish();
}

void PartColumn::partsInserted(int first, int last)
{
    // Before it is complete the column holds nothing; it takes every part when it completes.
    if (!isComponentComplete())
        return;
    m_parts.insert(first, last - first + 1, Part{});
    m_index.clear();
    for (int i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].item)
            m_index.insert(m_parts[i].item, i);
    }
    if (m_selection) {
        const int count = last - first + 1;
        for (int *part : {&m_selection->anchorPart, &m_selection->focusPart}) {
            if (*part >= first)
                *part += count;
        }
    }
    // The parts after them go on from other lines now.
    forgetStarts(first, first - 1);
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
    for (int i = first; i <= last; ++i) {
        unmake(i);
        m_measuredHeight -= m_parts[i].sampleHeight;
        m_measuredEstimate -= m_parts[i].sampleEstimate;
    }
    m_parts.remove(first, last - first + 1);
    m_index.clear();
    for (int i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].item)
            m_index.insert(m_parts[i].item, i);
    }
    if (m_selection && std::max(m_selection->anchorPart, m_selection->focusPart) >= first)
        clearSelection();
    m_pressPart = -1;
    forgetStarts(first, first - 1);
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
    last = std::min(last, int(m_parts.size()) - 1);
    forgetStarts(first, last);
    for (int i = first; i <= last; ++i) {
        Part &part = m_parts[i];
        part.counted = false;
        if (part.item)
            fill(i);
        else
            part.measured = false;
    }
    // The parts after a changed one may start elsewhere on the line they share.
    refillFrom(last + 1);
    relayout();
    polish();
}

qreal PartColumn::startOf(int part)
{
    if (part <= 0 || part >= m_parts.size() || !m_model || !m_model->joined(part) || width() < leastWidth)
        return -1;
    if (m_parts[part].started)
        return m_parts[part].start;
    // Back to a part whose start is known, or to the one that starts the paragraph, then down again, each part
    // from where the one before ends.
    int from = part - 1;
    while (from > 0 && m_model->joined(from) && !m_parts[from].started)
        --from;
    qreal start = from > 0 && m_model->joined(from) ? m_parts[from].start : -1;
    for (int i = from; i < part; ++i) {
        start = nextStart(i, start);
        m_parts[i + 1].start = start;
        m_parts[i + 1].started = true;
    }
    return start;
}

qreal PartColumn::nextStart(int part, qreal start)
{
    for (const auto &[from, next] : std::as_const(m_parts[part].nextStarts)) {
        if (from == start)
            return next;
    }
    // Laid out once for the app's life: a column made again (its row scrolled away and back, its Kov opened
    // again) finds where a long paragraph's lines end without laying the paragraph out again.
    const QString drawn = m_model->drawn(part);
    const QString fence = m_model->fence(part);
    const LaidOut key{qHash(drawn), qHash(fence), drawn.size(), start, width(), m_font.key()};
    if (const auto found = laidOut().constFind(key); found != laidOut().cend()) {
        m_parts[part].nextStarts.append({start, found.value()});
        return found.value();
    }
    if (!m_scratch) {
        // Laid out as a part's item lays its text out: its document's settings, taken from one made.
        m_scratch = std::make_unique<QTextDocument>();
        QTextDocument *model = nullptr;
        for (auto it = m_index.cbegin(); it != m_index.cend() && !model; ++it)
            model = documentOf(it.key());
        if (model) {
            m_scratch->setDefaultTextOption(model->defaultTextOption());
            m_scratch->setUseDesignMetrics(model->useDesignMetrics());
            m_scratch->setDocumentMargin(model->documentMargin());
            m_scratch->setDefaultFont(model->defaultFont());
        } else {
            QTextOption option = m_scratch->defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            m_scratch->setDefaultTextOption(option);
            m_scratch->setUseDesignMetrics(true);
            m_scratch->setDocumentMargin(0);
            // A text item keeps its point size to half points.
            QFont font = m_font;
            if (font.pointSizeF() > 0)
                font.setPointSizeF(std::round(font.pointSizeF() * 2) / 2);
            m_scratch->setDefaultFont(font);
        }
    }
    m_scratch->setTextWidth(width());
    m_scratch->setHtml(html(drawn, fence, m_linkColor, start));
    if (start >= 0 && refusesIndent(m_scratch.get()))
        m_scratch->setHtml(html(drawn, fence, m_linkColor, -1));
    const qreal end = endOf(m_scratch.get());
    const qreal next = end > width() - leastRoom ? -1 : end;
    m_parts[part].nextStarts.append({start, next});
    if (laidOut().size() >= laidOutKept)
        laidOut().clear();
    laidOut().insert(key, next);
    return next;
}

void PartColumn::refillFrom(int first)
{
    for (int i = std::max(first, 0); i < m_parts.size(); ++i) {
        if (m_parts[i].item && startOf(i) != m_parts[i].indent)
            fill(i);
    }
}

void PartColumn::forgetStarts(int first, int last)
{
    for (int i = std::max(first, 0); i < m_parts.size(); ++i) {
        m_parts[i].started = false;
        if (i <= last)
            m_parts[i].nextStarts.clear();
    }
}

QString PartColumn::html(const QString &markdown, const QString &fence, const QColor &linkColor, qreal indent)
{
    QString text = ReplyText::proseHtml(markdown, linkColor, fence);
    if (indent >= 0) {
        // ReplyText opens every prose paragraph with its line height; the indent goes beside it.
        static const QString opening = u"<p style=\"line-height:125%\">"_s;
        if (text.startsWith(opening))
            text.replace(0, opening.size(),
                         u"<p style=\"line-height:125%;text-indent:%1px\">"_s.arg(indent, 0, 'f', 3));
    }
    return text;
}

void PartColumn::make(int part)
{
    if (!m_delegate || !m_model || m_parts.at(part).item)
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
    m_parts[part].item = item;
    m_index.insert(item, part);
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
        if (m_crossing)
            return;
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
            if (it.key()->hasActiveFocus())
                return;
        }
        clearSelection();
    });
    fill(part);
    if (m_selection)
        applySelection();
}

void PartColumn::unmake(int part)
{
    QQuickItem *item = m_parts.at(part).item;
    if (!item)
        return;
    m_parts[part].item = nullptr;
    m_index.remove(item);
    item->removeEventFilter(this);
    disconnect(item, nullptr, this, nullptr);
    item->setVisible(false);
    item->setParentItem(nullptr);
    item->deleteLater();
}

void PartColumn::fill(int part)
{
    Part &entry = m_parts[part];
    if (!entry.item || !m_model)
        return;
    const qreal indent = startOf(part);
    const bool before = std::exchange(m_relayingOut, true);
    entry.indent = indent;
    entry.item->setWidth(width());
    entry.item->setProperty("text", html(m_model->drawn(part), m_model->fence(part), m_linkColor, indent));
    // A first line that cannot take even the first word where the line above ends starts on a line of its own,
    // as the word would whole.
    QTextDocument *document = documentOf(entry.item);
    entry.sharesLine = indent >= 0 && !(document && refusesIndent(document));
    if (indent >= 0 && !entry.sharesLine)
        entry.item->setProperty("text", html(m_model->drawn(part), m_model->fence(part), m_linkColor, -1));
    m_relayingOut = before;
    measure(part);
}

void PartColumn::measure(int part)
{
    Part &entry = m_parts[part];
    if (!entry.item)
        return;
    entry.height = entry.item->implicitHeight();
    entry.measured = true;
    entry.firstBaseline = 0;
    entry.lastBaseline = 0;
    if (QTextDocument *document = documentOf(entry.item)) {
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        const QTextBlock first = document->firstBlock();
        const QTextBlock last = document->lastBlock();
        if (first.layout() && first.layout()->lineCount() > 0) {
            const QTextLine line = first.layout()->lineAt(0);
            entry.firstBaseline = layout->blockBoundingRect(first).top() + line.y() + line.ascent();
        }
        if (last.layout() && last.layout()->lineCount() > 0) {
            const QTextLine line = last.layout()->lineAt(last.layout()->lineCount() - 1);
            entry.lastBaseline = layout->blockBoundingRect(last).top() + line.y() + line.ascent();
        }
    }
    // The estimate is judged against what was measured, for the parts not made.
    Part counted = entry;
    counted.measured = false;
    const qreal scale = m_measuredEstimate > 0 ? m_measuredHeight / m_measuredEstimate : 1;
    const qreal guessed = estimate(counted, part) / scale;
    entry.lines = counted.lines;
    entry.counted = counted.counted;
    if (guessed > 0) {
        m_measuredHeight += entry.height - entry.sampleHeight;
        m_measuredEstimate += guessed - entry.sampleEstimate;
        entry.sampleHeight = entry.height;
        entry.sampleEstimate = guessed;
    }
}

qreal PartColumn::estimate(Part &part, int index)
{
    if (!part.counted && m_model) {
        part.lines.clear();
        const QString text = m_model->drawn(index);
        int length = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            if (c == u'\n' || c == u'\r') {
                part.lines.append(length);
                length = 0;
            } else {
                length += c == u'\t' ? 4 : 1;
            }
        }
        part.lines.append(length);
        part.counted = true;
    }
    const LineMetrics metrics = lineMetricsOf(m_font);
    const qreal perLine = std::max<qreal>(1, std::floor(width() / metrics.characterWidth));
    qreal lines = 0;
    for (int length : std::as_const(part.lines))
        lines += width() < leastWidth ? 1 : std::max<qreal>(1, std::ceil(length / perLine));
    const qreal scale = m_measuredEstimate > 0 ? m_measuredHeight / m_measuredEstimate : 1;
    return lines * metrics.height * scale;
}

void PartColumn::invalidateMeasures()
{
    if (!isComponentComplete())
        return;
    m_measuredHeight = 0;
    m_measuredEstimate = 0;
    m_scratch.reset();
    for (Part &part : m_parts) {
        part.measured = false;
        part.sampleHeight = 0;
        part.sampleEstimate = 0;
    }
    forgetStarts(0, int(m_parts.size()) - 1);
    // A passing width too narrow to show anything lays nothing out again.
    for (int i = 0; i < m_parts.size() && width() >= leastWidth; ++i) {
        if (m_parts[i].item)
            fill(i);
    }
    relayout();
    makeEagerly();
    polish();
}

void PartColumn::makeEagerly()
{
    if (m_parts.size() > eagerParts || width() < leastWidth || !m_delegate || !m_model || !isComponentComplete())
        return;
    bool made = false;
    for (int i = 0; i < m_parts.size(); ++i) {
        if (!m_parts[i].item) {
            make(i);
            made = true;
        }
    }
    if (made)
        relayout();
}

int PartColumn::partAt(qreal y) const
{
    // The last part that starts at or above `y`.
    const auto after =
        std::upper_bound(m_parts.cbegin(), m_parts.cend(), y, [](qreal at, const Part &part) { return at < part.y; });
    return std::max(0, int(after - m_parts.cbegin()) - 1);
}

void PartColumn::relayout()
{
    if (m_relayingOut)
        return;
    m_relayingOut = true;
    bool moved = false;
    qreal y = 0;
    for (int i = 0; i < m_parts.size(); ++i) {
        Part &part = m_parts[i];
        if (!part.measured)
            part.height = estimate(part, i);
        if (i > 0) {
            const Part &before = m_parts[i - 1];
            // Not rounded: a part's lines stand where the whole text's would, however many parts are above. A
            // part that goes on from the one above puts its first line on the same baseline as that one's last.
            if (part.sharesLine && part.measured && before.measured)
                y = before.y + before.lastBaseline - part.firstBaseline;
            else
                y = before.y + before.height;
        }
        moved = moved || part.y != y;
        part.y = y;
        if (part.item)
            part.item->setPosition(QPointF(0, y));
    }
    const qreal height = m_parts.isEmpty() ? 0 : m_parts.last().y + m_parts.last().height;
    moved = moved || height != implicitHeight();
    setImplicitHeight(height);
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
    if (!m_model || !m_delegate || width() < leastWidth)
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
        if (bottom >= 0 && top <= implicitHeight() && !m_parts.isEmpty()) {
            const int first = partAt(top);
            const int last = partAt(bottom);
            for (int i = first; i <= last; ++i) {
                if (!m_parts[i].item) {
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
    for (int i = 0; i < m_parts.size(); ++i) {
        Part &part = m_parts[i];
        if (!part.item)
            continue;
        const qreal end = part.y + part.height;
        const bool focused = part.item->hasActiveFocus();
        if (!focused && i != m_pressPart && (end < keepTop || part.y > keepBottom)) {
            unmake(i);
            continue;
        }
        part.item->setVisible(focused || (end >= sceneTop && part.y <= sceneBottom));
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
    if (!m_model || part < 0 || part >= m_parts.size())
        return {};
    // As Markdown::toHtml writes it and the item reads it back: a break (a CR LF is one) is a line separator,
    // a tab four blanks.
    const StyledText runs = Markdown::attributed(m_model->drawn(part), m_model->fence(part));
    QString text;
    QChar previous;
    for (const StyledRun &run : runs.runs) {
        for (const QChar c : run.text) {
            if (c == u'\n' && previous == u'\r') {
            } else if (c == u'\n' || c == u'\r') {
                text += QChar(QChar::LineSeparator);
            } else if (c == u'\t') {
                text += QString(4, QChar(QChar::Nbsp));
            } else {
                text += c;
            }
            previous = c;
        }
    }
    return text;
}

QString PartColumn::selectedText() const
{
    if (!m_selection) {
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
            if (it.key()->hasActiveFocus())
                return copied(it.key()->property("selectedText").toString());
        }
        return {};
    }
    const bool forward = std::pair(m_selection->anchorPart, m_selection->anchorPosition) <=
                         std::pair(m_selection->focusPart, m_selection->focusPosition);
    const int firstPart = forward ? m_selection->anchorPart : m_selection->focusPart;
    const int firstPosition = forward ? m_selection->anchorPosition : m_selection->focusPosition;
    const int lastPart = forward ? m_selection->focusPart : m_selection->anchorPart;
    const int lastPosition = forward ? m_selection->focusPosition : m_selection->anchorPosition;
    QString text;
    for (int i = firstPart; i <= lastPart; ++i) {
        const QString drawn = drawnText(i);
        const int from = i == firstPart ? std::clamp(firstPosition, 0, int(drawn.size())) : 0;
        const int to = i == lastPart ? std::clamp(lastPosition, from, int(drawn.size())) : int(drawn.size());
        if (i > firstPart && !(m_model && m_model->joined(i)))
            text += u'\n';
        text += QStringView(drawn).sliced(from, to - from);
    }
    return copied(text);
}

void PartColumn::select(int fromPart, int fromPosition, int toPart, int toPosition)
{
    if (m_parts.isEmpty())
        return;
    const int last = int(m_parts.size()) - 1;
    m_selection = Selection{std::clamp(fromPart, 0, last), std::max(0, fromPosition), std::clamp(toPart, 0, last),
                            std::max(0, toPosition)};
    applySelection();
    Q_EMIT selectionChanged();
}

void PartColumn::selectAll()
{
    if (m_parts.isEmpty())
        return;
    const int last = int(m_parts.size()) - 1;
    select(0, 0, last, int(drawnText(last).size()));
}

void PartColumn::clearSelection()
{
    if (!m_selection)
        return;
    m_selection.reset();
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
    if (!m_selection)
        return;
    const bool forward = std::pair(m_selection->anchorPart, m_selection->anchorPosition) <=
                         std::pair(m_selection->focusPart, m_selection->focusPosition);
    const int firstPart = forward ? m_selection->anchorPart : m_selection->focusPart;
    const int firstPosition = forward ? m_selection->anchorPosition : m_selection->focusPosition;
    const int lastPart = forward ? m_selection->focusPart : m_selection->anchorPart;
    const int lastPosition = forward ? m_selection->focusPosition : m_selection->anchorPosition;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it) {
        const int i = it.value();
        QQuickItem *item = it.key();
        if (i < firstPart || i > lastPart) {
            QMetaObject::invokeMethod(item, "deselect");
            continue;
        }
        const int length = item->property("length").toInt();
        const int from = i == firstPart ? std::clamp(firstPosition, 0, length) : 0;
        const int to = i == lastPart ? std::clamp(lastPosition, from, length) : length;
        QMetaObject::invokeMethod(item, "select", Q_ARG(int, from), Q_ARG(int, to));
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
        if (QQuickItem *made = m_parts.at(part).item) {
            int position = 0;
            const QPointF local = made->mapFromItem(this, point);
            QMetaObject::invokeMethod(made, "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, local.x()),
                                      Q_ARG(qreal, local.y()));
            return position;
        }
        return point.y() < m_parts.at(part).y ? 0 : int(drawnText(part).size());
    };

    switch (type) {
    case QEvent::MouseButtonPress:
        m_crossing = false;
        m_pressPart = -1;
        if (mouse->button() != Qt::LeftButton || found == m_index.cend())
            break;
        // A new press starts afresh; the part pressed takes it from here on its own.
        clearSelection();
        m_pressPart = found.value();
        m_pressPosition = positionIn(m_pressPart);
        break;
    case QEvent::MouseMove: {
        if (m_pressPart < 0 || !(mouse->buttons() & Qt::LeftButton))
            break;
        int part = partAt(point.y());
        int position = positionIn(part);
        if (point.y() < 0) {
            part = 0;
            position = 0;
        } else if (point.y() >= implicitHeight()) {
            part = int(m_parts.size()) - 1;
            position = int(drawnText(part).size());
        }
        if (part == m_pressPart && !m_crossing)
            break;
        m_crossing = true;
        m_selection = Selection{m_pressPart, m_pressPosition, part, position};
        applySelection();
        Q_EMIT selectionChanged();
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressPart = -1;
        if (m_crossing) {
            m_crossing = false;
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
    const bool selectingAll = key->matches(QKeySequence::SelectAll) && m_parts.size() > 1;
    const bool copying = key->matches(QKeySequence::Copy) && m_selection;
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
