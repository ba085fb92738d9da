#pragma once

// The column a reply's parts stand in, streaming or finished. It makes an item for a part only while the part
// is near the area of the window that shows the column (inside the nearest clipping item, a transcript's
// list), and lets it go once it is far: a reply of megabytes keeps a few parts laid out, and a frame walks the
// nodes of what shows. A part never made has an estimated height; one made once keeps its measured height
// and lines after it goes, so it comes back where it was.
//
// Its height is set the moment a part's changes, never a polish later, so the row around it has it when it
// asks. A part cut inside a line goes on where the part before ends: its first line is indented by that
// line's length and shares its place, so a reply cut anywhere reads as one text. Where that line ends is worked
// out from the text alone, never from which parts happen to be made: the parts above it back to the start of
// the paragraph are laid out in turn (without items), each from where the one before ends, and each start is
// kept. So a part goes on exactly where the one above ends, and wraps at the same words however often and in
// whatever order the parts are made. The column never moves the
// list it stands in: it says when its parts moved, and what holds the list's place (a transcript's anchor)
// keeps the part the user reads where it stands.
//
// A selection runs across the parts: a drag from one part into another selects everything between,
// select-all takes the whole reply, and copy puts the selected text on the clipboard as drawn, whether or
// not its parts are made.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

Q_MOC_INCLUDE("conversation/replyparts.h")

class QTextDocument;

namespace kov {

class ReplyParts;

class PartColumn : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ReplyParts *parts READ parts WRITE setParts NOTIFY partsChanged FINAL)
    // A part's item: a read-only rich text edit whose text, width and place the column sets.
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged FINAL)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged FINAL)
    // The parts' font, for the heights of the parts not made.
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged FINAL)

public:
    explicit PartColumn(QQuickItem *parent = nullptr);
    ~PartColumn() override;

    ReplyParts *parts() const;
    void setParts(ReplyParts *parts);
    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);

    // The area of the window that shows the column, in the column's coordinates, or nothing when it is in
    // no window.
    std::optional<QRectF> shownArea() const;

    // The parts, each with the item made for it (or null) and its place in the column.
    int count() const { return int(m_parts.size()); }
    QQuickItem *partItem(int part) const { return m_parts.at(part).item; }
    qreal partY(int part) const { return m_parts.at(part).y; }
    qreal partHeight(int part) const { return m_parts.at(part).height; }
    int madeCount() const;
    // The last part that starts at or above `y` (in the column), the first when none does.
    int partAt(qreal y) const;
    // Makes the parts near what shows, and lets the far ones go, now rather than at the next frame.
    void layOutNow();

    // A selection across parts, from a place in one part's drawn text to a place in another's.
    bool hasSelection() const { return m_selection.has_value(); }
    // The selected text as copied: what is drawn, a line break between parts that start lines of their own;
    // within one part, that part's own selection.
    Q_INVOKABLE QString selectedText() const;
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void select(int fromPart, int fromPosition, int toPart, int toPosition);
    Q_INVOKABLE void copy() const;
    Q_INVOKABLE void clearSelection();

    // Part `part`'s text as its item lays it out: one character for each one the item counts, a break as
    // U+2028, kept blanks as no-break spaces.
    QString drawnText(int part) const;
    // The HTML a part's item is given, its first line indented by `indent` pixels when it is not negative.
    static QString html(const QString &markdown, const QString &fence, const QColor &linkColor, qreal indent);

Q_SIGNALS:
    void partsChanged();
    void delegateChanged();
    void linkColorChanged();
    void fontChanged();
    void selectionChanged();
    // A part's place or the column's height changed.
    void placesChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Part
    {
        QQuickItem *item = nullptr;
        qreal y = 0;
        // Measured at the column's width while `measured`, else estimated.
        qreal height = 0;
        bool measured = false;
        // Of the text as laid out (while `measured`): where the baselines of its first and last lines stand
        // from the part's top.
        qreal firstBaseline = 0;
        qreal lastBaseline = 0;
        // Where its first line was to start when it was last filled; negative: on a line of its own. It shares
        // the line above only when its first word fitted there.
        qreal indent = -1;
        bool sharesLine = false;
        // Where its first line starts, once worked out (see startOf()).
        qreal start = -1;
        bool started = false;
        // Where the next part starts when this one starts at a given place, for the places tried.
        QList<std::pair<qreal, qreal>> nextStarts;
        // The estimate's inputs: the length of each of its lines, once counted.
        QList<int> lines;
        bool counted = false;
        // What the part adds to the averages that scale the estimates: its measured height, and its estimate.
        qreal sampleHeight = 0;
        qreal sampleEstimate = 0;
    };
    struct Selection
    {
        int anchorPart = 0;
        int anchorPosition = 0;
        int focusPart = 0;
        int focusPosition = 0;
    };

    void reset();
    void partsInserted(int first, int last);
    void partsRemoved(int first, int last);
    void partsChangedAt(int first, int last, const QList<int> &roles);

    // Where part `part`'s first line starts: after the end of the line above when it was cut inside a line and
    // that line leaves room, else (negative) on a line of its own.
    qreal startOf(int part);
    // Where the part after `part` starts when `part` starts at `start`.
    qreal nextStart(int part, qreal start);
    // Forgets where the parts from `first` on start, and where those from `first` to `last` end.
    void forgetStarts(int first, int last);
    // Fills again the made parts from `first` on whose line now starts elsewhere.
    void refillFrom(int first);
    void make(int part);
    void unmake(int part);
    // Gives a made part its text and indent, and measures it.
    void fill(int part);
    void measure(int part);
    qreal estimate(Part &part, int index);
    // Places every part from the heights known now and sets the column's height.
    void relayout();
    // Makes every part of a reply of a few parts at once.
    void makeEagerly();
    // Which parts are near what shows; makes, shows, hides and lets go accordingly.
    void follow();
    void applySelection();
    void watchPlace();
    void unwatchPlace();
    void invalidateMeasures();

    QPointer<ReplyParts> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointer<QQmlComponent> m_delegate;
    QColor m_linkColor;
    QFont m_font;
    QList<Part> m_parts;
    // The part of each item made.
    QHash<QQuickItem *, int> m_index;
    // Averages that turn a line's characters into pixels for the parts not made, from those measured.
    qreal m_measuredHeight = 0;
    qreal m_measuredEstimate = 0;
    bool m_relayingOut = false;

    std::optional<Selection> m_selection;
    // A press in a part, which a drag into another part turns into a selection across them.
    int m_pressPart = -1;
    int m_pressPosition = 0;
    bool m_crossing = false;

    // What moves the column in its window: the y of each item from it up to the clipping item, and that
    // item's height. Watched only while the column holds a part.
    QList<QMetaObject::Connection> m_place;
    QPointer<QQuickItem> m_clipper;
    // Where parts not made are laid out to see where their lines end, as their items would lay them out.
    std::unique_ptr<QTextDocument> m_scratch;
};

} // namespace kov
