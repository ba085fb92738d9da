#include "account/accountcontext.h"
#include "fakescheduleapi.h"
#include "networking/workspaceevents.h"
#include "records/account.h"
#include "records/routine.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace kov::tst_schedulefeature {

using namespace Qt::StringLiterals;
using kov::test::FakeScheduleAPI;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Routine routine(const QString &id, qint64 revision)
{
    Routine r;
    r.id = id;
    r.kovId = u"kov_1"_s;
    r.conversationId = u"cnv_"_s + id;
    r.revision = revision;
    r.definition.name = u"Routine "_s + id;
    r.createdAt = start;
    r.updatedAt = start.addSecs(revision * 60);
    return r;
}

} // namespace

class TestScheduleFeature : public QObject
{
    Q_OBJECT

private slots:
    // The feature listens to the account's workspace events itself: a routine the conversations' streams
    // announce reaches the Kov's kept list and the routine's kept detail.
    void routineEventsReachTheKeptModels()
    {
        WorkspaceEvents events;
        AccountContext context;
        context.events = &events;
        ScheduleFeature feature(context, {std::make_shared<FakeScheduleAPI>()});
        QPointer<RoutinesModel> list = feature.routines(u"kov_1"_s);
        QPointer<RoutineDetailModel> detail = feature.routineDetail(routine(u"r1"_s, 1));

        Q_EMIT events.routineUpdated(routine(u"r1"_s, 2));

        QCOMPARE(list->routines().size(), 1);
        QCOMPARE(list->routines().first().revision, 2);
        QCOMPARE(detail->routine().revision, 2);
    }

    // What a screen's form saves reaches the Kov's kept list and the routine's kept detail while the account
    // lasts; a form the screen still holds after the account ended reaches nothing.
    void savedRoutinesReachTheKeptModels_data()
    {
        QTest::addColumn<bool>("stopped");

        QTest::newRow("while the account lasts") << false;
        QTest::newRow("after the account ended") << true;
    }

    void savedRoutinesReachTheKeptModels()
    {
        QFETCH(bool, stopped);

        ScheduleFeature feature({}, {std::make_shared<FakeScheduleAPI>()});
        QPointer<RoutinesModel> list = feature.routines(u"kov_1"_s);
        QCOMPARE(feature.routines(u"kov_1"_s), list.data());
        list->apply(routine(u"r1"_s, 1));
        QPointer<RoutineDetailModel> detail = feature.routineDetail(routine(u"r1"_s, 1));
        QCOMPARE(feature.routineOfConversation(u"kov_1"_s, u"cnv_r1"_s), std::optional(routine(u"r1"_s, 1)));
        QCOMPARE(feature.routineOfConversation(u"kov_2"_s, u"cnv_r1"_s), std::nullopt);

        Kov kov;
        kov.id = u"kov_1"_s;
        kov.name = u"Ada"_s;
        std::unique_ptr<RoutineFormModel> form(feature.makeRoutineForm(routine(u"r1"_s, 1), kov.name));
        if (stopped)
            feature.stop();
        form->onSaved(routine(u"r1"_s, 2));

        if (stopped) {
            // The kept models go with the account.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!list);
            QVERIFY(!detail);
            QCOMPARE(feature.routineOfConversation(u"kov_1"_s, u"cnv_r1"_s), std::nullopt);
            return;
        }
        QCOMPARE(list->routines().first().revision, qint64(2));
        QCOMPARE(detail->routine().revision, qint64(2));
    }
};

} // namespace kov::tst_schedulefeature

KOVS_TEST_GUILESS_MAIN(kov::tst_schedulefeature::TestScheduleFeature);
#include "tst_schedulefeature.moc"
