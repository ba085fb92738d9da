#include "connections/approvalcardpresentation.h"

#include "approvalcardfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_approvalcard {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;
using namespace kov::test::approvalcard;

// The card as a whole: what its bottom holds and how each part looks by phase, the decision, and a new
// approval starting afresh.
class TestApprovalCard : public QObject
{
    Q_OBJECT

private slots:
    // The name of the phase, the edge and what the bottom of the card holds, by phase.
    void looks_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<std::optional<Action>>("heldAction");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<QString>("border");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("showsExpiry");

        using State = ApprovalCardPresentation::State;
        const auto none = std::optional<Action>();
        const Approval approved = issue(1, ApprovalStatus::approved);
        Action linked = action(ActionStatus::succeeded);
        linked.result = ActionResult{u"https://github.com/acme/site/issues/7"_s, 7, std::nullopt};
        Action failed = action(ActionStatus::failed);
        failed.error = ActionError{std::nullopt, u"Refused"_s};
        QTest::newRow("pending") << issue() << none << u"emberText"_s << u"ember"_s << int(State::Decide) << true;
        QTest::newRow("rejected") << issue(1, ApprovalStatus::rejected) << none << u"muted"_s << u"hairline"_s
                                  << int(State::Nothing) << false;
        QTest::newRow("invalidated") << issue(1, ApprovalStatus::invalidated) << none << u"alert"_s << u"alert"_s
                                     << int(State::Nothing) << false;
        QTest::newRow("approved, waiting")
            << approved << none << u"muted"_s << u"hairline"_s << int(State::Working) << false;
        QTest::newRow("needs review") << approved << std::optional(action(ActionStatus::uncertain)) << u"emberText"_s
                                      << u"ember"_s << int(State::Review) << false;
        QTest::newRow("succeeded with a link")
            << approved << std::optional(linked) << u"pass"_s << u"hairline"_s << int(State::Link) << false;
        QTest::newRow("succeeded without a link") << approved << std::optional(action(ActionStatus::succeeded))
                                                  << u"pass"_s << u"hairline"_s << int(State::Confirmed) << false;
        QTest::newRow("failed with a message")
            << approved << std::optional(failed) << u"alert"_s << u"alert"_s << int(State::Failed) << false;
        QTest::newRow("failed without one") << approved << std::optional(action(ActionStatus::failed)) << u"alert"_s
                                            << u"alert"_s << int(State::Nothing) << false;
    }

    void looks()
    {
        QFETCH(Approval, held);
        QFETCH(std::optional<Action>, heldAction);
        QFETCH(QString, tint);
        QFETCH(QString, border);
        QFETCH(int, state);
        QFETCH(bool, showsExpiry);

        Card c(held, heldAction);
        QCOMPARE(c.header().phaseTint(), tint);
        QCOMPARE(c.header().borderTint(), border);
        QCOMPARE(c.card.stateValue(), state);
        QCOMPARE(!c.outcome().expiryText().isEmpty(), showsExpiry);
        if (showsExpiry)
            QCOMPARE(c.outcome().expiryText(), u"Expires in 10 minutes"_s);
        // Only the review part shows a review, and only an issue's.
        QCOMPARE(c.review().showsIssueReview(), state == int(ApprovalCardPresentation::State::Review));
        QVERIFY(!c.review().showsMcpReview());
    }

    void busyStopsEveryControl()
    {
        Card c(issue());
        c.api->hold(u"decide"_s);
        c.api->answer(u"decide"_s, issue(1, ApprovalStatus::rejected));
        c.card.reject();
        QVERIFY(c.card.busy());
        QVERIFY(!c.card.canDecide());
        QVERIFY(!c.form().canSave());
        c.card.approve();
        c.api->release(u"decide"_s);
        QTRY_VERIFY(!c.card.busy());
        QCOMPARE(c.api->callCount(u"decide"_s), 1);
        QCOMPARE(c.header().phaseTitle(), u"Rejected"_s);
        drainEventLoop();
    }

    // Approve says what it sends where: an MCP call names its server.
    void approveHint_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<QString>("hint");
        QTest::newRow("an issue") << issue() << u"Creates this issue on GitHub with exactly the text shown"_s;
        QTest::newRow("an MCP call") << mcpCall() << u"Sends this call to Linear with exactly the arguments shown"_s;
    }

    void approveHint()
    {
        QFETCH(Approval, held);
        QFETCH(QString, hint);
        Card c(held);
        QCOMPARE(c.card.approveHint(), hint);
    }

    // Every part follows the card's one reading: a change in the store reaches each of them.
    void everyPartFollowsTheStore()
    {
        Card c(issue());
        QSignalSpy header(&c.header(), &ApprovalHeaderPresentation::changed);
        QSignalSpy request(&c.request(), &ApprovalRequestPresentation::changed);
        QSignalSpy form(&c.form(), &ApprovalEditFormPresentation::changed);
        QSignalSpy review(&c.review(), &ApprovalReviewPresentation::changed);
        QSignalSpy outcome(&c.outcome(), &ApprovalOutcomePresentation::changed);
        c.approvals->apply(issue(2), true);
        for (const QSignalSpy *spy : {&header, &request, &form, &review, &outcome})
            QVERIFY(!spy->isEmpty());
        QCOMPARE(c.request().versionText(), u"Version 2"_s);
    }

    // Another approval on the same card: neither the edit form nor the link form of the last one carries over.
    void anotherApprovalStartsAfresh()
    {
        Approval other = issue(1, ApprovalStatus::approved);
        other.id = u"apr_2"_s;
        other.actionId = u"act_2"_s;
        Card c(issue());
        c.approvals->apply(other, false);
        c.form().edit();
        QVERIFY(c.form().showsEditForm());
        c.card.setApprovalId(u"apr_2"_s);
        c.card.setApprovalId(u"apr_1"_s);
        QVERIFY(!c.form().isEditing());

        Action uncertain = action(ActionStatus::uncertain);
        uncertain.id = u"act_2"_s;
        c.approvals->apply(uncertain);
        c.card.setApprovalId(u"apr_2"_s);
        QVERIFY(c.review().showsIssueReview());
        c.review().toggleLinkForm();
        c.review().setIssueLinkText(u"https://github.com/acme/site/issues/7"_s);
        c.card.setApprovalId(u"apr_1"_s);
        c.card.setApprovalId(u"apr_2"_s);
        QVERIFY(!c.review().showsLinkForm());
        QCOMPARE(c.review().issueLinkText(), QString());
    }
};

} // namespace tst_approvalcard

KOVS_TEST_GUILESS_MAIN(tst_approvalcard::TestApprovalCard);
#include "tst_approvalcard.moc"
