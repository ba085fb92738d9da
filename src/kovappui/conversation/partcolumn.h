#pragma once

// The column a reply's parts stand in, streaming or finished. It makes an item for a part only while the part
// is near the area of the window that shows the column (inside the nearest clipping item, a transcript's
// list), and lets it go once it is far: a reply of megabytes keeps a few parts laid out, and a frame walks the
// nodes of what shows. Where each part stands, made or not, is its layout's (`PartLayout`); a selection across
// the parts is `PartSelection`'s. The column gives each item it makes its text, width and place, tells the
// layout what the item measured, and passes the mouse and the keys that select across parts on.
//
// Its height is set the moment a part's changes, never a polish later, so the row around it has it when it
// asks. The column never moves the list it stands in: it says when its parts moved, and what holds the list's
// place (a transcript's anchor) keeps the part the user reads where it stands.

#include "conversation/partlayout.h"
#include "conversation/partselection.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("conversation/replyparts.h")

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
    QFont font() const { return m_layout.font(); }
    void setFont(const QFont &font);

    // The parts, each with the item made for it (or null) and its place in the column.
    int count() const { return int(m_items.size()); }
    QQuickItem *partItem(int part) const { return m_items.at(part); }
    qreal partY(int part) const { return m_layout.y(part); }
    qreal partHeight(int part) const { return m_layout.height(part); }
    int madeCount() const { return int(m_index.size()); }
    // The last part that starts at or above `y` (in the column), the first when none does.
    int partAt(qreal y) const { return m_layout.partAt(y); }
    // Makes the parts near what shows, and lets the far ones go, now rather than at the next frame.
    void layOutNow();

    bool hasSelection() const { return m_selection.isActive(); }
    // The selected text as copied (see PartSelection::text()); without a selection across parts, that of the
    // part that has the keys.
    Q_INVOKABLE QString selectedText() const;
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void select(int fromPart, int fromPosition, int toPart, int toPosition);
    Q_INVOKABLE void copy() const;
    Q_INVOKABLE void clearSelection();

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
    void reset();
    void partsInserted(int first, int last);
    void partsRemoved(int first, int last);
    void partsChangedAt(int first, int last, const QList<int> &roles);

    // The area of the window that shows the column, in the column's coordinates, or nothing when it is in
    // no window.
    std::optional<QRectF> shownArea() const;
    void reindex();
    // Fills again the made parts from `first` on whose line now starts elsewhere.
    void refillFrom(int first);
    void make(int part);
    void unmake(int part);
    // Gives a made part its text and indent, and measures it.
    void fill(int part);
    void measure(int part);
    // Places every part from the heights known now and sets the column's height.
    void relayout();
    // The width or font changed: the parts made are filled and measured again.
    void remeasure();
    // Makes every part of a reply of a few parts at once.
    void makeEagerly();
    // Which parts are near what shows; makes, shows, hides and lets go accordingly.
    void follow();
    void applySelection();
    // Part `part`'s text as its item counts its characters.
    QString drawnText(int part) const;
    void watchPlace();
    void unwatchPlace();

    QPointer<ReplyParts> m_model;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointer<QQmlComponent> m_delegate;
    QColor m_linkColor;
    PartLayout m_layout;
    PartSelection m_selection;
    // The item made for each part, or null.
    QList<QQuickItem *> m_items;
    // The part of each item made.
    QHash<QQuickItem *, int> m_index;
    bool m_relayingOut = false;

    // What moves the column in its window: the y of each item from it up to the clipping item, and that
    // item's height. Watched only while the column holds a part.
    QList<QMetaObject::Connection> m_place;
    QPointer<QQuickItem> m_clipper;
};

} // namespace kov
