#include "connections/approvaloutcomepresentation.h"

#include "approvalcardfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QTest>

namespace tst_approvaloutcome {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;
using namespace kov::test::approvalcard;

// What an approval card says of where the approval stands.
class TestApprovalOutcome : public QObject
{
    Q_OBJECT

private slots:
    // The sentence under a decided call: who confirmed it, or why it failed.
    void outcome_data()
    {
        QTest::addColumn<Approval>("held");
        QTest::addColumn<Action>("heldAction");
        QTest::addColumn<QString>("outcome");

        const Approval approved = issue(1, ApprovalStatus::approved);
        const Approval mcpApproved = mcpCall(ApprovalStatus::approved);
        Approval unnamed = mcpApproved;
        unnamed.target.reset();
        Action linked = action(ActionStatus::succeeded);
        linked.result = ActionResult{u"https://linear.example/T-7"_s, std::nullopt, std::nullopt};
        Action failed = action(ActionStatus::failed);
        failed.error = ActionError{std::nullopt, u"Refused"_s};
        QTest::newRow("an issue") << approved << action(ActionStatus::succeeded) << u"GitHub confirmed the issue."_s;
        QTest::newRow("an MCP call") << mcpApproved << action(ActionStatus::succeeded) << u"Linear confirmed."_s;
        QTest::newRow("an MCP call without a target")
            << unnamed << action(ActionStatus::succeeded) << u"linear confirmed."_s;
        QTest::newRow("an MCP call with a link") << mcpApproved << linked << QString();
        QTest::newRow("a failed MCP call") << mcpApproved << failed << u"Refused"_s;
    }

    void outcome()
    {
        QFETCH(Approval, held);
        QFETCH(Action, heldAction);
        QFETCH(QString, outcome);

        Card c(held, heldAction);
        QCOMPARE(c.outcome().outcomeText(), outcome);
    }

    // A change made elsewhere is told once: the notice of an approval that expired or is no longer valid is
    // left to the state's own sentence; other notices stay.
    void changesElsewhereAreToldOnce_data()
    {
        QTest::addColumn<ApprovalStatus>("status");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no longer valid")
            << ApprovalStatus::invalidated << QString()
            << u"The draft changed or the run stopped. Nothing was created. Ask the Kov to propose it again."_s;
        QTest::newRow("expired") << ApprovalStatus::expired << QString()
                                 << u"This approval expired. Ask the Kov to propose it again."_s;
        QTest::newRow("rejected") << ApprovalStatus::rejected << u"Rejected on another device."_s
                                  << u"Nothing was created."_s;
    }
    void changesElsewhereAreToldOnce()
    {
        QFETCH(ApprovalStatus, status);
        QFETCH(QString, notice);
        QFETCH(QString, detail);
        Card c(issue());
        c.approvals->apply(issue(1, status), true);
        QCOMPARE(c.outcome().notice(), notice);
        QCOMPARE(c.outcome().detail(), detail);
    }

    // The notice and the error are read out with what they are.
    void noticeAndErrorSayWhatTheyAre_data()
    {
        QTest::addColumn<bool>("failedSave");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");
        QTest::newRow("an edit made elsewhere")
            << false << u"Notice: This draft was edited (version 1 to 2). Review the new values."_s << u"Error: "_s;
        QTest::newRow("a refused save") << true << u"Notice: "_s << u"Error: Enter a title."_s;
    }
    void noticeAndErrorSayWhatTheyAre()
    {
        QFETCH(bool, failedSave);
        QFETCH(QString, notice);
        QFETCH(QString, error);
        Card c(issue());
        if (failedSave) {
            c.api->answer(u"approval"_s, issue(1, ApprovalStatus::pending));
            QVERIFY(!runTask(c.approvals->awaitSaveEdit(u"apr_1"_s, u" "_s, u"x"_s)));
        } else {
            c.approvals->apply(issue(2), true);
        }
        QCOMPARE(c.outcome().noticeAccessibleName(), notice);
        QCOMPARE(c.outcome().errorAccessibleName(), error);
    }

    // How long a pending approval has left, in its largest whole unit.
    void expiry_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("past") << qint64(-5) << u"Expires in 0 seconds"_s;
        QTest::newRow("one second") << qint64(1) << u"Expires in 1 second"_s;
        QTest::newRow("59 seconds") << qint64(59) << u"Expires in 59 seconds"_s;
        QTest::newRow("one minute") << qint64(119) << u"Expires in 1 minute"_s;
        QTest::newRow("59 minutes") << qint64(3599) << u"Expires in 59 minutes"_s;
        QTest::newRow("one hour") << qint64(3600) << u"Expires in 1 hour"_s;
        QTest::newRow("23 hours") << qint64(86399) << u"Expires in 23 hours"_s;
        QTest::newRow("two days") << qint64(2 * 86400) << u"Expires in 2 days"_s;
    }

    void expiry()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ApprovalOutcomePresentation::expiryText(start.addSecs(seconds), start), text);
    }
};

} // namespace tst_approvaloutcome

KOVS_TEST_GUILESS_MAIN(tst_approvaloutcome::TestApprovalOutcome);
#include "tst_approvaloutcome.moc"
