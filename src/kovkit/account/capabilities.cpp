#include "account/capabilities.h"

using namespace Qt::StringLiterals;

namespace kov {

QString AppCapabilities::appleSignInEntitlement()
{
    return u"com.apple.developer.applesignin"_s;
}

QString AppCapabilities::pushEntitlement()
{
    return u"com.apple.developer.aps-environment"_s;
}

AppCapabilities AppCapabilities::resolve(const std::optional<QString> &distribution,
                                         const std::function<bool(const QString &)> &hasEntitlement)
{
    if (distribution && distribution->toLower() == u"direct"_s)
        return none();
    if (!hasEntitlement)
        return all();
    AppCapabilities capabilities;
    capabilities.appleSignIn = hasEntitlement(appleSignInEntitlement());
    capabilities.push = hasEntitlement(pushEntitlement());
    return capabilities;
}

} // namespace kov
