#pragma once

// The conversation engine's models, made known to QML under their own names: the main window hands a
// Kov's conversation model to its screen, and every part of the screen reads it (or one of its companions).

#include "conversation/conversationmodel.h"
#include "conversation/transcriptmodel.h"
#include "files/uploadmanager.h"
#include "skills/skillcomposermodel.h"

// QML_FOREIGN needs the full QML header in Qt 6.4 (qqmlregistration.h alone does not declare QmlResolved).
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct ConversationModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ConversationModel)
    QML_NAMED_ELEMENT(ConversationModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct TranscriptModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::TranscriptModel)
    QML_NAMED_ELEMENT(TranscriptModel)
    QML_UNCREATABLE("The transcript of a conversation model.")
};

struct UploadManagerForeign
{
    Q_GADGET
    QML_FOREIGN(kov::UploadManager)
    QML_NAMED_ELEMENT(UploadManager)
    QML_UNCREATABLE("A companion of a conversation model.")
};

struct SkillComposerModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SkillComposerModel)
    QML_NAMED_ELEMENT(SkillComposerModel)
    QML_UNCREATABLE("A companion of a conversation model.")
};

} // namespace kov::qml
