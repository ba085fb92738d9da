#pragma once

// The account and its session: signing in with a provider's token, who is signed in, signing out and
// deleting the account.

#include "core/async.h"
#include "records/account.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kov {

class AccountAPI
{
public:
    virtual ~AccountAPI() = default;

    virtual QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                               CancelToken cancel = {}) = 0;
    virtual QCoro::Task<MeResponse> me(CancelToken cancel = {}) = 0;
    // With an installation id, the service also forgets this installation's push device.
    virtual QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteAccount(CancelToken cancel = {}) = 0;
};

} // namespace kov
