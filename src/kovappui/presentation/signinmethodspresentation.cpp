#include "signinmethodspresentation.h"

#include "account/signinmethodsmodel.h"
#include "records/signin.h"

#include <algorithm>

namespace kov {

SignInMethodsPresentation::SignInMethodsPresentation(QObject *parent)
    : QObject(parent)
{}

namespace {

bool lists(const QVariantList &canAdd, SignInProvider provider)
{
    const QString wire(wireText(provider));
    return std::any_of(canAdd.cbegin(), canAdd.cend(),
                       [&wire](const QVariant &entry) { return entry.value<AddableSignInMethod>().provider == wire; });
}

} // namespace

QString SignInMethodsPresentation::addGoogleTitle()
{
    return SignInMethodsTexts::addTitle(SignInProvider::google);
}

QString SignInMethodsPresentation::addEmailTitle()
{
    return SignInMethodsTexts::addTitle(SignInProvider::email);
}

bool SignInMethodsPresentation::showsAddSection(const QVariantList &canAdd)
{
    return showsGoogleButton(canAdd) || lists(canAdd, SignInProvider::email);
}

bool SignInMethodsPresentation::showsGoogleButton(const QVariantList &canAdd)
{
    return lists(canAdd, SignInProvider::google);
}

bool SignInMethodsPresentation::showsEmailButton(const QVariantList &canAdd, bool isAddingEmail)
{
    return lists(canAdd, SignInProvider::email) && !isAddingEmail;
}

bool SignInMethodsPresentation::showsEmailStep(const QVariantList &canAdd, bool isAddingEmail)
{
    return lists(canAdd, SignInProvider::email) && isAddingEmail;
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
