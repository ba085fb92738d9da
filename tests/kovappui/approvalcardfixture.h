#pragma once

// One approval card over the account's approvals store on a fake service and clock, and the approvals it is
// shown: an issue to create on GitHub, and an MCP call (a list among its inputs), with their actions.

#include "connections/approvalcardpresentation.h"
#include "connections/approvalsmodel.h"
#include "fakeapprovalsapi.h"
#include "fakeclock.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace kov::test::approvalcard {

using namespace Qt::StringLiterals;

inline const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

inline Approval issue(qint64 version = 1, ApprovalStatus status = ApprovalStatus::pending,
                      const QString &body = u"Steps"_s)
{
    Approval a;
    a.id = u"apr_1"_s;
    a.actionId = u"act_1"_s;
    a.kovId = u"kov_1"_s;
    a.conversationId = u"cnv_1"_s;
    a.tool = u"create_issue"_s;
    a.inputs = {{u"repository"_s, JSONValue::string(u"acme/site"_s)},
                {u"title"_s, JSONValue::string(u"Crash"_s)},
                {u"body"_s, JSONValue::string(body)}};
    a.version = version;
    a.status = status;
    a.expiresAt = start.addSecs(600);
    return a;
}

inline Approval mcpCall(ApprovalStatus status = ApprovalStatus::pending)
{
    Approval a = issue(1, status);
    a.tool = u"linear__create_ticket"_s;
    a.target = u"Linear"_s;
    a.inputs = {{u"title"_s, JSONValue::string(u"Crash"_s)},
                {u"labels"_s, JSONValue::array({JSONValue::string(u"bug"_s)})}};
    return a;
}

inline Action action(ActionStatus status)
{
    Action a;
    a.id = u"act_1"_s;
    a.status = status;
    a.updatedAt = start;
    return a;
}

struct Card
{
    FakeClock clock{start};
    std::shared_ptr<FakeApprovalsAPI> api = std::make_shared<FakeApprovalsAPI>();
    std::unique_ptr<ApprovalsModel> approvals;
    std::unique_ptr<ApprovalCardPresentation> owned = std::make_unique<ApprovalCardPresentation>();
    ApprovalCardPresentation &card = *owned;

    explicit Card(const Approval &held, std::optional<Action> heldAction = std::nullopt)
    {
        AccountContext context;
        context.now = clock.nowFunction();
        context.sleep = clock.sleepFunction();
        approvals = std::make_unique<ApprovalsModel>(std::move(context), ApprovalsModel::Services{api, false});
        approvals->apply(held, false);
        if (heldAction)
            approvals->apply(*heldAction);
        card.setApprovals(approvals.get());
        card.setApprovalId(held.id);
    }

    ApprovalHeaderPresentation &header() const { return *card.header(); }
    ApprovalRequestPresentation &request() const { return *card.request(); }
    ApprovalEditFormPresentation &form() const { return *card.editForm(); }
    ApprovalReviewPresentation &review() const { return *card.review(); }
    ApprovalOutcomePresentation &outcome() const { return *card.outcome(); }
};

// The rows of an argument list, one {key, text, isNested} map each.
inline QVariantList argumentRows(const McpArgumentListModel *arguments)
{
    QVariantList rows;
    for (int row = 0; row < arguments->count(); ++row)
        rows.append(QVariantMap{{u"key"_s, arguments->value(row, McpArgumentListModel::KeyRole)},
                                {u"text"_s, arguments->value(row, McpArgumentListModel::TextRole)},
                                {u"isNested"_s, arguments->value(row, McpArgumentListModel::IsNestedRole)}});
    return rows;
}

} // namespace kov::test::approvalcard
