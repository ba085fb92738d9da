#include "conversation/composerkeys.h"

namespace kov::ComposerKeys {

ComposerKeyAction action(bool shift, [[maybe_unused]] bool command, bool composing, bool canSend,
                         bool sendsWithKeyboard)
{
    if (composing || shift || !sendsWithKeyboard)
        return ComposerKeyAction::newline;
    return canSend ? ComposerKeyAction::send : ComposerKeyAction::ignoreShortcut;
}

} // namespace kov::ComposerKeys
