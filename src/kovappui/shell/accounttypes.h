#pragma once

// The sign-in and session models of KovKit, made known to QML under their own names. KovKit has no QML
// of its own, so the screens name these types through foreign registrations.

#include "account/authmodel.h"
#include "account/signinmethodsmodel.h"
#include "account/signinmodel.h"
#include "account/systemwebauthenticator.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace kov::qml {

struct AuthModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::AuthModel)
    QML_NAMED_ELEMENT(AuthModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct SignInModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SignInModel)
    QML_NAMED_ELEMENT(SignInModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct SignInMethodsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SignInMethodsModel)
    QML_NAMED_ELEMENT(SignInMethodsModel)
    QML_UNCREATABLE("Made by the app model.")
};

struct SystemWebAuthenticatorForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SystemWebAuthenticator)
    QML_NAMED_ELEMENT(SystemWebAuthenticator)
    QML_UNCREATABLE("Made by the app model.")
};

// The lists the screens show. The base is named so that QML sees every list's count.
struct ListModelBaseForeign
{
    Q_GADGET
    QML_FOREIGN(kov::ListModelBase)
    QML_ANONYMOUS
};

struct SignInMethodOptionsModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SignInMethodOptionsModel)
    QML_NAMED_ELEMENT(SignInMethodOptionsModel)
    QML_UNCREATABLE("A list of the sign-in model.")
};

struct SignInMethodListModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::SignInMethodListModel)
    QML_NAMED_ELEMENT(SignInMethodListModel)
    QML_UNCREATABLE("A list of the sign-in methods model.")
};

} // namespace kov::qml
