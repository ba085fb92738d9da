#include "conversationharness.h"
#include "testmain.h"

#include <QTest>

namespace tst_conversationapprovals {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Approval pendingApproval(const QString &id)
{
    Approval a = Coding::decodeBytes<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
    a.id = id;
    a.actionId = u"act_"_s + id;
    a.expiresAt = QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC);
    return a;
}

ToolCallSummary asking(const QString &callId, const QString &approvalId)
{
    ToolCallSummary call;
    call.id = callId;
    call.tool = u"create_issue"_s;
    call.status = ToolCallStatus::awaitingApproval;
    call.approvalId = approvalId;
    return call;
}

} // namespace

class TestConversationApprovals : public QObject
{
    Q_OBJECT

private slots:
    // A long transcript asks the approvals store for the approvals of its last ten tool calls only.
    void theLastTenApprovalsAreFetched()
    {
        ConversationHarness f;
        ConversationModel &model = f.make();
        Message reply = message(u"m1"_s, 1, MessageRole::assistant, u"Drafted"_s, MessageStatus::complete, u"run_1"_s);
        QStringList expected;
        for (int i = 1; i <= 12; ++i) {
            const QString id = u"apr_%1"_s.arg(i, 2, 10, QLatin1Char('0'));
            reply.toolCalls.append(asking(u"tc_%1"_s.arg(i), id));
            if (i > 2)
                expected.append(id);
        }
        f.install(snapshot(1, {reply}));
        drainEventLoop();
        // The service here answers no approval: each one asked for carries the failure's sentence.
        QStringList asked;
        for (int i = 1; i <= 12; ++i) {
            const QString id = u"apr_%1"_s.arg(i, 2, 10, QLatin1Char('0'));
            if (model.approvals()->error(id))
                asked.append(id);
        }
        QCOMPARE(asked, expected);
    }

    // A conversation made without the account's store keeps one of its own, which hears this stream's
    // approval and action events.
    void itsOwnStoreHearsTheStream()
    {
        ConversationHarness f;
        ConversationModel &model = f.make();
        model.sync()->apply(envelope(0, EventPayload(EventType::approvalUpdated, pendingApproval(u"apr_1"_s))));
        QCOMPARE(model.approvals()->pendingCount(), 1);
        Approval approved = pendingApproval(u"apr_1"_s);
        approved.status = ApprovalStatus::approved;
        model.sync()->apply(envelope(0, EventPayload(EventType::approvalUpdated, approved)));
        QCOMPARE(model.approvals()->notice(u"apr_1"_s), std::optional(u"Approved on another device."_s));
        Action done;
        done.id = u"act_apr_1"_s;
        done.status = ActionStatus::succeeded;
        done.updatedAt = at(5);
        model.sync()->apply(envelope(0, EventPayload(EventType::actionUpdated, done)));
        QCOMPARE(model.approvals()->phase(approved).kind, ApprovalPhase::succeeded);
        model.stopListening();
        drainEventLoop();
    }
};

} // namespace tst_conversationapprovals

KOVS_TEST_GUILESS_MAIN(tst_conversationapprovals::TestConversationApprovals);
#include "tst_conversationapprovals.moc"
