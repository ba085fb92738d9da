#pragma once

#include "account/pkce.h"
#include "core/async.h"
#include "networking/api/signinapi.h"
#include "records/signin.h"
#include "storage/pendingemailflowstore.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace kov {

// Starts an e-mail sign-in or link flow on the service and returns it as a pending flow. Only the verifier's
// challenge leaves the device; the verifier goes with the flow to the caller, who keeps it until the flow
// is completed. Stores nothing.
struct EmailFlowStarter
{
    std::shared_ptr<SignInAPI> api;
    // Safe to call from any thread.
    std::function<QString()> makeVerifier = &PKCE::makeVerifier;

    // Trims white space from both ends of the address and lower-cases it; no further checks (the callers
    // validate first). Any error of the service call is passed on as it is, and nothing is left behind.
    QCoro::Task<PendingEmailFlow> start(QString email, EmailFlowPurpose purpose, CancelToken cancel = {}) const;
};

} // namespace kov
