#pragma once

// The one store of the account's approvals (writes a Kov proposes that wait for the user) and of the actions
// that carry approved ones out. It takes in the pending list, the approvals a conversation's tool calls name,
// and single approvals fetched again, and follows an approved write's action by polling until it ends.

#include "account/sessionwatch.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "networking/operationid.h"
#include "records/action.h"
#include "records/approval.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ApprovalsAPI;

class ApprovalsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)

public:
    struct Services
    {
        std::shared_ptr<ApprovalsAPI> api; // required
        MakeOperationId makeOperationId = &OperationID::make;
        Now now = systemNow;
        Sleep sleep = realSleep();
        // Whether an approved write's action is followed by polling; scenes that must not poll pass false.
        bool pollsActions = true;
        // The account session's watch; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    // An approved write's action is fetched this long after tracking starts and after each poll, at most
    // maxPolls times.
    static constexpr std::chrono::milliseconds pollInterval{2000};
    static constexpr int maxPolls = 20;

    explicit ApprovalsModel(Services services, QObject *parent = nullptr);
    ~ApprovalsModel() override;

    // Called once for each approval of an MCP tool ("server__tool") that the store had not held before.
    std::function<void(const Approval &)> onMcpApproval;

    // Pending approvals whose expiry is still ahead, soonest expiry first (equal expiries by id).
    QList<Approval> pending() const;
    int pendingCount() const;
    // A load of the pending list has ended at least once, whatever its outcome.
    bool hasLoaded() const { return m_hasLoaded; }
    // Why the last load failed; empty after a successful one.
    QString loadError() const { return m_loadError; }

    // Fetches the pending list and takes each approval in (an older copy never replaces a newer one); then
    // fetches again every held pending approval the list no longer names, one after another.
    QCoro::Task<> load();
    // Fetches one approval and stores the service's copy as it is, then its action when it has one to
    // follow. Nothing after a failure.
    QCoro::Task<std::optional<Approval>> refresh(QString id);
    // Brings the approvals a conversation's tool calls name up to date, one request at a time, ids
    // de-duplicated and in ascending order: an unknown one is fetched (once, however many calls ask for it
    // meanwhile), a held pending one again when `refreshPending`, and an approved one without its action
    // gets its action.
    QCoro::Task<> ensure(QStringList approvalIds, bool refreshPending);

    // Ends the polling of every action, now.
    void stopTracking();
    // Cancels every task of the model, polling included.
    void stop();

Q_SIGNALS:
    // The held approvals changed in a way that may change pending(). An expiry that passes is no change:
    // readers ask again when they redraw.
    void pendingChanged();
    void hasLoadedChanged();
    void loadErrorChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<std::optional<Approval>> doRefresh(QString id, CancelToken cancel);
    QCoro::Task<> doEnsure(QStringList ids, bool refreshPending, CancelToken cancel);
    QCoro::Task<> refreshAction(Approval approval, CancelToken cancel);
    QCoro::Task<> poll(QString actionId, CancelToken cancel);

    // A copy from the pending list: kept only when it is not older than the held one.
    void take(const Approval &approval);
    void store(const QString &id, const Approval &approval);
    // A polled copy: kept unless the held one is later, or as late and further along.
    void takeAction(const Action &action);
    void track(const QString &actionId);

    void setHasLoaded(bool value);
    void setLoadError(const QString &text);

    Services m_services;
    QHash<QString, Approval> m_approvals;
    QHash<QString, Action> m_actions;
    QSet<QString> m_fetching; // ids ensure() is fetching for the first time
    QSet<QString> m_tracked;  // action ids being polled
    bool m_hasLoaded = false;
    QString m_loadError;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_trackers;
    TaskScope m_tasks;
};

} // namespace kov
