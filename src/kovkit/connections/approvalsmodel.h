#pragma once

// The one store of the account's approvals (writes a Kov proposes that wait for the user) and of the actions
// that carry approved ones out. It takes in the pending list, live events, the approvals a conversation's
// tool calls name and single approvals fetched again; it sends the user's decisions, draft edits and
// settlements of uncertain outcomes; and it follows an approved write's action by polling until it ends.
// Cards read everything from here, so every card of one approval shows the same state.

#include "account/accountcontext.h"
#include "connections/approvalorigin.h"
#include "connections/approvalphase.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/action.h"
#include "records/approval.h"
#include "records/toolcall.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace kov {

class ApprovalsAPI;

// A pending approval shown above a Kov's conversation, and where it came from.
struct PinnedApproval
{
    Approval approval;
    ApprovalOrigin origin;
};

class ApprovalsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ApprovalsAPI> api; // required
        // Whether an approved write's action is followed by polling; scenes that must not poll pass false.
        bool pollsActions = true;
    };

    // An approved write's action is fetched this long after tracking starts and after each poll, at most
    // maxPolls times.
    static constexpr std::chrono::milliseconds pollInterval{2000};
    static constexpr int maxPolls = 20;
    // Approvals raised where no conversation is open (a routine, a helper Kov) arrive by no live event: while
    // the account is signed in, the pending list is asked again this often.
    static constexpr std::chrono::seconds reloadInterval{30};
    static constexpr int titleMax = 256;
    static constexpr int bodyMax = 65536;

    ApprovalsModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~ApprovalsModel() override;

    // Queries; the held copies, never the service's.
    std::optional<Approval> approval(const QString &id) const;
    std::optional<Action> actionFor(const Approval &approval) const;
    // Every held action, by id.
    const QHash<QString, Action> &actions() const { return m_actions; }
    // Latest expiry first.
    QList<Approval> approvals(const QString &runId) const;
    // Pending approvals whose expiry is still ahead, soonest expiry first (equal expiries by id).
    QList<Approval> pending() const;
    int pendingCount() const;
    static bool isGroupConversation(const QString &conversationId);
    // Those the Kov owns (the sender of a delegated task owns its helper's), outside group conversations.
    QList<Approval> pendingForKov(const QString &kovId) const;
    QList<Approval> pendingForConversation(const QString &conversationId) const;
    Q_INVOKABLE int pendingCountForKov(const QString &kovId) const;
    static ApprovalOrigin origin(const Approval &approval, const QString &kovConversationId);
    // The Kov's pending approvals that did not come from its own chat.
    QList<PinnedApproval> pinned(const QString &kovId, const QString &conversationId) const;
    // At most 20 that no longer wait, latest decided (or expired) first.
    QList<Approval> recent() const;
    ApprovalPhase phase(const Approval &approval) const;
    bool canDecide(const Approval &approval) const;
    bool isBusy(const QString &approvalId) const { return m_inFlight.contains(approvalId); }
    bool isReconciling(const QString &actionId) const { return m_reconciling.contains(actionId); }
    std::optional<QString> notice(const QString &approvalId) const;
    std::optional<QString> error(const QString &approvalId) const;
    std::optional<QString> actionError(const QString &actionId) const;
    // Removes the card's notice and error (not the action's error).
    void clearNotice(const QString &approvalId);
    // Removes the error of an action's review: what it was about (the typed link) changed.
    void clearActionError(const QString &actionId);

    // The store's clock: every expiry is measured against it.
    QDateTime now() const { return m_context.now(); }

    bool isLoading() const { return m_isLoading; }
    // A load of the pending list has ended at least once, whatever its outcome.
    bool hasLoaded() const { return m_hasLoaded; }
    // Why the last load failed; empty after a successful one.
    QString loadError() const { return m_loadError; }

    // Fetches the pending list and takes each approval in (an older copy never replaces a newer one); then
    // fetches again every held pending approval the list no longer names, one after another.
    QCoro::Task<> awaitLoad();
    // Loads the pending list again every reloadInterval until stop(); a later call starts the wait anew.
    void startReloading();
    // A copy pushed by the service (`external`) or answered to this user's own request.
    void apply(const Approval &approval, bool external);
    void apply(const Action &action);
    // What the replies' tool calls say of the writes that ended (succeeded, failed or declined), by action id.
    // Until an action is fetched its approval's phase takes the call's word: a write that had ended shows so
    // at once when the app starts again, not as started until its action is read.
    void noteEndedCalls(const QList<ToolCallSummary> &calls);
    // Fetches one approval and stores it unless the held copy is newer, then its action. Nothing after a
    // failure; an approval the service no longer knows stops waiting.
    QCoro::Task<std::optional<Approval>> awaitRefresh(QString id);
    // Brings the approvals a conversation's tool calls name up to date, one request at a time, ids
    // de-duplicated and in ascending order.
    QCoro::Task<> awaitEnsure(QStringList approvalIds, bool refreshPending);

    // The user's decision, sent once however often it is pressed; a retry after a failure that changed
    // nothing carries the same operation id.
    void decide(QString approvalId, ApprovalDecision decision);
    QCoro::Task<> awaitDecide(QString approvalId, ApprovalDecision decision);
    // The problem with an edited issue, or nothing.
    static std::optional<QString> validateIssue(const QString &title, const QString &body);
    // True when saved, or when nothing needed saving.
    QCoro::Task<bool> awaitSaveEdit(QString approvalId, QString title, QString body);
    QCoro::Task<bool> awaitSaveEdit(QString approvalId, QHash<QString, QString> stringInputs);
    // What the notice says after a conflict: the held copy and the one the service has now.
    static QString changeDescription(const Approval &held, const Approval &latest);
    // The notice of a held approval that reached `status` elsewhere at the same version; nothing for pending.
    static std::optional<QString> changedElsewhere(ApprovalStatus status);
    // Settles an uncertain action: no resolution asks the service to check again.
    void reconcile(QString actionId, std::optional<ReconcileResolution> resolution, std::optional<QString> url,
                   bool needsURL);
    QCoro::Task<bool> awaitReconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                     std::optional<QString> url, bool needsURL);
    void reconcileMcp(QString actionId, bool tookEffect);
    QCoro::Task<bool> awaitReconcileMcp(QString actionId, bool tookEffect);

    // Ends the polling of every action, now.
    void stopTracking();
    // Cancels every task of the model, polling included.
    void stop();

