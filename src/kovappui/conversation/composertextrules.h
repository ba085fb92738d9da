#pragma once

// The rules of the composer's text box: what Return does, which keys move the transcript, how tall the box
// is, and how the still likeness of the box in fixed scenes is sized.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ComposerTextRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int maxLines READ maxLines CONSTANT FINAL)
    Q_PROPERTY(QString keyHelp READ keyHelp CONSTANT FINAL)

public:
    // Capitalised: QML reads only enumerators that start with a capital letter.
    enum class KeyAction { Send, IgnoreShortcut, Newline };
    Q_ENUM(KeyAction)

    explicit ComposerTextRules(QObject *parent = nullptr);

    // The box grows to this many lines, then scrolls.
    static constexpr int maxLines() { return 4; }
    static QString keyHelp() { return tr("Press Return to send. Shift-Return adds a new line."); }

    // Newline while Shift is held, an input method composition is open, or the keyboard may not send (Alt
    // held); otherwise send when sending is possible, else nothing at all.
    static KeyAction keyAction(bool shift, bool composing, bool canSend, bool sendsWithKeyboard);
    // Return pressed with these modifiers (Qt::KeyboardModifiers as an int) in the text box.
    Q_INVOKABLE static KeyAction returnKey(int modifiers, bool composing, bool canSend);

    // Whether `key` (Home, End, Page Up or Down, with these modifiers) moves the transcript rather than the
    // box's caret: the box has nothing to do with it. So with no draft, and for the page keys with a draft of
    // one line; never with Shift (a selection), nor while an input method composes. A draft of several lines
    // keeps its own keys.
    Q_INVOKABLE static bool movesTranscript(int key, int modifiers, int length, int lineCount, bool composing);

    // The height the box asks for: the laid-out text's height rounded up, at least one line, at most
    // `lines` lines.
    Q_INVOKABLE static qreal measuredHeight(qreal usedHeight, qreal lineHeight, int lines);
    // The box keeps `current` unless `measured` differs from it by more than half a point.
    Q_INVOKABLE static qreal nextHeight(qreal current, qreal measured);
    // Padding above and below a one-line box that stands beside buttons `rowHeight` tall.
    Q_INVOKABLE static qreal verticalPadding(qreal rowHeight, qreal lineHeight);
    // Lines of the still likeness: the line-feed pieces of the text, from 1 to the most lines.
    Q_INVOKABLE static int stillLines(const QString &text);
};

} // namespace kov
