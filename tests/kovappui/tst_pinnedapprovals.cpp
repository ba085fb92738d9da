#include "connections/pinnedapprovallistmodel.h"

#include "../kovkit/app/appfixture.h"
#include "app/accountsession.h"
#include "app/kovlistmodel.h"
#include "asynctest.h"
#include "connections/approvalsmodel.h"
#include "connections/pinnedapprovalspresentation.h"
#include "schedule/schedulefeature.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tst_pinnedapprovals {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

Approval waiting(const QString &id, const QString &conversationId, int expiresInDays = 10)
{
    Approval a = Coding::decodeBytes<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
    a.id = id;
    a.kovId = u"kov_a"_s;
    a.conversationId = conversationId;
    a.status = ApprovalStatus::pending;
    a.expiresAt = QDateTime(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC).addDays(expiresInDays);
    return a;
}

Kov kovA()
{
    Kov kov = kovRecord(u"kov_a"_s, u"Scout"_s);
    kov.conversationId = u"cnv_a"_s;
    return kov;
}

QStringList column(const PinnedApprovalListModel *items, int role)
{
    QStringList values;
    for (int row = 0; row < items->rowCount(); ++row)
        values.append(items->index(row, 0).data(role).toString());
    return values;
}

} // namespace

class TestPinnedApprovals : public QObject
{
    Q_OBJECT

private slots:
    // Which waiting approvals are pinned above a Kov's conversation, in which order, and the line that says
    // where each came from.
    void pinned_data()
    {
        QTest::addColumn<QList<Approval>>("held");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("symbols");

        Approval helper = waiting(u"apr_h"_s, u"cnv_helper"_s, 1);
        helper.kovId = u"kov_helper"_s;
        helper.task = ApprovalTask{u"tsk"_s, u"kov_helper"_s, u"Ada"_s, u"kov_a"_s, u"Scout"_s, u"run_0"_s};
        QTest::newRow("none") << QList<Approval>{} << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("own chat only stays beside its tool call")
            << QList{waiting(u"apr_1"_s, u"cnv_a"_s)} << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("a group conversation is never pinned")
            << QList{waiting(u"apr_1"_s, u"gcv_1"_s)} << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("a routine's and a helper's, soonest first")
            << QList{waiting(u"apr_r"_s, u"cnv_routine"_s, 2), helper, waiting(u"apr_own"_s, u"cnv_a"_s)}
            << QStringList{u"apr_h"_s, u"apr_r"_s} << QStringList{u"From helper Kov Ada"_s, u"From a routine"_s}
            << QStringList{u"person.2"_s, u"clock"_s};
        QTest::newRow("equal expiries by id")
            << QList{waiting(u"apr_b"_s, u"cnv_r"_s), waiting(u"apr_a"_s, u"cnv_r"_s)}
            << QStringList{u"apr_a"_s, u"apr_b"_s} << QStringList{u"From a routine"_s, u"From a routine"_s}
            << QStringList{u"clock"_s, u"clock"_s};
    }

    void pinned()
    {
        QFETCH(QList<Approval>, held);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, symbols);

        AppFixture f;
        f.api->answer(u"listKovs"_s, QList<Kov>{kovA()});
        f.startSignedIn();
        runTask(f.app->session()->kovList()->awaitLoad());
        PinnedApprovalsPresentation pinned;
        QAbstractItemModelTester tester(pinned.items(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        pinned.setApprovals(f.app->session()->connections()->approvals());
        pinned.setKovList(f.app->session()->kovList());
        pinned.setSchedule(f.app->session()->schedule());
        pinned.setKovId(u"kov_a"_s);
        QVERIFY(pinned.isEmpty());
        for (const Approval &approval : held)
            f.app->session()->connections()->approvals()->apply(approval, false);
        QCOMPARE(column(pinned.items(), PinnedApprovalListModel::ApprovalIdRole), ids);
        QCOMPARE(column(pinned.items(), PinnedApprovalListModel::SourceLineRole), lines);
        QCOMPARE(column(pinned.items(), PinnedApprovalListModel::SymbolRole), symbols);
        QCOMPARE(pinned.isEmpty(), ids.isEmpty());
        QCOMPARE(pinned.accessibleName(), u"Approvals waiting for Scout"_s);

        // Decided elsewhere, it leaves the list at once.
        for (Approval approval : held) {
            approval.status = ApprovalStatus::rejected;
            f.app->session()->connections()->approvals()->apply(approval, true);
        }
        QVERIFY(pinned.isEmpty());
        drainEventLoop();
    }
};

} // namespace tst_pinnedapprovals

KOVS_TEST_GUILESS_MAIN(tst_pinnedapprovals::TestPinnedApprovals);
#include "tst_pinnedapprovals.moc"
