#pragma once

// Where the keys' caret goes in a reply's drawn text, and what a double or a triple click takes. Each looks at
// the few characters around the caret, never the whole text: a reply can be one paragraph of megabytes, or one
// word of thousands of characters.

#include <QtGlobal>

#include <optional>
#include <utility>

namespace kov {

class ReplyDocument;
class ReplyTextItem;

namespace ReplyCaret {

enum class Step { back, forward, wordBack, wordForward, lineUp, lineDown, lineStart, lineEnd, textStart, textEnd };

// The position a step takes the caret at `position` of `item`'s text to. Up and down keep to `x` where it is
// given (the caret's x as the steps up and down began), and set it where it is not.
int stepped(const ReplyTextItem &item, int position, Step step, std::optional<qreal> &x);
// The word that holds `position` (a run of blanks between words is one), as a double click takes it.
std::pair<int, int> wordAt(const ReplyDocument &document, int position);
// The paragraph that holds `position`, the text between two breaks, as a triple click takes it.
std::pair<int, int> paragraphAt(const ReplyDocument &document, int position);

} // namespace ReplyCaret

} // namespace kov
