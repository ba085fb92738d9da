#pragma once

#include "fakeapi.h"
#include "networking/api/kovapi.h"
#include "stubfamilies.h"

namespace kov::test {

// The Kov family's fakes, one per interface, each recording its operations in the one call log of the
// fake it is part of. Sign-out logs "installationId", the update "model" (null without a choice;
// "modelMode", and "modelId" for a pinned model), submit "attachments" and "skill".
class FakeAccountAPI : public virtual AccountAPI, public virtual FakeAPIBase
{
public:
    ~FakeAccountAPI() override;

    QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                       CancelToken cancel = {}) override;
    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override;
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) override;
    QCoro::Task<> deleteAccount(CancelToken cancel = {}) override;
};

class FakeKovsAPI : public virtual KovsAPI, public virtual FakeAPIBase
{
public:
    ~FakeKovsAPI() override;

    QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken cancel = {}) override;
    QCoro::Task<Kov> createKov(QString operationId, QString name, QString instructions,
                               CancelToken cancel = {}) override;
    QCoro::Task<Kov> kov(QString id, CancelToken cancel = {}) override;
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               std::optional<KovModelChoice> model, CancelToken cancel = {}) override;
    QCoro::Task<> deleteKov(QString id, bool permanent, CancelToken cancel = {}) override;
    QCoro::Task<Kov> restoreKov(QString id, CancelToken cancel = {}) override;
};

class FakeConversationAPI : public virtual ConversationAPI, public virtual FakeAPIBase
{
public:
    ~FakeConversationAPI() override;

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
    static QJsonObject submitArguments(const QString &conversationId, const QString &operationId,
                                       const QString &content, const std::optional<QString> &retryOfRunId);
};

// The whole service: the Kov family's three fakes in one script and one call log; the other families'
// operations fail unsent (StubFamilies).
class FakeKovAPI : public virtual KovAPI,
                   public virtual StubFamilies,
                   public FakeAccountAPI,
                   public FakeKovsAPI,
                   public FakeConversationAPI
{
public:
    ~FakeKovAPI() override;
};

} // namespace kov::test
