#pragma once

// What every model of one signed-in account shares: the watch that sees a session-ending answer, the
// account's cache, the clock, operation ids, sleep and randomness, the account's workspace events and the
// few questions a model asks about the rest of the workspace. A model's own services hold only the narrow
// service interface it calls; the rest comes from here.

#include "account/sessionwatch.h"
#include "core/async.h"
#include "core/clock.h"
#include "networking/operationid.h"
#include "records/account.h"
#include "storage/accountcache.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class WorkspaceEvents;

// Questions about the workspace that a model asks when it needs the answer; each answers the empty value
// when not set (nothing viewed, no name, no Kovs).
struct WorkspaceQueries
{
    // Whether the user looks at that conversation now.
    std::function<bool(const QString &conversationId)> isViewing;
    // The name of the Kov in the account's list.
    std::function<std::optional<QString>(const QString &kovId)> kovName;
    // The account's Kovs, in the list's order.
    std::function<QList<Kov>()> kovs;

    bool viewing(const QString &conversationId) const { return isViewing && isViewing(conversationId); }
    std::optional<QString> nameOfKov(const QString &kovId) const { return kovName ? kovName(kovId) : std::nullopt; }
};

struct AccountContext
{
    // Never null in a model: a model given none makes its own, which ends nothing.
    std::shared_ptr<SessionWatch> session;
    std::optional<AccountCache> cache; // none: nothing is read or written
    Now now = systemNow;
    MakeOperationId makeOperationId = &OperationID::make;
    Sleep sleep = realSleep();
    Random random = systemRandom;
    // The account's live workspace events; null where nothing listens (tests, screens made signed out).
    WorkspaceEvents *events = nullptr;
    WorkspaceQueries queries;

    // A context whose session-ending answers go to `session` and that otherwise runs on the defaults.
    static AccountContext watchedBy(std::shared_ptr<SessionWatch> session)
    {
        AccountContext context;
        context.session = std::move(session);
        return context;
    }

    // A context that reads and writes `cache` and otherwise runs on the defaults.
    static AccountContext over(std::optional<AccountCache> cache)
    {
        AccountContext context;
        context.cache = std::move(cache);
        return context;
    }

    // The context as a model keeps it: with a watch of its own when none was given.
    AccountContext withWatch() &&
    {
        if (!session)
            session = std::make_shared<SessionWatch>();
        return std::move(*this);
    }
};

} // namespace kov
