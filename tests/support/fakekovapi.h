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
                                       CancelToken cancel = {}) override
    {
        return reply<AuthResponse>(QStringLiteral("exchange"),
                                   {{QStringLiteral("provider"), provider},
                                    {QStringLiteral("identityToken"), identityToken},
                                    {QStringLiteral("nonce"), optionalArg(nonce)}},
                                   cancel);
    }
    QCoro::Task<MeResponse> me(CancelToken cancel = {}) override
    {
        return reply<MeResponse>(QStringLiteral("me"), {}, cancel);
    }
    QCoro::Task<> logout(CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("logout"), {}, cancel);
    }
    QCoro::Task<> logout(std::optional<QString> installationId, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("logout"), {{QStringLiteral("installationId"), optionalArg(installationId)}},
                            cancel);
    }
    QCoro::Task<> deleteAccount(CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteAccount"), {}, cancel);
    }

    QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken cancel = {}) override
    {
        return reply<QList<Kov>>(QStringLiteral("listKovs"), {{QStringLiteral("includeArchived"), includeArchived}},
                                 cancel);
    }
    QCoro::Task<Kov> createKov(QString operationId, QString name, QString instructions,
                               CancelToken cancel = {}) override
    {
        return reply<Kov>(QStringLiteral("createKov"),
                          {{QStringLiteral("operationId"), operationId},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("instructions"), instructions}},
                          cancel);
    }
    QCoro::Task<Kov> kov(QString id, CancelToken cancel = {}) override
    {
        return reply<Kov>(QStringLiteral("kov"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               CancelToken cancel = {}) override
    {
        return reply<Kov>(QStringLiteral("updateKov"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("name"), optionalArg(name)},
                           {QStringLiteral("instructions"), optionalArg(instructions)}},
                          cancel);
    }
    QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                               std::optional<KovModelChoice> model, CancelToken cancel = {}) override
    {
        QJsonValue modelArg(QJsonValue::Null);
        if (model) {
            QJsonObject choice{{QStringLiteral("modelMode"), arg(model->modelMode())}};
            if (model->modelId())
                choice.insert(QStringLiteral("modelId"), *model->modelId());
            modelArg = choice;
        }
        return reply<Kov>(QStringLiteral("updateKov"),
                          {{QStringLiteral("id"), id},
                           {QStringLiteral("name"), optionalArg(name)},
                           {QStringLiteral("instructions"), optionalArg(instructions)},
                           {QStringLiteral("model"), modelArg}},
                          cancel);
    }
    QCoro::Task<> deleteKov(QString id, bool permanent, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("deleteKov"),
                            {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}}, cancel);
    }
    QCoro::Task<Kov> restoreKov(QString id, CancelToken cancel = {}) override
    {
        return reply<Kov>(QStringLiteral("restoreKov"), {{QStringLiteral("id"), id}}, cancel);
    }

    QCoro::Task<MessagesPage> messages(QString conversationId, std::optional<qint64> before, qint64 limit,
                                       CancelToken cancel = {}) override
    {
        return reply<MessagesPage>(QStringLiteral("messages"),
                                   {{QStringLiteral("conversationId"), conversationId},
                                    {QStringLiteral("before"), optionalArg(before)},
                                    {QStringLiteral("limit"), limit}},
                                   cancel);
    }
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, CancelToken cancel = {}) override
    {
        return reply<Receipt>(QStringLiteral("submit"),
                              submitArguments(conversationId, operationId, content, retryOfRunId), cancel);
    }
    QCoro::Task<> withdrawSubmission(QString id, CancelToken cancel = {}) override
    {
        return replyNothing(QStringLiteral("withdrawSubmission"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Steer> steer(QString runId, QString operationId, QString content, CancelToken cancel = {}) override
    {
        return reply<Steer>(QStringLiteral("steer"),
                            {{QStringLiteral("runId"), runId},
                             {QStringLiteral("operationId"), operationId},
                             {QStringLiteral("content"), content}},
                            cancel);
    }
    QCoro::Task<Run> cancelRun(QString id, CancelToken cancel = {}) override
    {
        return reply<Run>(QStringLiteral("cancelRun"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Run> run(QString id, CancelToken cancel = {}) override
    {
        return reply<Run>(QStringLiteral("run"), {{QStringLiteral("id"), id}}, cancel);
    }
    QCoro::Task<Snapshot> snapshot(QString conversationId, CancelToken cancel = {}) override
    {
        return reply<Snapshot>(QStringLiteral("snapshot"), {{QStringLiteral("conversationId"), conversationId}},
                               cancel);
    }
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, QList<QString> attachments,
                                CancelToken cancel = {}) override
    {
        QJsonObject arguments = submitArguments(conversationId, operationId, content, retryOfRunId);
        arguments.insert(QStringLiteral("attachments"), arg(attachments));
        return reply<Receipt>(QStringLiteral("submit"), std::move(arguments), cancel);
    }
    QCoro::Task<Receipt> submit(QString conversationId, QString operationId, QString content,
                                std::optional<QString> retryOfRunId, QList<QString> attachments,
                                std::optional<SkillInvocation> skill, CancelToken cancel = {}) override
    {
        QJsonObject arguments = submitArguments(conversationId, operationId, content, retryOfRunId);
        arguments.insert(QStringLiteral("attachments"), arg(attachments));
        arguments.insert(QStringLiteral("skill"), optionalArg(skill));
        return reply<Receipt>(QStringLiteral("submit"), std::move(arguments), cancel);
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
