#pragma once

#include "fakeapi.h"
#include "networking/api/kovapi.h"

namespace kov::test {

// Records KovAPI's own operations; the family operations keep their defaults (they fail unsent). The forms
// of one operation log and answer under its one name: the form with an installation id also logs
// "installationId", the update with a model "model" (null without a choice; "modelMode", and "modelId" for a
// pinned model), the later submit forms "attachments" and then "skill".
class FakeKovAPI : public virtual KovAPI, public FakeAPIBase
{
public:
    ~FakeKovAPI() override;

    QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                       CancelToken cancel = {}) override;
    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override;
    QCoro::Task<> logout(CancelToken cancel = {}) override;
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) override;
    QCoro::Task<> deleteAccount(CancelToken cancel = {}) override;

    QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken cancel = {}) override;
    QCoro::Task<Kov> createKov(QString operationId, QString name, QString instructions,
                               CancelToken cancel = {}) override;
    QCoro::Task<Kov> kov(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               CancelToken cancel = {}) override;
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               std::optional<KovModelChoice> model, CancelToken cancel = {}) override;
    QCoro::Task<> deleteKov(QString id, bool permanent, CancelToken cancel = {}) override;
    QCoro::Task<Kov> restoreKov(QString id, CancelToken cancel = {}) override;

    QCoro::Task<MessagesPage> messages(QString conversationId, std::optional<qint64> before, qint64 limit,
                                       CancelToken cancel = {}) override;
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, CancelToken cancel = {}) override;
    QCoro::Task<> withdrawSubmission(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Steer> steer(QString runId, QString operationId, QString content, CancelToken cancel = {}) override;
    QCoro::Task<Run> cancelRun(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Run> run(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Snapshot> snapshot(QString conversationId, CancelToken cancel = {}) override;
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, QList<QString> attachments,
                                CancelToken cancel = {}) override;
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, QList<QString> attachments,
                                std::optional<SkillInvocation> skill, CancelToken cancel = {}) override;

private:
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
    static QJsonObject submitArguments(const QString &conversationId, const QString &operationId,
                                       const QString &content, const std::optional<QString> &retryOfRunId);
};

} // namespace kov::test
