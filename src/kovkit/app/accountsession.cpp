#include "app/accountsession.h"

#include "networking/api/kovapi.h"

namespace kov {

AccountSession::AccountSession(Account account, Services services, std::function<void()> onSessionEnded,
                               QObject *parent)
    : QObject(parent)
    , m_account(std::move(account))
    , m_watch(std::make_shared<SessionWatch>(std::move(onSessionEnded)))
{
    SignInMethodsModel::Services methods;
    methods.api = services.api;
    // The whole service stays here: the model gets the sign-in family and the one account call it makes.
    methods.me = [api = services.api](CancelToken cancel) { return api->me(std::move(cancel)); };
    methods.authenticator = services.authenticator;
    methods.transport = services.transport;
    methods.now = services.now;
    methods.session = m_watch;
    m_signInMethods = new SignInMethodsModel(std::move(methods), {}, std::nullopt, services.capabilities, this);
}

AccountSession::~AccountSession()
{
    end();
}

void AccountSession::end()
{
    m_watch->end();
    m_signInMethods->stop();
}

} // namespace kov
