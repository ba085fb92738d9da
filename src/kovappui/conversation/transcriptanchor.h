#pragma once

// Where the transcript stands, and every move of it. The list knows its place as a pixel of a content whose
// extent it guesses: the rows it has not made count for an average, and a long reply not laid out yet counts
// its text at an average line, and both change as rows are made and replies laid out. So the place is held as
// what the user reads instead: the row at an edge of the view and, in a reply's text, the line and how far
// into it. Each time rows or lines settle, or the view changes height, the view is put back so that this place
// stands at that edge again; estimated heights then never move what shows.
//
// Every move goes through here and is measured on what shows, all of it laid out: a move down takes the text
// at that distance from the top to the top, a move up the text at that distance from the bottom to the bottom,
// so a page is one view of what was shown whatever is made on the way. Home holds the oldest row's top at the
// top, a row put at the top (the "New messages" divider's) likewise, and End follows the newest row's end. A
// move that would pass an end stops there; the newest end then stays followed. The scroll bar shows the place
// the anchor gives it and moves the view through it too, holding what then shows at the top edge. Any other
// move of the list is the list's own, as it lays out a change or keeps to its bounds, and is put right. Only a
// move says whether the view follows the end or stays at the start: what settles after it never does, so a
// view the user moved away from a streaming reply stays where it was put.

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

Q_MOC_INCLUDE(<QtQuick / private / qquicklistview_p.h>)
Q_MOC_INCLUDE("conversation/replytextitem.h")

class QQuickListView;

namespace kov {

class ReplyTextItem;
class TranscriptRow;

class TranscriptAnchor : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // The transcript's list, laid out from the bottom up, whose rows are `TranscriptRow`s.
    Q_PROPERTY(QQuickListView *view READ view WRITE setView NOTIFY viewChanged FINAL)
    // The view follows the newest end: rows that come or grow there stay in view.
    Q_PROPERTY(bool followsEnd READ followsEnd NOTIFY followsEndChanged FINAL)
    // The view holds the oldest row's top at its top, where Home put it.
    Q_PROPERTY(bool holdsStart READ holdsStart NOTIFY holdsStartChanged FINAL)
    // What a scroll bar shows of the view: where it stands in the list's content, and how much of it it shows,
    // as fractions of the content.
    Q_PROPERTY(qreal barPosition READ barPosition NOTIFY barChanged FINAL)
    Q_PROPERTY(qreal barSize READ barSize NOTIFY barChanged FINAL)

public:
    explicit TranscriptAnchor(QQuickItem *parent = nullptr);
    ~TranscriptAnchor() override;

    QQuickListView *view() const;
    void setView(QQuickListView *view);
    bool followsEnd() const { return m_followsEnd; }
    bool holdsStart() const { return m_holdsStart; }
    qreal barPosition() const { return m_barPosition; }
    qreal barSize() const { return m_barSize; }

    // The newest row's end at the view's bottom, followed from then on.
    Q_INVOKABLE void showEnd();
    // The oldest row's top at the view's top.
    Q_INVOKABLE void showStart();
    // Down when positive: the text `distance` under the view's top comes to the top; up when negative: the text
    // that far over its bottom comes to the bottom.
    Q_INVOKABLE void moveBy(qreal distance);
    // The list's row `index` with its top at the view's top.
    Q_INVOKABLE void showRow(int index);
    // The scroll bar was moved to `position`: before the next frame, the view shows what stands there in the
    // list's content, held at the top edge; at either end of the bar, that end.
    Q_INVOKABLE void moveToBar(qreal position);
    // An item of a row whole in view, moved as little as it takes; its top when it is taller than the view; of a
    // reply's text, its caret. Nothing moves while a mouse button is down: the item took the keys from a press,
    // whose release must find it there.
    Q_INVOKABLE void reveal(QQuickItem *item);
    // The caret of a reply's text that the keys moved, in view.
    Q_INVOKABLE void followCaret(kov::ReplyTextItem *text);

    // The row held, for tests.
    QString rowId() const { return m_place.rowId; }

Q_SIGNALS:
    void viewChanged();
    void followsEndChanged();
    void holdsStartChanged();
    void barChanged();

protected:
    void updatePolish() override;

private:
    void viewMoved();
    void layoutMoved();
    enum class Edge { top, bottom };
    // A place in the transcript: a row, and a distance from its top; in a reply's text, the first character of
    // a line and a distance from the line's top, which outlive the estimates of what is around them.
    struct Place
    {
        QString rowId;
        qreal rowOffset = 0;
        QPointer<ReplyTextItem> text;
        // Which of the row's texts, should the row be made again.
        int textIndex = -1;
        int position = -1;
        qreal lineOffset = 0;
        Edge edge = Edge::bottom;
    };

    void watchRows();
    void hold(const Place &place);
    void holdStart();
    void setFollowsEnd(bool follows);
    // The rows as the scroll bar counts them: each made row at its height, the others at the middle height of
    // those (the list's own guess, an average, would give a few short rows above a reply of megabytes most of
    // the track).
    struct BarRows
    {
        int count = 0;
        QHash<int, TranscriptRow *> made;
        qreal typical = 0;
        qreal height(int index) const;
    };
    BarRows barRows() const;
    void showBar();
    void followBar(qreal position);
    void setHoldsStart(bool holds);

    // The list's own place, and the bounds of it.
    qreal contentY() const;
    std::pair<qreal, qreal> bounds() const;
    int rowCount() const;
    void forceLayout();
    void write(qreal contentY);
    // Asks the list to place its rows (`call` with the list: positionViewAtBeginning(), ...) and make those it
    // then shows.
    template <typename Call>
    void position(Call call);

    TranscriptRow *rowWithId(const QString &id) const;
    // The list's row that shows message `id`, made or not.
    std::optional<int> indexOf(const QString &id) const;
    TranscriptRow *rowWithIndex(int index) const;
    // The row at `y` of the list's content, the nearest one when none holds it; at a bottom edge a row ending
    // at `y` holds it, at a top edge one starting there.
    TranscriptRow *rowAt(qreal y, Edge edge) const;
    static QList<ReplyTextItem *> textsIn(QQuickItem *row);
    // The place at `y` of the list's content, to be held at `edge`.
    Place placeAt(qreal y, Edge edge) const;
    // Where the place held stands in the list's content now, if its row is made.
    std::optional<qreal> heldY();
    void watchText();
    // Where a reply's caret stands in the list's content; the view moved as little as it takes to show `rect`.
    QRectF caretIn(const ReplyTextItem *text) const;
    void bringIntoView(const QRectF &rect);
    // Lays the rows and lines in view out now, as a frame would, so that a move starts from what shows.
    void settle();
    // Puts the view where the place held (or the end followed) stands at its edge. A move (`moving`) that
    // would pass the newest end follows it from then on, and one that would pass the oldest row's top holds it.
    void apply(bool moving = false);

    QPointer<QQuickListView> m_view;
    QPointer<QQuickItem> m_content;
    QList<QMetaObject::Connection> m_viewConnections;
    QHash<QQuickItem *, QList<QMetaObject::Connection>> m_rowConnections;
    QMetaObject::Connection m_textConnection;
    Place m_place;
    bool m_followsEnd = true;
    bool m_holdsStart = false;
    bool m_writing = false;
    bool m_applying = false;
    qreal m_barPosition = 0;
    qreal m_barSize = 1;
    // How tall a row the scroll bar counts the rows the list has not made.
    mutable qreal m_typicalRow = 0;
    // Where the scroll bar was moved to since the last frame.
    std::optional<qreal> m_barMove;
};

} // namespace kov
