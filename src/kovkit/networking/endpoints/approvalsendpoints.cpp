#include "networking/endpoints/approvalsendpoints.h"

#include "networking/requestbodies/approvalsbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString approvalPath(const QString &id)
{
    return u"/approvals/"_s + pathSegment(id);
}

QString actionPath(const QString &id)
{
    return u"/actions/"_s + pathSegment(id);
}

// Built outside the coroutine: GCC 12 cannot brace-initialise from string literals inside one.
QList<QueryItem> pendingQuery()
{
    return {{u"status"_s, u"pending"_s}};
}

} // namespace

QCoro::Task<QList<Approval>> ApprovalsEndpoints::pendingApprovals(CancelToken cancel)
{
    const ApprovalsResponse answer = co_await m_pipeline->request<ApprovalsResponse>(
        u"GET"_s, u"/approvals"_s, pendingQuery(), NoBody{}, true, true, std::move(cancel));
    co_return answer.approvals;
}

QCoro::Task<Approval> ApprovalsEndpoints::approval(QString id, CancelToken cancel)
{
    return m_pipeline->request<Approval>(u"GET"_s, approvalPath(id), {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<Approval> ApprovalsEndpoints::updateDraft(QString approvalId, qint64 expectedVersion,
                                                      QMap<QString, JSONValue> inputs, CancelToken cancel)
{
    // Sent once: a lost edit is the user's to repeat, against the version they then see.
    return m_pipeline->request<Approval>(u"PATCH"_s, approvalPath(approvalId) + u"/draft"_s, {},
                                         DraftBody{expectedVersion, std::move(inputs)}, true, false, std::move(cancel));
}

QCoro::Task<Approval> ApprovalsEndpoints::decide(QString approvalId, qint64 expectedVersion, ApprovalDecision decision,
                                                 QString operationId, CancelToken cancel)
{
    // Retried: every attempt carries the same operation id, so the service takes the decision once.
    return m_pipeline->request<Approval>(u"POST"_s, approvalPath(approvalId) + u"/decision"_s, {},
                                         DecisionBody{expectedVersion, decision, std::move(operationId)}, true, true,
                                         std::move(cancel));
}

QCoro::Task<Action> ApprovalsEndpoints::action(QString id, CancelToken cancel)
{
    return m_pipeline->request<Action>(u"GET"_s, actionPath(id), {}, NoBody{}, true, true, std::move(cancel));
}

QCoro::Task<Action> ApprovalsEndpoints::reconcile(QString actionId, std::optional<ReconcileResolution> resolution,
                                                  std::optional<QString> url, CancelToken cancel)
{
    return m_pipeline->request<Action>(u"POST"_s, actionPath(actionId) + u"/reconcile"_s, {},
                                       ReconcileBody{resolution, std::move(url)}, true, false, std::move(cancel));
}

} // namespace kov
