#pragma once

#include "fakeapi.h"
#include "networking/api/kovapi.h"

#include <QJsonArray>

namespace kov::test {

// Records KovAPI's own operations; the family operations keep their defaults (they fail unsent). The forms
// of one operation log and answer under its one name: the form with an installation id also logs
// "installationId", the update with a model "model" (null without a choice; "modelMode", and "modelId" for a
// pinned model), the later submit forms "attachments" and then "skill".
class FakeKovAPI : public virtual KovAPI, public FakeAPIBase
{
public:
    QCoro::Task<AuthResponse> exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                       CancelToken = {}) override
    {
        return reply<AuthResponse>(QStringLiteral("exchange"), {{QStringLiteral("provider"), provider},
                                                                {QStringLiteral("identityToken"), identityToken},
                                                                {QStringLiteral("nonce"), optionalArg(nonce)}});
    }
    QCoro::Task<MeResponse> me(CancelToken = {}) override { return reply<MeResponse>(QStringLiteral("me"), {}); }
    QCoro::Task<> logout(CancelToken = {}) override { return replyNothing(QStringLiteral("logout"), {}); }
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("logout"),
                            {{QStringLiteral("installationId"), optionalArg(installationId)}});
    }
    QCoro::Task<> deleteAccount(CancelToken = {}) override { return replyNothing(QStringLiteral("deleteAccount"), {}); }

    QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken = {}) override
    {
        return reply<QList<Kov>>(QStringLiteral("listKovs"), {{QStringLiteral("includeArchived"), includeArchived}});
    }
    QCoro::Task<Kov> createKov(QString operationId, QString name, QString instructions, CancelToken = {}) override
    {
        return reply<Kov>(QStringLiteral("createKov"), {{QStringLiteral("operationId"), operationId},
                                                        {QStringLiteral("name"), name},
                                                        {QStringLiteral("instructions"), instructions}});
    }
    QCoro::Task<Kov> kov(QString id, CancelToken = {}) override
    {
        return reply<Kov>(QStringLiteral("kov"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               CancelToken = {}) override
    {
        return reply<Kov>(QStringLiteral("updateKov"), {{QStringLiteral("id"), id},
                                                        {QStringLiteral("name"), optionalArg(name)},
                                                        {QStringLiteral("instructions"), optionalArg(instructions)}});
    }
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               std::optional<KovModelChoice> model, CancelToken = {}) override
    {
        QJsonValue modelArg(QJsonValue::Null);
        if (model) {
            QJsonObject choice{{QStringLiteral("modelMode"), arg(model->modelMode())}};
            if (model->modelId())
                choice.insert(QStringLiteral("modelId"), *model->modelId());
            modelArg = choice;
        }
        return reply<Kov>(QStringLiteral("updateKov"), {{QStringLiteral("id"), id},
                                                        {QStringLiteral("name"), optionalArg(name)},
                                                        {QStringLiteral("instructions"), optionalArg(instructions)},
                                                        {QStringLiteral("model"), modelArg}});
    }
    QCoro::Task<> deleteKov(QString id, bool permanent, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("deleteKov"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}});
    }
    QCoro::Task<Kov> restoreKov(QString id, CancelToken = {}) override
    {
        return reply<Kov>(QStringLiteral("restoreKov"), {{QStringLiteral("id"), id}});
    }

    QCoro::Task<MessagesPage> messages(QString conversationId, std::optional<qint64> before, qint64 limit,
                                       CancelToken = {}) override
    {
        return reply<MessagesPage>(QStringLiteral("messages"), {{QStringLiteral("conversationId"), conversationId},
                                                                {QStringLiteral("before"), optionalArg(before)},
                                                                {QStringLiteral("limit"), limit}});
    }
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, CancelToken = {}) override
    {
        return reply<Receipt>(QStringLiteral("submit"),
                              submitArguments(conversationId, operationId, content, retryOfRunId));
    }
    QCoro::Task<> withdrawSubmission(QString id, CancelToken = {}) override
    {
        return replyNothing(QStringLiteral("withdrawSubmission"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Steer> steer(QString runId, QString operationId, QString content, CancelToken = {}) override
    {
        return reply<Steer>(QStringLiteral("steer"), {{QStringLiteral("runId"), runId},
                                                      {QStringLiteral("operationId"), operationId},
                                                      {QStringLiteral("content"), content}});
    }
    QCoro::Task<Run> cancelRun(QString id, CancelToken = {}) override
    {
        return reply<Run>(QStringLiteral("cancelRun"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Run> run(QString id, CancelToken = {}) override
    {
        return reply<Run>(QStringLiteral("run"), {{QStringLiteral("id"), id}});
    }
    QCoro::Task<Snapshot> snapshot(QString conversationId, CancelToken = {}) override
    {
        return reply<Snapshot>(QStringLiteral("snapshot"), {{QStringLiteral("conversationId"), conversationId}});
    }
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, QList<QString> attachments,
                                CancelToken = {}) override
    {
        QJsonObject arguments = submitArguments(conversationId, operationId, content, retryOfRunId);
        arguments.insert(QStringLiteral("attachments"), arg(attachments));
        return reply<Receipt>(QStringLiteral("submit"), std::move(arguments));
    }
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, QList<QString> attachments,
                                std::optional<SkillInvocation> skill, CancelToken = {}) override
    {
        QJsonObject arguments = submitArguments(conversationId, operationId, content, retryOfRunId);
        arguments.insert(QStringLiteral("attachments"), arg(attachments));
        arguments.insert(QStringLiteral("skill"), optionalArg(skill));
        return reply<Receipt>(QStringLiteral("submit"), std::move(arguments));
    }

private:
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }
    static QJsonObject submitArguments(const QString &conversationId, const QString &operationId,
                                       const QString &content, const std::optional<QString> &retryOfRunId)
    {
        return {{QStringLiteral("conversationId"), conversationId},
                {QStringLiteral("operationId"), operationId},
                {QStringLiteral("content"), content},
                {QStringLiteral("retryOfRunId"), optionalArg(retryOfRunId)}};
    }
};

} // namespace kov::test
