#pragma once

// The conversation engine's models that the conversation screens are handed, made known to QML under their
// own names.

#include "conversation/conversationmodel.h"
#include "files/uploadmanager.h"
#include "skills/runcontextmodel.h"
#include "skills/skillcomposermodel.h"

// QML_FOREIGN needs the full QML header in Qt 6.4 (qqmlregistration.h alone does not declare QmlResolved).
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct MessageBlockListModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::MessageBlockListModel)
    QML_NAMED_ELEMENT(MessageBlockListModel)
    QML_UNCREATABLE("The blocks of one transcript row.")
};

// The kinds of a row's blocks, for a view that picks a block's component by its kind.
namespace MessageBlockKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(kov::MessageBlockKind)
QML_NAMED_ELEMENT(MessageBlockKind)
} // namespace MessageBlockKindForeign

struct UploadManagerForeign
{
    Q_GADGET
    QML_FOREIGN(kov::UploadManager)
    QML_NAMED_ELEMENT(UploadManager)
    QML_UNCREATABLE("Made by the conversation model.")
};

struct SkillComposerModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SkillComposerModel)
    QML_NAMED_ELEMENT(SkillComposerModel)
    QML_UNCREATABLE("Made by the conversation model.")
};

struct RunContextModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::RunContextModel)
    QML_NAMED_ELEMENT(RunContextModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct ConversationModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ConversationModel)
    QML_NAMED_ELEMENT(ConversationModel)
    QML_UNCREATABLE("Made by the Kovs feature, one per conversation.")
};

struct TranscriptModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::TranscriptModel)
    QML_NAMED_ELEMENT(TranscriptModel)
    QML_UNCREATABLE("The transcript of a conversation model.")
};

} // namespace kov::qml
