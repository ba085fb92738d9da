#pragma once

// A reply's prose on screen, streaming or finished, whatever its length: its inline Markdown drawn with safe
// links only, selectable with the mouse and the keys across the whole reply, copied as the source's characters.
//
// The text is one document (`ReplyDocument`) broken into lines at the item's width (`ReplyLines`), every line
// where it stands exactly; only the lines near the area of the window that shows the item are laid out to be
// drawn, eight at a time, and put in the scene. So a reply of megabytes costs what a screen of it costs,
// its height is what its lines take (counted at an average line only for what a worker has not laid out yet),
// and a streamed delta lays out again only the line it extends. Both are the reply's reading (`ReplyReading`),
// which outlives the item: an item made again for the same reply finds them read and laid out.
//
// The keys reach the text as they reach a read-only text edit that selects by keys: the text is a Tab stop,
// Shift with the arrows, Home and End selects, Escape lets go of the selection and then of the keys, and copy
// and select-all act. Every other key, and every shortcut, goes on to what holds it (the transcript's moves,
// the window's shortcuts). A selection made by the mouse or the keys is the X11 PRIMARY selection too.

#include "conversation/replydocument.h"
#include "conversation/replylines.h"
#include "conversation/replytextinput.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

Q_MOC_INCLUDE("conversation/messagerowpresentation.h")

class QQuickTextNode;
class QTextLine;

namespace kov {

class MessageRowPresentation;
class ReplyParts;
class ReplyReading;

class ReplyTextItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // The reply's Markdown source as stored.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    // The reply is still streaming in.
    Q_PROPERTY(bool streaming READ streaming WRITE setStreaming NOTIFY streamingChanged FINAL)
    // A transcript row whose prose this draws, followed without copying its text through a binding.
    Q_PROPERTY(kov::MessageRowPresentation *row READ row WRITE setRow NOTIFY rowChanged FINAL)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorsChanged FINAL)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY colorsChanged FINAL)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY colorsChanged FINAL)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor NOTIFY colorsChanged FINAL)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged FINAL)
    // Where the keys' caret stands: the moving end of the selection.
    Q_PROPERTY(int cursorPosition READ cursorPosition NOTIFY selectionChanged FINAL)

public:
    explicit ReplyTextItem(QQuickItem *parent = nullptr);
    ~ReplyTextItem() override;

    QString source() const;
    void setSource(const QString &source);
    bool streaming() const;
    void setStreaming(bool streaming);
    MessageRowPresentation *row() const;
    void setRow(MessageRowPresentation *row);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &color);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor &color);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor &color);

    // The text as drawn (see ReplyDocument), its lines at the item's width, the parts it is read in, and the
    // reading that holds them.
    const ReplyDocument &document() const;
    const ReplyLines &lines() const { return *m_lines; }
    ReplyLines &lines() { return *m_lines; }
    ReplyParts *parts() const;
    const ReplyReading *reading() const { return m_reading.get(); }

    // The character nearest a point of the item (past a line's end: the line's end).
    Q_INVOKABLE int positionAt(qreal x, qreal y) const;
    // The box of the character at `position`, in the item; a character not laid out yet gets its estimated line.
    Q_INVOKABLE QRectF positionToRectangle(int position) const;
    // The text of the line at `y` of the item, as a copy gives it; empty where no line is laid out.
    Q_INVOKABLE QString lineTextAt(qreal y) const;
    // Where the line that holds `position` starts in the item, and the first character of the line at `y`.
    qreal lineTop(int position) const { return m_lines->yOf(position); }
    int lineStartAt(qreal y) const;
    // How many lines are laid out to be drawn now, and how many of them are in the scene.
    int preparedLines() const;
    int drawnLines() const;

    bool hasSelection() const;
    QString selectedText() const;
    int selectionStart() const;
    int selectionEnd() const;
    // The caret: the end of the selection that moves, the other staying where it started.
    int cursorPosition() const { return m_input.cursor(); }
    Q_INVOKABLE void select(int from, int to);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void copy() const;
    // Lays out and puts in the scene the lines near what shows now, rather than at the next frame.
    void layOutNow();

Q_SIGNALS:
    void sourceChanged();
    void streamingChanged();
    void rowChanged();
    void fontChanged();
    void colorsChanged();
    void selectionChanged();
    // The keys moved the caret: what holds the text keeps it in view.
    void caretMoved();
    void cursorPositionChanged();
    // A link was clicked: its address, one a link may open.
    void linkActivated(const QString &link);
    // Lines were laid out, or moved: what stands at a given place of the item may have changed.
    void linesChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void releaseResources() override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;

private:
    // Takes `reading` (the shared one of a row's reply, or one of its own) and its lines at the item's width.
    void read(std::shared_ptr<ReplyReading> reading);
    void takeLines();
    void textChanged(int position);
    void linesLaidOut(int firstLine);
    void restyle();
    // The area of the window that shows the item, in the item's coordinates, or nothing out of a window.
    std::optional<QRectF> shownArea() const;
    void watchPlace();
    void unwatchPlace();
    // The lines of chunk `index` laid out to be drawn and looked at, made now if they are not.
    ReplyChunk *chunk(int index) const;
    // Line `index` as laid out to be drawn, and where the text of its layout starts.
    QTextLine textLine(int index, int *layoutStart) const;
    // The link under a point of the item, or empty.
    QString linkAt(QPointF point) const;
    // The selection moved, from what it was: the lines it left or came to are drawn again.
    void selectionMoved(int wasStart, int wasEnd, int wasCursor);
    friend class ReplyTextInput;

    std::shared_ptr<ReplyReading> m_reading;
    std::shared_ptr<ReplyLines> m_lines;
    QList<QMetaObject::Connection> m_readingConnections;
    QMetaObject::Connection m_linesConnection;
    QPointer<MessageRowPresentation> m_row;
    QMetaObject::Connection m_rowConnection;
    QFont m_font;
    QColor m_color;
    QColor m_linkColor;
    QColor m_selectionColor;
    QColor m_selectedTextColor;
    // The chunks laid out, by their order (see ReplyLines::chunkSpan()).
    mutable std::map<int, std::unique_ptr<ReplyChunk>> m_chunks;
    // The chunks in the scene, first and last; those to be drawn again (from the first changed on, and those a
    // selection came to or left); and their nodes, which only the scene graph's sync touches.
    int m_firstDrawn = 0;
    int m_lastDrawn = -1;
    int m_redrawFrom = 0;
    std::set<int> m_redraw;
    std::map<int, QQuickTextNode *> m_nodes;
    ReplyTextInput m_input{*this};
    // A change of the text being read, told to a screen reader with what it was before, once the change is
    // known.
    std::function<void(int position)> m_edit;
    // What moves the item in its window: the y of each item from it up to the clipping item, and that item's
    // height.
    QList<QMetaObject::Connection> m_place;
    QPointer<QQuickItem> m_clipper;
};

} // namespace kov
