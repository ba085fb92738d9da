#include "composertextrules.h"

#include "conversation/composerkeys.h"

#include <QtMath>

#include <algorithm>

namespace kov {

ComposerTextRules::ComposerTextRules(QObject *parent)
    : QObject(parent)
{}

ComposerTextRules::KeyAction ComposerTextRules::keyAction(bool shift, bool composing, bool canSend,
                                                          bool sendsWithKeyboard)
{
    switch (ComposerKeys::action(shift, composing, canSend, sendsWithKeyboard)) {
    case ComposerKeyAction::send: return KeyAction::Send;
    case ComposerKeyAction::ignoreShortcut: return KeyAction::IgnoreShortcut;
    case ComposerKeyAction::newline: break;
    }
    return KeyAction::Newline;
}

ComposerTextRules::KeyAction ComposerTextRules::returnKey(int modifiers, bool composing, bool canSend)
{
    const auto held = Qt::KeyboardModifiers::fromInt(modifiers);
    return keyAction(held.testFlag(Qt::ShiftModifier), composing, canSend, !held.testFlag(Qt::AltModifier));
}

bool ComposerTextRules::movesTranscript(int key, int modifiers, int length, int lineCount, bool composing)
{
    const auto held = Qt::KeyboardModifiers::fromInt(modifiers) & ~Qt::KeypadModifier;
    if (composing || (held != Qt::NoModifier && held != Qt::ControlModifier))
        return false;
    const bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (!page && key != Qt::Key_Home && key != Qt::Key_End)
        return false;
    return length == 0 || (page && lineCount <= 1);
}

qreal ComposerTextRules::measuredHeight(qreal usedHeight, qreal lineHeight, int lines)
{
    const qreal line = qCeil(lineHeight);
    const qreal height = std::max<qreal>(qCeil(usedHeight), line);
    return std::min(height, line * std::max(lines, 1));
}

qreal ComposerTextRules::nextHeight(qreal current, qreal measured)
{
    return qAbs(measured - current) > 0.5 ? measured : current;
}

qreal ComposerTextRules::verticalPadding(qreal rowHeight, qreal lineHeight)
{
    return std::max<qreal>((rowHeight - qCeil(lineHeight)) * 0.5, 0);
}

int ComposerTextRules::stillLines(const QString &text)
{
    const qsizetype pieces = text.count(u'\n') + 1;
    return static_cast<int>(std::clamp<qsizetype>(pieces, 1, maxLines()));
}

} // namespace kov

#include "moc_composertextrules.cpp"
