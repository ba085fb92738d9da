#pragma once

// The account's session and what the views of several modules name through it (the Kovs feature, the
// conversation model, its transcript, the approvals store), made known to QML under their own names, with
// the app-wide preferences and notifications the window hands on.

#include "connections/approvalsmodel.h"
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
    QML_UNCREATABLE("Made by the Kovs feature, one per conversation.")
};

struct TranscriptModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::TranscriptModel)
    QML_NAMED_ELEMENT(TranscriptModel)
    QML_UNCREATABLE("The transcript of a conversation model.")
};

struct ApprovalsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ApprovalsModel)
    QML_NAMED_ELEMENT(ApprovalsModel)
    QML_UNCREATABLE("Made by the account session, one per account.")
};

} // namespace kov::qml

#include "app/accountsession.h"
#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "modelchoice/displaypreferences.h"
#include "push/pushmodel.h"

namespace kov::qml {

// Known to QML so that qmllint types the session and what is reached through it (`session.skills`).
struct AccountSessionForeign
{
    Q_GADGET
    QML_FOREIGN(kov::AccountSession)
    QML_NAMED_ELEMENT(AccountSession)
    QML_UNCREATABLE("Made by the app model on sign-in.")
};

struct KovsFeatureForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovsFeature)
    QML_NAMED_ELEMENT(KovsFeature)
    QML_UNCREATABLE("Made by the account session.")
};

struct KovEditorModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovEditorModel)
    QML_NAMED_ELEMENT(KovEditorModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct KovListModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovListModel)
    QML_NAMED_ELEMENT(KovListModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct KovRowsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::KovRowsModel)
    QML_NAMED_ELEMENT(KovRowsModel)
    QML_UNCREATABLE("A list of the Kov list.")
};

struct PushModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::PushModel)
    QML_NAMED_ELEMENT(PushModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct DisplayPreferencesForeign
{
    Q_GADGET
    QML_FOREIGN(kov::DisplayPreferences)
    QML_NAMED_ELEMENT(DisplayPreferences)
    QML_UNCREATABLE("Made by the app model.")
};

} // namespace kov::qml
