#include "delegation/delegationblockpresentation.h"
#include "delegation/delegationcardlistmodel.h"
#include "delegation/delegationlook.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tst_delegationblock {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

DelegationRef ref(const QString &taskId, const QString &status, const QString &objective = u"Check the figures"_s)
{
    DelegationRef r;
    r.taskId = taskId;
    r.recipientKovId = u"kov_"_s + taskId;
    r.recipientName = u"Atlas"_s;
    r.objective = objective;
    r.status = DelegationStatus::fromRawValue(status);
    return r;
}

DelegationCard card(const QString &status, const QString &objective, std::optional<QString> detail)
{
    DelegationCard c;
    c.taskId = u"t1"_s;
    c.recipientName = u"Atlas"_s;
    c.statusText = status;
    c.objective = objective;
    c.detail = std::move(detail);
    return c;
}

} // namespace

class TestDelegationBlock : public QObject
{
    Q_OBJECT

private slots:
    void looks_data()
    {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("bar");
        QTest::newRow("waiting") << int(DelegationTone::waiting) << u"clock"_s << u"muted"_s << 0.12
                                 << int(BarStyle::Running);
        QTest::newRow("working") << int(DelegationTone::working) << u"arrow.triangle.2.circlepath"_s << u"emberText"_s
                                 << 0.5 << int(BarStyle::Running);
        QTest::newRow("attention") << int(DelegationTone::attention) << u"hourglass"_s << u"emberText"_s << 0.5
                                   << int(BarStyle::Running);
        QTest::newRow("success") << int(DelegationTone::success) << u"checkmark.circle"_s << u"pass"_s << 1.0
                                 << int(BarStyle::Done);
        QTest::newRow("failure") << int(DelegationTone::failure) << u"xmark.octagon"_s << u"alert"_s << 1.0
                                 << int(BarStyle::Failed);
        QTest::newRow("stopped") << int(DelegationTone::stopped) << u"stop.circle"_s << u"muted"_s << 1.0
                                 << int(BarStyle::Running);
        QTest::newRow("unknown") << int(DelegationTone::unknown) << u"questionmark.circle"_s << u"muted"_s << 0.12
                                 << int(BarStyle::Running);
    }
    void looks()
    {
        QFETCH(int, tone);
        QFETCH(QString, symbol);
        QFETCH(QString, colour);
        QFETCH(double, fraction);
        QFETCH(int, bar);
        QCOMPARE(DelegationLook::of(DelegationTone(tone)), (DelegationLook{symbol, colour, fraction, bar}));
    }

    void spokenText_data()
    {
        QTest::addColumn<DelegationCard>("card");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("with detail") << card(u"Failed"_s, u"Check the figures"_s, u"The file was gone."_s)
                                     << u"Delegated task to Atlas. Failed. Check the figures. The file was gone."_s;
        QTest::newRow("without detail") << card(u"Done"_s, u"Check the figures"_s, std::nullopt)
                                        << u"Delegated task to Atlas. Done. Check the figures. "_s;
        QTest::newRow("no objective") << card(u"Done"_s, QString(), std::nullopt)
                                      << u"Delegated task to Atlas. Done. . "_s;
    }
    void spokenText()
    {
        QFETCH(DelegationCard, card);
        QFETCH(QString, spoken);
        QCOMPARE(DelegationLook::accessibilityText(card), spoken);
    }

    // No references: no block at all. A reply without a run has no tree to open.
    void blockOfAMessage_data()
    {
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<bool>("hasBlock");
        QTest::addColumn<QStringList>("taskIds");
        QTest::addColumn<QString>("runId");
        QTest::newRow("delegated, with a run") << u"m1"_s << true << QStringList{u"t2"_s, u"t1"_s} << u"run_1"_s;
        QTest::newRow("delegated, no run") << u"m3"_s << true << QStringList{u"t3"_s} << QString();
        QTest::newRow("nothing delegated") << u"m2"_s << false << QStringList() << u"run_2"_s;
        QTest::newRow("no such message") << u"m9"_s << false << QStringList() << QString();
    }
    void blockOfAMessage()
    {
        QFETCH(QString, messageId);
        QFETCH(bool, hasBlock);
        QFETCH(QStringList, taskIds);
        QFETCH(QString, runId);
        ConversationHarness f;
        Message delegated =
            message(u"m1"_s, 1, MessageRole::assistant, u"Asked two Kovs"_s, MessageStatus::complete, u"run_1"_s);
        delegated.delegations = {ref(u"t2"_s, u"running"_s), ref(u"t1"_s, u"failed"_s)};
        Message plain = message(u"m2"_s, 2, MessageRole::assistant, u"Done"_s, MessageStatus::complete, u"run_2"_s);
        Message withoutRun = message(u"m3"_s, 3, MessageRole::assistant, u"Asked one"_s);
        withoutRun.delegations = {ref(u"t3"_s, u"done"_s)};
        ConversationModel &model = f.make({delegated, plain, withoutRun});

        DelegationBlockPresentation block;
        QAbstractItemModelTester tester(block.cards(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        block.setConversation(&model);
        block.setMessageId(messageId);
        block.setBlocks(model.transcript()->blocks(messageId));
        QCOMPARE(block.hasBlock(), hasBlock);
        QCOMPARE(block.ownerLine().isEmpty(), !hasBlock);
        QCOMPARE(block.runId(), runId);
        QStringList shown;
        for (int i = 0; i < block.cards()->count(); ++i)
            shown.append(block.cards()->value(i, DelegationCardListModel::TaskIdRole).toString());
        QCOMPARE(shown, taskIds);
        if (messageId == u"m1"_s) {
            QCOMPARE(block.cards()->value(1, DelegationCardListModel::IsFailureRole).toBool(), true);
            QCOMPARE(block.cards()->value(1, DelegationCardListModel::BarStyleRole).toInt(), int(BarStyle::Failed));
        }
    }
};

} // namespace tst_delegationblock

KOVS_TEST_GUILESS_MAIN(tst_delegationblock::TestDelegationBlock);
#include "tst_delegationblock.moc"
