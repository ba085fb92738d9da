#pragma once

// The account's session, the Kovs feature and the Kov list and editor of KovKit, made known to QML under
// their own names: the session is what every module's views reach the features through.

#include "app/accountsession.h"
#include "app/koveditormodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"

// QML_FOREIGN needs the full QML header in Qt 6.4 (qqmlregistration.h alone does not declare QmlResolved).
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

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

} // namespace kov::qml
