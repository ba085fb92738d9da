#include "replytextinput.h"

#include "conversation/replycaret.h"
#include "conversation/replytextitem.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

#include <algorithm>

namespace kov {

namespace {

using Step = ReplyCaret::Step;

// The step a key that selects takes the caret, if it is one.
std::optional<Step> selectingStep(const QKeyEvent *key)
{
    static const std::pair<QKeySequence::StandardKey, Step> steps[] = {
        {QKeySequence::SelectPreviousChar, Step::back},         {QKeySequence::SelectNextChar, Step::forward},
        {QKeySequence::SelectPreviousWord, Step::wordBack},     {QKeySequence::SelectNextWord, Step::wordForward},
        {QKeySequence::SelectPreviousLine, Step::lineUp},       {QKeySequence::SelectNextLine, Step::lineDown},
        {QKeySequence::SelectStartOfLine, Step::lineStart},     {QKeySequence::SelectEndOfLine, Step::lineEnd},
        {QKeySequence::SelectStartOfDocument, Step::textStart}, {QKeySequence::SelectEndOfDocument, Step::textEnd},
    };
    for (const auto &[sequence, step] : steps)
        if (key->matches(sequence))
            return step;
    return std::nullopt;
}

// As a text edit moves in a paragraph that reads right to left: the left arrow goes on, the right one back.
Step mirrored(Step step)
{
    switch (step) {
    case Step::back: return Step::forward;
    case Step::forward: return Step::back;
    case Step::wordBack: return Step::wordForward;
    case Step::wordForward: return Step::wordBack;
    default: return step;
    }
}

} // namespace

void ReplyTextInput::select(int anchor, int cursor)
{
    const int length = m_item.document().length();
    anchor = std::clamp(anchor, 0, length);
    cursor = std::clamp(cursor, 0, length);
    if (anchor == m_anchor && cursor == m_cursor)
        return;
    const int wasStart = start();
    const int wasEnd = end();
    const int wasCursor = m_cursor;
    m_anchor = anchor;
    m_cursor = cursor;
    m_item.selectionMoved(wasStart, wasEnd, wasCursor);
}

void ReplyTextInput::reset()
{
    m_anchor = m_cursor = 0;
    m_caretX.reset();
}

void ReplyTextInput::keepWithin(int length)
{
    if (m_anchor > length || m_cursor > length)
        select(std::min(m_anchor, length), std::min(m_cursor, length));
}

void ReplyTextInput::offer() const
{
    // X11's own copy: what the user selects is what a middle click pastes elsewhere.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard && clipboard->supportsSelection())
        clipboard->setText(m_item.selectedText(), QClipboard::Selection);
}

bool ReplyTextInput::takes(const QKeyEvent *key) const
{
    // Escape only while it lets go of a selection; else it is the window's (it closes the panels).
    return key->matches(QKeySequence::SelectAll) || (key->matches(QKeySequence::Copy) && hasSelection()) ||
           selectingStep(key) || (key->key() == Qt::Key_Escape && hasSelection());
}

void ReplyTextInput::keyPressed(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        select(0, m_item.document().length());
        offer();
    } else if (event->matches(QKeySequence::Copy) && hasSelection()) {
        m_item.copy();
    } else if (std::optional<Step> step = selectingStep(event)) {
        if (m_item.document().paragraphs().directionAt(m_cursor) == Qt::RightToLeft)
            step = mirrored(*step);
        select(m_anchor, ReplyCaret::stepped(m_item, m_cursor, *step, m_caretX));
        offer();
        Q_EMIT m_item.caretMoved();
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The selection first, then the keys: they go back to what holds the text (the transcript).
        if (hasSelection())
            select(m_cursor, m_cursor);
        else
            m_item.setFocus(false, Qt::OtherFocusReason);
    } else {
        event->ignore();
    }
}

void ReplyTextInput::focusLeft(const QFocusEvent *event)
{
    // A click after the keys went elsewhere and came back is a click of its own.
    m_doubleClick.invalidate();
    // As a text edit's: a menu opened on it, or another window, leaves the selection as it is.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        select(m_cursor, m_cursor);
}

void ReplyTextInput::pressed(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_item.forceActiveFocus(Qt::MouseFocusReason);
    const QPointF point = event->position();
    const int position = m_item.positionAt(point.x(), point.y());
    m_pressed = true;
    m_dragged = false;
    m_pressedLink.clear();
    m_caretX.reset();
    event->accept();
    const QStyleHints *hints = QGuiApplication::styleHints();
    if (m_doubleClick.isValid() && !m_doubleClick.hasExpired(hints->mouseDoubleClickInterval()) &&
        (point - m_doubleClickAt).manhattanLength() < hints->startDragDistance()) {
        // A third click: the paragraph.
        m_doubleClick.invalidate();
        const auto [from, to] = ReplyCaret::paragraphAt(m_item.document(), position);
        select(from, to);
        offer();
        m_dragged = true;
        return;
    }
    m_pressedLink = m_item.linkAt(point);
    select(event->modifiers() & Qt::ShiftModifier ? m_anchor : position, position);
}

void ReplyTextInput::moved(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    const int position = point.y() < 0 ? 0 : m_item.positionAt(point.x(), point.y());
    if (position != m_cursor)
        m_dragged = true;
    select(m_anchor, position);
    event->accept();
}

void ReplyTextInput::released(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    const QString link = std::exchange(m_pressedLink, QString());
    if (m_dragged)
        offer();
    else if (!link.isEmpty() && m_item.linkAt(event->position()) == link)
        Q_EMIT m_item.linkActivated(link);
    event->accept();
}

void ReplyTextInput::doubleClicked(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The word under the pointer, however long.
    const QPointF point = event->position();
    const auto [from, to] = ReplyCaret::wordAt(m_item.document(), m_item.positionAt(point.x(), point.y()));
    if (to > from)
        select(from, to);
    offer();
    m_doubleClick.start();
    m_doubleClickAt = point;
    m_pressed = true;
    m_dragged = true;
    event->accept();
}

} // namespace kov
