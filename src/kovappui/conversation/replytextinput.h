#pragma once

// What the user selects in a reply's text, and how: where the selection started and where its moving end, the
// keys' caret, stands now; and the keys and the pointer that move them, as they move a read-only text edit's.
// A drag, a double click (a word, however long), a triple click (the paragraph), Shift with a click, and Shift
// with the arrows, Home and End select; Escape lets go of a selection, then of the keys; what the user selects is
// the X11 PRIMARY selection too. The item it serves draws the selection and holds the keys.

#include <QElapsedTimer>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <optional>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace kov {

class ReplyTextItem;

class ReplyTextInput
{
public:
    explicit ReplyTextInput(ReplyTextItem &item)
        : m_item(item)
    {}

    int anchor() const { return m_anchor; }
    int cursor() const { return m_cursor; }
    bool hasSelection() const { return m_anchor != m_cursor; }
    int start() const { return std::min(m_anchor, m_cursor); }
    int end() const { return std::max(m_anchor, m_cursor); }
    // Selects from `anchor` to `cursor`, each kept within the text.
    void select(int anchor, int cursor);
    // A text read anew: nothing selected, the caret at its start.
    void reset();
    // The text is `length` characters now: what is selected keeps within it.
    void keepWithin(int length);
    // The user made the selection what it is: it is the PRIMARY selection too.
    void offer() const;

    // Whether a key is the text's own, kept from the window's shortcuts.
    bool takes(const QKeyEvent *key) const;
    void keyPressed(QKeyEvent *event);
    void focusLeft(const QFocusEvent *event);
    void pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    void released(QMouseEvent *event);
    void doubleClicked(QMouseEvent *event);

private:
    ReplyTextItem &m_item;
    // Where the selection started and where it ends now; none while they meet.
    int m_anchor = 0;
    int m_cursor = 0;
    // Where the caret goes up and down, kept across lines shorter than it.
    std::optional<qreal> m_caretX;
    bool m_pressed = false;
    bool m_dragged = false;
    QString m_pressedLink;
    // A press this soon after a double click, and this near it, is a triple click.
    QElapsedTimer m_doubleClick;
    QPointF m_doubleClickAt;
};

} // namespace kov
