#pragma once

#include "networking/api/kovapi.h"
#include "networking/requestpipeline.h"

namespace kov {

// The service's account, Kov and conversation endpoints, through the one pipeline. The family operations
// of KovAPI come from the family endpoints beside this class.
class KovEndpoints : public virtual KovAPI
{
public:
    explicit KovEndpoints(const RequestPipeline &pipeline)
        : m_pipeline(&pipeline)
    {}

    QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                       CancelToken cancel = {}) override;
    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override;
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) override;
    QCoro::Task<> deleteAccount(CancelToken cancel = {}) override;

    QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken cancel = {}) override;
    QCoro::Task<Kov> createKov(QString operationId, QString name, QString instructions,
                               CancelToken cancel = {}) override;
    QCoro::Task<Kov> kov(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               std::optional<KovModelChoice> model, CancelToken cancel = {}) override;
    QCoro::Task<> deleteKov(QString id, bool permanent, CancelToken cancel = {}) override;
    QCoro::Task<Kov> restoreKov(QString id, CancelToken cancel = {}) override;

    QCoro::Task<MessagesPage> messages(QString conversationId, std::optional<qint64> before, qint64 limit,
                                       CancelToken cancel = {}) override;
    QCoro::Task<> withdrawSubmission(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Steer> steer(QString runId, QString operationId, QString content, CancelToken cancel = {}) override;
    QCoro::Task<Run> cancelRun(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Run> run(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Snapshot> snapshot(QString conversationId, CancelToken cancel = {}) override;
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, QList<QString> attachments,
                                std::optional<SkillInvocation> skill, CancelToken cancel = {}) override;

private:
    const RequestPipeline *m_pipeline;
};

} // namespace kov
