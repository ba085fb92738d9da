#pragma once

// A conversation: its messages, what the user sends and takes back, steering and cancelling a run, a run,
// and the conversation's snapshot.

#include "core/async.h"
#include "records/message.h"
#include "records/queue.h"
#include "records/run.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

class ConversationAPI
{
public:
    virtual ~ConversationAPI() = default;

    virtual QCoro::Task<MessagesPage> messages(QString conversationId, std::optional<qint64> before, qint64 limit,
                                               CancelToken cancel = {}) = 0;
    // No attachments and no skill: a plain message.
    virtual QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                        std::optional<QString> retryOfRunId, QList<QString> attachments,
                                        std::optional<SkillInvocation> skill, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> withdrawSubmission(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Steer> steer(QString runId, QString operationId, QString content, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Run> cancelRun(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Run> run(QString id, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Snapshot> snapshot(QString conversationId, CancelToken cancel = {}) = 0;
};

} // namespace kov