Q_SIGNALS:
    // The held approvals changed in a way that may change pending(). An expiry that passes is no change:
    // readers ask again when they redraw.
    void pendingChanged();
    // Anything a card shows changed: an approval, an action, a notice, an error, a request under way.
    void changed();
    // An approval of an MCP tool ("server__tool") that the store had not held before.
    void mcpApprovalSeen(const kov::Approval &approval);
    void isLoadingChanged();
    void hasLoadedChanged();
    void loadErrorChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> reload(CancelToken cancel);
    QCoro::Task<std::optional<Approval>> doRefresh(QString id, CancelToken cancel);
    QCoro::Task<> doEnsure(QStringList ids, bool refreshPending, CancelToken cancel);
    QCoro::Task<> refreshAction(Approval approval, CancelToken cancel);
    QCoro::Task<> poll(QString actionId, CancelToken cancel);
    QCoro::Task<> doDecide(QString id, ApprovalDecision decision, CancelToken cancel);
    QCoro::Task<> resolveConflict(Approval held, CancelToken cancel);
    QCoro::Task<bool> submitDraft(Approval held, QMap<QString, JSONValue> inputs, CancelToken cancel);
    QCoro::Task<bool> doReconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                  std::optional<QString> url, bool needsURL, CancelToken cancel);

    // Stores `approval` under its id and tells whoever shows it.
    void store(const Approval &approval);
    void clearDecisionOperations(const QString &id, const Approval &stored);
    void track(const QString &actionId);
    // A failed fetch of one approval as its card's text.
    void handle(const Failure &failure, const QString &approvalId);
    bool waits(const Approval &approval, const QDateTime &now) const;

    void setEntry(QHash<QString, QString> &map, const QString &key, const QString &text);
    void setIsLoading(bool value);
    void setHasLoaded(bool value);
    void setLoadError(const QString &text);

    AccountContext m_context;
    Services m_services;
    QHash<QString, Approval> m_approvals;
    QHash<QString, Action> m_actions;
    QSet<QString> m_inFlight;    // approval ids with a decision or draft edit under way
    QSet<QString> m_reconciling; // action ids with a settlement under way
    QHash<QString, QString> m_notices;
    QHash<QString, QString> m_errors;
    QHash<QString, QString> m_actionErrors;
    QHash<QString, QString> m_decisionOperations; // "id|version|decision" -> operation id
    QSet<QString> m_gone;                         // held approvals the service no longer knows
    QSet<QString> m_fetching;                     // ids ensure() is fetching for the first time
    QHash<QString, ToolCallStatus> m_endedCalls;  // action id -> how a reply's call says the write ended
    QHash<QString, quint64> m_tracked;            // action ids being polled, each with its poller's number
    quint64 m_trackerCount = 0;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    QString m_loadError;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_trackers;
    TaskScope m_tasks;
    TaskScope::Slot m_reloading{m_tasks};
};

} // namespace kov

Q_DECLARE_METATYPE(kov::PinnedApproval)
