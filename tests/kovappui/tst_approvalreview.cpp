#include "connections/approvalreviewpresentation.h"

#include "approvalcardfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_approvalreview {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;
using namespace kov::test::approvalcard;

// The review of an outcome the app cannot confirm: the link of an issue, or the answer about an MCP call.
class TestApprovalReview : public QObject
{
    Q_OBJECT

private slots:
    // The link of an issue in doubt is checked before it is sent; the sentence about it goes once the link
    // is typed again.
    void aRefusedLinkIsSaidUntilItChanges()
    {
        Card c(issue(1, ApprovalStatus::approved), action(ActionStatus::uncertain));
        QVERIFY(c.review().showsIssueReview());
        c.review().toggleLinkForm();
        c.review().setIssueLinkText(u"http://github.com/acme/site/issues/7"_s);
        c.review().confirmCreated();
        QTRY_COMPARE(c.review().actionError(), u"Enter the full issue link, starting with https://."_s);
        QCOMPARE(c.api->callCount(u"reconcile"_s), 0);
        QVERIFY(c.review().showsLinkForm());
        QSignalSpy changed(&c.review(), &ApprovalReviewPresentation::changed);
        c.review().setIssueLinkText(u"https://github.com/acme/site/issues/7"_s);
        QCOMPARE(c.review().actionError(), QString());
        QVERIFY(!changed.isEmpty());
    }

    // A link the service takes settles the issue and closes the link form.
    void aTakenLinkClosesTheForm()
    {
        Card c(issue(1, ApprovalStatus::approved), action(ActionStatus::uncertain));
        Action settled = action(ActionStatus::succeeded);
        settled.tool = u"create_issue"_s;
        settled.connectionId = u"con_1"_s;
        settled.inputsDigest = u"digest"_s;
        settled.runId = u"run_1"_s;
        settled.createdAt = start;
        settled.updatedAt = start.addSecs(5);
        settled.result = ActionResult{u"https://github.com/acme/site/issues/7"_s, 7, std::nullopt};
        c.api->answer(u"reconcile"_s, settled);
        c.review().toggleLinkForm();
        c.review().setIssueLinkText(u"https://github.com/acme/site/issues/7"_s);
        c.review().confirmCreated();
        QTRY_VERIFY(!c.review().showsLinkForm());
        const auto calls = c.api->callsOf(u"reconcile"_s);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().arguments.value(u"resolution"_s), QJsonValue(u"mark_succeeded"_s));
        QCOMPARE(calls.first().arguments.value(u"url"_s), QJsonValue(u"https://github.com/acme/site/issues/7"_s));
        QCOMPARE(c.card.state(), ApprovalCardPresentation::State::Link);
        drainEventLoop();
    }

    // An MCP call in doubt is settled by the user's answer, sent without a link; an issue's card has no
    // such answer.
    void mcpReview_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<bool>("tookEffect");
        QTest::addColumn<QJsonValue>("resolution");

        QTest::newRow("took effect") << mcpCall(ApprovalStatus::approved) << true << QJsonValue(u"mark_succeeded"_s);
        QTest::newRow("did not") << mcpCall(ApprovalStatus::approved) << false << QJsonValue(u"mark_failed"_s);
        QTest::newRow("an issue") << issue(1, ApprovalStatus::approved) << true << QJsonValue();
    }

    void mcpReview()
    {
        QFETCH(Approval, held);
        QFETCH(bool, tookEffect);
        QFETCH(QJsonValue, resolution);

        Card c(held, action(ActionStatus::uncertain));
        const bool isMcp = c.request().isMcp();
        QCOMPARE(c.review().showsMcpReview(), isMcp);
        QCOMPARE(c.review().showsIssueReview(), !isMcp);
        QCOMPARE(c.review().mcpReviewExplanation().isEmpty(), !isMcp);
        Action settled = action(tookEffect ? ActionStatus::succeeded : ActionStatus::failed);
        // Everything the service's answer carries, so that it decodes.
        settled.tool = held.tool;
        settled.connectionId = u"con_1"_s;
        settled.inputsDigest = u"digest"_s;
        settled.runId = u"run_1"_s;
        settled.createdAt = start;
        settled.updatedAt = start.addSecs(5);
        c.api->answer(u"reconcile"_s, settled);
        if (tookEffect)
            c.review().tookEffect();
        else
            c.review().didNotTakeEffect();
        QTRY_VERIFY(!c.review().reconciling());
        const auto calls = c.api->callsOf(u"reconcile"_s);
        QCOMPARE(calls.size(), resolution.isNull() ? 0 : 1);
        if (!calls.isEmpty()) {
            QCOMPARE(calls.first().arguments.value(u"actionId"_s), QJsonValue(u"act_1"_s));
            QCOMPARE(calls.first().arguments.value(u"resolution"_s), resolution);
            QCOMPARE(calls.first().arguments.value(u"url"_s), QJsonValue());
            QCOMPARE(c.review().actionError(), QString());
            QVERIFY(!c.review().showsMcpReview());
        }
        drainEventLoop();
    }
};

} // namespace tst_approvalreview

KOVS_TEST_GUILESS_MAIN(tst_approvalreview::TestApprovalReview);
#include "tst_approvalreview.moc"
