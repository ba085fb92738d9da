#include "signinpresentation.h"
#include "account/signintexts.h"

#include "account/signinmodel.h"
#include "app/appconfiguration.h"
#include "records/signin.h"

using namespace Qt::StringLiterals;

namespace kov {

SignInPresentation::SignInPresentation(QObject *parent)
    : QObject(parent)
{}

QString SignInPresentation::headerSymbol(bool hasPending)
{
    return hasPending ? u"envelope"_s : u"bubble.left.and.bubble.right"_s;
}

bool SignInPresentation::showsTitle(bool hasPending)
{
    return !hasPending;
}

QString SignInPresentation::configFailedHelp(const QString &address)
{
    if (address.isEmpty())
        return {};
    return tr("Kovs tried %1. To use another service, set the %2 environment variable or %3 in the %4 file, "
              "then start Kovs again.")
        .arg(address, AppConfiguration::baseURLVariable(), AppConfiguration::baseURLKey(),
             AppConfiguration::fileName());
}

bool SignInPresentation::showsConfigLoading(bool isLoadingConfig, bool hasConfig)
{
    return isLoadingConfig && !hasConfig;
}

bool SignInPresentation::showsSigningIn(bool isBusy, bool isWaitingForBrowser)
{
    return isBusy && !isWaitingForBrowser;
}

bool SignInPresentation::showsHintRow(bool hasPending, const QString &hintLine)
{
    return !hasPending && !hintLine.isEmpty();
}

bool SignInPresentation::hasControl(const QString &provider)
{
    const auto kind = enumFromWireText<SignInProvider>(provider);
    return kind && *kind != SignInProvider::apple;
}

QString SignInPresentation::buttonTitle(const QString &provider)
{
    const auto kind = enumFromWireText<SignInProvider>(provider);
    return kind ? kov::buttonTitle(*kind) : QString();
}

SignInPresentation::Message SignInPresentation::message(const QString &error, const QString &info)
{
    if (!error.isEmpty())
        return Message::error;
    if (!info.isEmpty())
        return Message::info;
    return Message::none;
}

bool SignInPresentation::messageIsError(const QString &error, const QString &info)
{
    return message(error, info) == Message::error;
}

QString SignInPresentation::messageText(const QString &error, const QString &info)
{
    switch (message(error, info)) {
    case Message::error: return error;
    case Message::info: return info;
    case Message::none: break;
    }
    return {};
}

QString SignInPresentation::messageAccessibleName(const QString &error, const QString &info)
{
    if (message(error, info) == Message::error)
        return tr("Error: %1").arg(error);
    return messageText(error, info);
}

bool SignInPresentation::canSubmitCode(const QString &code, bool busy)
{
    return !busy && SignInModel::isCompleteCode(code);
}

} // namespace kov

#include "moc_signinpresentation.cpp"
