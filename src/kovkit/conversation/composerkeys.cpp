#include "conversation/composerkeys.h"

namespace kov::ComposerKeys {

ComposerKeyAction action(bool shift, bool composing, bool canSend, bool sendsWithKeyboard)
{
    if (composing || shift || !sendsWithKeyboard)
        return ComposerKeyAction::newline;
    return canSend ? ComposerKeyAction::send : ComposerKeyAction::ignoreShortcut;
}

} // namespace kov::ComposerKeys
