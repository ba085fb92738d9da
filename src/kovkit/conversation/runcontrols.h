#pragma once

// What the user does to the working run and the queue behind it: withdraws a queued message, steers the run
// with the composer's text, stops it. It keeps the queue and the steers as the service last showed them, and
// the steer not yet confirmed, which goes again under its operation id when the connection is back.

#include "account/accountcontext.h"
#include "conversation/composerdraft.h"
#include "conversation/conversationhost.h"
#include "conversation/transcriptstore.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "records/queue.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class ConversationAPI;
class SessionWatch;

class RunControls : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::shared_ptr<ConversationAPI> api;
    };

    // The text of a steer not yet confirmed, under its operation id.
    struct PendingSteer
    {
        QString id;
        QString runId;
        QString content;
        friend bool operator==(const PendingSteer &, const PendingSteer &) = default;
    };

    // How many steers are kept.
    static constexpr qsizetype steerLimit = 20;

    RunControls(AccountContext context, Services services, ConversationHost &conversation, TranscriptStore &store,
                ComposerDraft &draft, QObject *parent = nullptr);

    const QList<Submission> &queue() const { return m_queue; }
    const QList<Steer> &steers() const { return m_steers; }
    bool isSteering() const { return m_isSteering; }
    const std::optional<PendingSteer> &pendingSteer() const { return m_pendingSteer; }
    bool isQueueFull() const;
    static QString queueFullText();
    bool isQueued(const QString &submissionId) const;
    bool canSteer() const;
    bool isStopping() const;
    // The steers of the working run.
    QList<Steer> activeSteers() const;

    // Withdrawing a message this app sent gives its text back to the composer.
    void own(const QString &submissionId) { m_ownedSubmissionIds.insert(submissionId); }
    void withdraw(Submission submission);
    QCoro::Task<> awaitWithdraw(Submission submission);
    void steer();
    QCoro::Task<> awaitSteer();
    // The steer not yet confirmed goes again, when the composer still holds it and the run still works.
    QCoro::Task<> awaitSteerAgain();
    // Asks the service to stop the working run.
    QCoro::Task<> awaitStopRun();

    // What the service says: a snapshot lists the queue and the pending steers anew.
    void takeSnapshot(const Snapshot &snapshot);
    // A run started or ended: what was queued for it leaves the queue.
    void runTaken(const Run &run);
    void takeQueued(const Submission &submission);
    void takeWithdrawn(const Submission &submission);
    void takeSteer(const Steer &steer);

Q_SIGNALS:
    void queueChanged();
    void steersChanged();
    void isSteeringChanged();

private:
    void setQueue(QList<Submission> queue);
    void setSteers(QList<Steer> steers);
    void setIsSteering(bool steering);
    void sortQueue();
    QCoro::Task<> doWithdraw(Submission submission, CancelToken cancel);
    QCoro::Task<> doSteer(CancelToken cancel);
    QCoro::Task<> doStopRun(QString runId, CancelToken cancel);

    AccountContext m_context; // the watch and operation ids
    Services m_services;
    ConversationHost &m_conversation;
    TranscriptStore &m_store;
    ComposerDraft &m_draft;
    TaskScope m_tasks;

    QList<Submission> m_queue;
    QList<Steer> m_steers;
    bool m_isSteering = false;
    std::optional<PendingSteer> m_pendingSteer;
    QSet<QString> m_ownedSubmissionIds;
};

} // namespace kov
