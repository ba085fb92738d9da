#pragma once

#include "core/async.h"
#include "networking/api/approvalsapi.h"
#include "networking/api/connectionsapi.h"
#include "networking/api/delegationapi.h"
#include "networking/api/filesapi.h"
#include "networking/api/groupsapi.h"
#include "networking/api/mcpapi.h"
#include "networking/api/modelsusageapi.h"
#include "networking/api/readapi.h"
#include "networking/api/scheduleapi.h"
#include "networking/api/signinapi.h"
#include "networking/api/skillsmemoryapi.h"
#include "records/account.h"
#include "records/message.h"
#include "records/modelcatalog.h"
#include "records/queue.h"
#include "records/run.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// The whole service: every family, plus the account, the Kovs and the conversations.
class KovAPI : public virtual ApprovalsAPI,
               public virtual ConnectionsAPI,
               public virtual DelegationAPI,
               public virtual FilesAPI,
               public virtual GroupsAPI,
               public virtual McpAPI,
               public virtual ModelsUsageAPI,
               public virtual ReadAPI,
               public virtual ScheduleAPI,
               public virtual SignInAPI,
               public virtual SkillsMemoryAPI
{
public:
    ~KovAPI() override = default;

    // Account and session
    virtual QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                               CancelToken cancel = {}) = 0;
    virtual QCoro::Task<MeResponse> me(CancelToken cancel = {}) = 0;
    // With an installation id, the service also forgets this installation's push device.
    virtual QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteAccount(CancelToken cancel = {}) = 0;

    // Kovs
    virtual QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Kov> createKov(QString operationId, QString name, QString instructions,
                                       CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Kov> kov(QString id, CancelToken cancel = {}) = 0;
    // Only what is given changes; no model leaves the Kov's model choice as it is.
    virtual QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                                       std::optional<KovModelChoice> model, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteKov(QString id, bool permanent, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Kov> restoreKov(QString id, CancelToken cancel = {}) = 0;

    // Conversations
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
