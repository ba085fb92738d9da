#include "signinmethodspresentation.h"

#include "account/signinmethodsmodel.h"
#include "records/signin.h"

namespace kov {

SignInMethodsPresentation::SignInMethodsPresentation(QObject *parent)
    : QObject(parent)
{}

QString SignInMethodsPresentation::addGoogleTitle()
{
    return SignInMethodsTexts::addTitle(SignInProvider::google);
}

QString SignInMethodsPresentation::addEmailTitle()
{
    return SignInMethodsTexts::addTitle(SignInProvider::email);
}

bool SignInMethodsPresentation::showsAddSection(bool canAddGoogle, bool canAddEmail)
{
    return canAddGoogle || canAddEmail;
}

bool SignInMethodsPresentation::showsEmailButton(bool canAddEmail, bool isAddingEmail)
{
    return canAddEmail && !isAddingEmail;
}

bool SignInMethodsPresentation::showsEmailStep(bool canAddEmail, bool isAddingEmail)
{
    return canAddEmail && isAddingEmail;
}

SignInMethodsPresentation::MessagePlace SignInMethodsPresentation::messagePlace(const QString &message, bool fromAdding,
                                                                                bool showsEmailStep)
{
    if (message.isEmpty())
        return MessagePlace::None;
    if (!fromAdding)
        return MessagePlace::List;
    return showsEmailStep ? MessagePlace::EmailStep : MessagePlace::AddForm;
}

bool SignInMethodsPresentation::hasSeparator(int index)
{
    return index > 0;
}

bool SignInMethodsPresentation::canSubmitCode(const QString &code, bool busy)
{
    return !busy && SignInMethodsModel::isCompleteCode(code);
}

} // namespace kov

#include "moc_signinmethodspresentation.cpp"
