#include "networking/endpoints/kovendpoints.h"

#include "networking/requestbodies/kovbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString kovPath(const QString &id)
{
    return u"/kovs/"_s + pathSegment(id);
}

QString submissionsPath(const QString &conversationId)
{
    return u"/conversations/"_s + pathSegment(conversationId) + u"/submissions"_s;
}

// A single-attempt request whose answer is not read.
APIRequest singleAttempt(QString method, QString path, QList<QueryItem> query = {})
{
    APIRequest call;
    call.method = std::move(method);
    call.path = std::move(path);
    call.query = std::move(query);
    call.retry = false;
    return call;
}

} // namespace

QCoro::Task<AuthResponse> KovEndpoints::exchange(QString provider, QString identityToken, std::optional<QString> nonce,
                                                 CancelToken cancel)
{
    return m_pipeline->request<AuthResponse>(
        u"POST"_s, u"/auth/exchange"_s, {},
        ExchangeBody{std::move(provider), std::move(identityToken), std::move(nonce)}, false, false, std::move(cancel));
}

QCoro::Task<MeResponse> KovEndpoints::me(CancelToken cancel)
{
    return m_pipeline->request<MeResponse>(u"GET"_s, u"/me"_s, {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<> KovEndpoints::logout(std::optional<QString> installationId, CancelToken cancel)
{
    APIRequest call = singleAttempt(u"POST"_s, u"/auth/logout"_s);
    if (installationId && !installationId->isEmpty() && isHeaderValue(*installationId))
        call.extraHeaders.emplaceBack("X-Installation-Id", installationId->toLatin1());
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<> KovEndpoints::deleteAccount(CancelToken cancel)
{
    return m_pipeline->requestNoContent(singleAttempt(u"DELETE"_s, u"/me"_s), std::move(cancel));
}

QCoro::Task<QList<Kov>> KovEndpoints::listKovs(bool includeArchived, CancelToken cancel)
{
    QList<QueryItem> query;
    if (includeArchived)
        query.append({u"includeArchived"_s, u"true"_s});
    const KovsResponse answer = co_await m_pipeline->request<KovsResponse>(u"GET"_s, u"/kovs"_s, std::move(query),
                                                                           NoBody{}, true, true, std::move(cancel));
    co_return answer.kovs;
}

QCoro::Task<Kov> KovEndpoints::createKov(QString operationId, QString name, QString instructions, CancelToken cancel)
{
    return m_pipeline->request<Kov>(u"POST"_s, u"/kovs"_s, {},
                                    CreateKovBody{std::move(operationId), std::move(name), std::move(instructions)},
                                    true, true, std::move(cancel));
}

QCoro::Task<Kov> KovEndpoints::kov(QString id, CancelToken cancel)
{
    return m_pipeline->request<Kov>(u"GET"_s, kovPath(id), {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<Kov> KovEndpoints::updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                                         std::optional<KovModelChoice> model, CancelToken cancel)
{
    UpdateKovBody body{std::move(name), std::move(instructions), std::nullopt, std::nullopt};
    if (model) {
        body.modelMode = model->modelMode();
        body.modelId = model->modelId();
    }
    return m_pipeline->request<Kov>(u"PATCH"_s, kovPath(id), {}, std::move(body), true, false, std::move(cancel));
}

QCoro::Task<> KovEndpoints::deleteKov(QString id, bool permanent, CancelToken cancel)
{
    QList<QueryItem> query;
    if (permanent)
        query.append({u"permanent"_s, u"true"_s});
    return m_pipeline->requestNoContent(singleAttempt(u"DELETE"_s, kovPath(id), std::move(query)), std::move(cancel));
}

QCoro::Task<Kov> KovEndpoints::restoreKov(QString id, CancelToken cancel)
{
    return m_pipeline->request<Kov>(u"POST"_s, kovPath(id) + u"/restore"_s, {}, NoBody{}, true, false,
                                    std::move(cancel));
}

QCoro::Task<MessagesPage> KovEndpoints::messages(QString conversationId, std::optional<qint64> before, qint64 limit,
                                                 CancelToken cancel)
{
    QList<QueryItem> query{{u"limit"_s, QString::number(limit)}};
    if (before)
        query.append({u"before"_s, QString::number(*before)});
    return m_pipeline->request<MessagesPage>(u"GET"_s,
                                             u"/conversations/"_s + pathSegment(conversationId) + u"/messages"_s,
                                             std::move(query), NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<> KovEndpoints::withdrawSubmission(QString id, CancelToken cancel)
{
    return m_pipeline->requestNoContent(singleAttempt(u"DELETE"_s, u"/submissions/"_s + pathSegment(id)),
                                        std::move(cancel));
}

QCoro::Task<Steer> KovEndpoints::steer(QString runId, QString operationId, QString content, CancelToken cancel)
{
    return m_pipeline->request<Steer>(u"POST"_s, u"/runs/"_s + pathSegment(runId) + u"/steer"_s, {},
                                      SteerBody{std::move(operationId), std::move(content)}, true, true,
                                      std::move(cancel));
}

QCoro::Task<Run> KovEndpoints::cancelRun(QString id, CancelToken cancel)
{
    return m_pipeline->request<Run>(u"POST"_s, u"/runs/"_s + pathSegment(id) + u"/cancel"_s, {}, NoBody{}, true, true,
                                    std::move(cancel));
}

QCoro::Task<Run> KovEndpoints::run(QString id, CancelToken cancel)
{
    return m_pipeline->request<Run>(u"GET"_s, u"/runs/"_s + pathSegment(id), {}, NoBody{}, true, true,
                                    std::move(cancel));
}

QCoro::Task<Snapshot> KovEndpoints::snapshot(QString conversationId, CancelToken cancel)
{
    return m_pipeline->request<Snapshot>(u"GET"_s, u"/conversations/"_s + pathSegment(conversationId) + u"/snapshot"_s,
                                         {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<Receipt> KovEndpoints::submit(QString conversationId, QString operationId, QString content,
                                          std::optional<QString> retryOfRunId, QList<QString> attachments,
                                          std::optional<SkillInvocation> skill, CancelToken cancel)
{
    // The body is encoded once, so every attempt carries the same operation id.
    return m_pipeline->request<Receipt>(u"POST"_s, submissionsPath(conversationId), {},
                                        SubmitBody{std::move(operationId), std::move(content), std::move(retryOfRunId),
                                                   std::move(attachments), std::move(skill)},
                                        true, true, std::move(cancel));
}

} // namespace kov
