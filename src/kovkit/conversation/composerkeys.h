#pragma once

// What Return does in the composer.

namespace kov {

enum class ComposerKeyAction { send, ignoreShortcut, newline };

namespace ComposerKeys {

// A line break while an input method composes, with Shift, or when sending by keyboard is off; otherwise
// send when sending is possible, else swallow the key so that nothing happens.
ComposerKeyAction action(bool shift, bool composing, bool canSend, bool sendsWithKeyboard);

} // namespace ComposerKeys

} // namespace kov
