#include "fakekovapi.h"

namespace kov::test {

FakeAccountAPI::~FakeAccountAPI() = default;
FakeKovsAPI::~FakeKovsAPI() = default;
FakeConversationAPI::~FakeConversationAPI() = default;
FakeKovAPI::~FakeKovAPI() = default;

QCoro::Task<AuthResponse> FakeAccountAPI::exchange(QString provider, QString identityToken,
                                                   std::optional<QString> nonce, CancelToken cancel)
{
    return reply<AuthResponse>(QStringLiteral("exchange"),
                               {{QStringLiteral("provider"), provider},
                                {QStringLiteral("identityToken"), identityToken},
                                {QStringLiteral("nonce"), optionalArg(nonce)}},
                               cancel);
}

QCoro::Task<MeResponse> FakeAccountAPI::me(CancelToken cancel)
{
    return reply<MeResponse>(QStringLiteral("me"), {}, cancel);
}

QCoro::Task<> FakeAccountAPI::logout(std::optional<QString> installationId, CancelToken cancel)
{
    return replyNothing(QStringLiteral("logout"), {{QStringLiteral("installationId"), optionalArg(installationId)}},
                        cancel);
}

QCoro::Task<> FakeAccountAPI::deleteAccount(CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteAccount"), {}, cancel);
}

QCoro::Task<QList<Kov>> FakeKovsAPI::listKovs(bool includeArchived, CancelToken cancel)
{
    return reply<QList<Kov>>(QStringLiteral("listKovs"), {{QStringLiteral("includeArchived"), includeArchived}},
                             cancel);
}

QCoro::Task<Kov> FakeKovsAPI::createKov(QString operationId, QString name, QString instructions, CancelToken cancel)
{
    return reply<Kov>(QStringLiteral("createKov"),
                      {{QStringLiteral("operationId"), operationId},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("instructions"), instructions}},
                      cancel);
}

QCoro::Task<Kov> FakeKovsAPI::kov(QString id, CancelToken cancel)
{
    return reply<Kov>(QStringLiteral("kov"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Kov> FakeKovsAPI::updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                                        std::optional<KovModelChoice> model, CancelToken cancel)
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

QCoro::Task<> FakeKovsAPI::deleteKov(QString id, bool permanent, CancelToken cancel)
{
    return replyNothing(QStringLiteral("deleteKov"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("permanent"), permanent}}, cancel);
}

QCoro::Task<Kov> FakeKovsAPI::restoreKov(QString id, CancelToken cancel)
{
    return reply<Kov>(QStringLiteral("restoreKov"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<MessagesPage> FakeConversationAPI::messages(QString conversationId, std::optional<qint64> before,
                                                        qint64 limit, CancelToken cancel)
{
    return reply<MessagesPage>(QStringLiteral("messages"),
                               {{QStringLiteral("conversationId"), conversationId},
                                {QStringLiteral("before"), optionalArg(before)},
                                {QStringLiteral("limit"), limit}},
                               cancel);
}

QCoro::Task<> FakeConversationAPI::withdrawSubmission(QString id, CancelToken cancel)
{
    return replyNothing(QStringLiteral("withdrawSubmission"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Steer> FakeConversationAPI::steer(QString runId, QString operationId, QString content, CancelToken cancel)
{
    return reply<Steer>(QStringLiteral("steer"),
                        {{QStringLiteral("runId"), runId},
                         {QStringLiteral("operationId"), operationId},
                         {QStringLiteral("content"), content}},
                        cancel);
}

QCoro::Task<Run> FakeConversationAPI::cancelRun(QString id, CancelToken cancel)
{
    return reply<Run>(QStringLiteral("cancelRun"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Run> FakeConversationAPI::run(QString id, CancelToken cancel)
{
    return reply<Run>(QStringLiteral("run"), {{QStringLiteral("id"), id}}, cancel);
}

QCoro::Task<Snapshot> FakeConversationAPI::snapshot(QString conversationId, CancelToken cancel)
{
    return reply<Snapshot>(QStringLiteral("snapshot"), {{QStringLiteral("conversationId"), conversationId}}, cancel);
}

QCoro::Task<Receipt> FakeConversationAPI::submit(QString conversationId, QString operationId, QString content,
                                                 std::optional<QString> retryOfRunId, QList<QString> attachments,
                                                 std::optional<SkillInvocation> skill, CancelToken cancel)
{
    QJsonObject arguments = submitArguments(conversationId, operationId, content, retryOfRunId);
    arguments.insert(QStringLiteral("attachments"), arg(attachments));
    arguments.insert(QStringLiteral("skill"), optionalArg(skill));
    return reply<Receipt>(QStringLiteral("submit"), std::move(arguments), cancel);
}

QJsonObject FakeConversationAPI::submitArguments(const QString &conversationId, const QString &operationId,
                                                 const QString &content, const std::optional<QString> &retryOfRunId)
{
    return {{QStringLiteral("conversationId"), conversationId},
            {QStringLiteral("operationId"), operationId},
            {QStringLiteral("content"), content},
            {QStringLiteral("retryOfRunId"), optionalArg(retryOfRunId)}};
}

} // namespace kov::test
