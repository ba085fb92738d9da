// The phase of the reply and the sentences that say it, from the runs and the queue alone.

#include "conversation/replyphase.h"
#include "conversationfixture.h"
#include "testmain.h"

#include <QTest>

namespace tst_replyphase {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

class TestReplyPhase : public QObject
{
    Q_OBJECT

private slots:
    // The working run decides while there is one; then a waiting queue; then how the last run ended.
    void phases_data()
    {
        QTest::addColumn<std::optional<RunStatus>>("working");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<std::optional<RunStatus>>("last");
        QTest::addColumn<RunPhase>("phase");
        QTest::addColumn<QString>("notice");
        const std::optional<RunStatus> none;
        QTest::newRow("nothing yet") << none << false << none << RunPhase::idle << QString();
        QTest::newRow("working") << std::optional(RunStatus::running) << true << none << RunPhase::working << QString();
        QTest::newRow("stopping") << std::optional(RunStatus::cancelling) << false << none << RunPhase::stopping
                                  << QString();
        QTest::newRow("awaiting approval")
            << std::optional(RunStatus::awaitingApproval) << false << none << RunPhase::awaitingApproval << QString();
        QTest::newRow("queue after a reply")
            << none << true << std::optional(RunStatus::completed) << RunPhase::queued << QString();
        QTest::newRow("completed") << none << false << std::optional(RunStatus::completed) << RunPhase::complete
                                   << QString();
        QTest::newRow("interrupted") << none << false << std::optional(RunStatus::interrupted) << RunPhase::interrupted
                                     << u"The response was interrupted. What arrived is shown above. You can retry."_s;
        QTest::newRow("cancelled") << none << false << std::optional(RunStatus::cancelled) << RunPhase::stopped
                                   << u"You stopped this response."_s;
        QTest::newRow("failed") << none << false << std::optional(RunStatus::failed) << RunPhase::failed
                                << u"The response failed. What arrived is kept. You can retry."_s;
    }
    void phases()
    {
        QFETCH(std::optional<RunStatus>, working);
        QFETCH(bool, queued);
        QFETCH(std::optional<RunStatus>, last);
        QFETCH(RunPhase, phase);
        QFETCH(QString, notice);
        TranscriptStore store;
        if (last)
            store.takeRun(run(u"run_0"_s, *last), true);
        if (working)
            store.takeRun(run(u"run_1"_s, *working, u"op_1"_s, 10), true);
        QCOMPARE(ReplyPhase::phase(store, queued), phase);
        QCOMPARE(ReplyPhase::runNotice(store).value_or(QString()), notice);
    }

    void texts()
    {
        QCOMPARE(ReplyPhase::phaseText(RunPhase::working, u"Scout"_s), u"Scout is working"_s);
        QCOMPARE(ReplyPhase::phaseText(RunPhase::idle, u"Scout"_s), u"Ready"_s);
        QCOMPARE(ReplyPhase::disconnectedNotice(ConnectionState::connected, false, u"Scout"_s), std::nullopt);
        const std::optional<QString> notice(u"Reconnecting… Scout keeps working. Showing the last confirmed state."_s);
        // A request that found no service while the live connection is up says so where it belongs.
        QCOMPARE(ReplyPhase::disconnectedNotice(ConnectionState::connected, true, u"Scout"_s), std::nullopt);
        QCOMPARE(ReplyPhase::disconnectedNotice(ConnectionState::connecting, true, u"Scout"_s), notice);
        QCOMPARE(ReplyPhase::disconnectedNotice(ConnectionState::reconnecting, false, u"Scout"_s), notice);
        QCOMPARE(ReplyPhase::disconnectedNotice(ConnectionState::offline, false, u"Scout"_s), notice);
    }
};

} // namespace tst_replyphase

KOVS_TEST_GUILESS_MAIN(tst_replyphase::TestReplyPhase);
#include "tst_replyphase.moc"
