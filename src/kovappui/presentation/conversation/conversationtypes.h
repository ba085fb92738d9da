#pragma once

// The conversation engine's model, made known to QML under its own name: the conversation screen and every
// part of it receive it from the app model.

#include "conversation/conversationmodel.h"

// QML_FOREIGN needs the full QML header in Qt 6.4 (qqmlregistration.h alone does not declare QmlResolved).
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct ConversationModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ConversationModel)
    QML_NAMED_ELEMENT(ConversationModel)
    QML_UNCREATABLE("Made by the app model, one per conversation.")
};

struct TranscriptModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::TranscriptModel)
    QML_NAMED_ELEMENT(TranscriptModel)
    QML_UNCREATABLE("The transcript of a conversation model.")
};

} // namespace kov::qml
