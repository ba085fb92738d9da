#include "fakescheduleapi.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace tst_routinemodels {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

Routine routine(const QString &id, qint64 revision = 1, qint64 updatedMinutes = 0, const QString &kovId = u"kov_1"_s)
{
    Routine r;
    r.id = id;
    r.kovId = kovId;
    r.conversationId = u"cnv_"_s + id;
    r.revision = revision;
    r.definition.name = u"Routine "_s + id;
    r.definition.instructions = u"Do "_s + id;
    r.createdAt = start;
    r.updatedAt = start.addSecs(updatedMinutes * 60);
    return r;
}

Occurrence occurrence(const QString &id, const QString &routineId = u"r1"_s,
                      OccurrenceStatus status = OccurrenceStatus::running)
{
    Occurrence o;
    o.id = id;
    o.routineId = routineId;
    o.key = id;
    o.scheduledAt = start;
    o.status = status;
    return o;
}

QStringList ids(const QList<Routine> &routines)
{
    QStringList list;
    for (const Routine &r : routines)
        list.append(r.id + u'@' + QString::number(r.revision));
    return list;
}

RoutineFormModel::Services formServices()
{
    RoutineFormModel::Services services;
    services.api = std::make_shared<kov::test::FakeScheduleAPI>();
    services.timeZoneId = u"Europe/Berlin"_s;
    return services;
}

// The form's clock stands at the start.
AccountContext formContext()
{
    AccountContext context;
    context.now = [] { return start; };
    return context;
}

} // namespace

class TestRoutineModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void suggestedName_data()
    {
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QString>("expected");

        const QString fifty(50, u'x');
        QTest::newRow("cut at the last space") << u"Send me a summary of the open pull requests every morning"_s
                                               << u"Send me a summary of the open pull…"_s;
        QTest::newRow("a space too near the start does not count")
            << u"Summarise averyveryverylongwordwithoutanyspacesatallreally"_s
            << u"Summarise averyveryverylongwordwithoutan…"_s;
        QTest::newRow("no space") << fifty << QString(40, u'x') + u"…"_s;
        QTest::newRow("exactly 40") << QString(40, u'y') << QString(40, u'y');
        QTest::newRow("a space at 16 counts")
            << QString(16, u'a') + u" "_s + QString(30, u'b') << QString(16, u'a') + u"…"_s;
        QTest::newRow("a space at 15 does not") << QString(15, u'a') + u" "_s + QString(30, u'b')
                                                << QString(15, u'a') + u" "_s + QString(24, u'b') + u"…"_s;
        QTest::newRow("the first non-empty line") << u"\n\nHello\nWorld"_s << u"Hello"_s;
        QTest::newRow("trimmed") << u"  Hello  "_s << u"Hello"_s;
        QTest::newRow("every kind of line break") << u"\r\n\u2028\u2029\u0085\v\fFirst\u2028Second"_s << u"First"_s;
        QTest::newRow("tabs are trimmed") << u"\tPlan the week\t\nand more"_s << u"Plan the week"_s;
        QTest::newRow("nothing") << u"\n\n"_s << QString();
        // 41 characters a reader sees, each of two code points: cut after 40 of them, not inside one.
        QTest::newRow("characters as a reader sees them") << QString(41, u'e').replace(u"e"_s, u"e\u0301"_s)
                                                          << QString(40, u'e').replace(u"e"_s, u"e\u0301"_s) + u"…"_s;
    }

    void suggestedName()
    {
        QFETCH(QString, instructions);
        QFETCH(QString, expected);
        QCOMPARE(RoutineFormModel::suggestedName(instructions), expected);
    }

    void prefill_data()
    {
        QTest::addColumn<std::optional<QString>>("prefill");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QString>("name");

        const QString tail(2000, u'z');
        QTest::newRow("none") << std::optional<QString>() << QString() << QString();
        QTest::newRow("blank") << std::optional(u"  \n\t \n"_s) << QString() << QString();
        QTest::newRow("trimmed") << std::optional(u"\n  Check the build\nthen report  \n"_s)
                                 << u"Check the build\nthen report"_s << u"Check the build"_s;
        QTest::newRow("the first 10,000 characters, the name from all")
            << std::optional(u"  "_s + QString(10000, u'a') + tail + u" "_s) << QString(10000, u'a')
            << QString(40, u'a') + u"…"_s;
    }

    void prefill()
    {
        QFETCH(std::optional<QString>, prefill);
        QFETCH(QString, instructions);
        QFETCH(QString, name);

        RoutineFormModel form(formContext(), formServices(), RoutineFormModel::Mode::create(u"kov_1"_s), u"Ada"_s,
                              prefill);
        QCOMPARE(form.instructions(), instructions);
        QCOMPARE(form.name(), name);
        QCOMPARE(form.kovName(), u"Ada"_s);
        QVERIFY(!form.baseline());
        QVERIFY(!form.mode().isEdit());
        QCOMPARE(form.mode().kovId, u"kov_1"_s);
    }

    void editTakesTheRoutineAsBaseline()
    {
        const Routine edited = routine(u"r1"_s, 3);
        RoutineFormModel form(formContext(), formServices(), RoutineFormModel::Mode::edit(edited), u"Ada"_s,
                              u"ignored"_s);
        QCOMPARE(form.baseline(), std::optional(edited));
        QVERIFY(form.mode().isEdit());
        QCOMPARE(form.mode().kovId, u"kov_1"_s);
        QCOMPARE(form.name(), u"Routine r1"_s);
        QCOMPARE(form.instructions(), u"Do r1"_s);

        // A routine that runs a skill has no instructions to edit.
        Routine skilled = routine(u"r2"_s);
        skilled.definition.skill = RoutineSkill{u"skl_1"_s, 2, {}};
        RoutineFormModel skillForm(formContext(), formServices(), RoutineFormModel::Mode::edit(skilled), u"Ada"_s,
                                   std::nullopt);
        QVERIFY(skillForm.instructions().isEmpty());
    }

    void routinesApply_data()
    {
        QTest::addColumn<Routine>("incoming");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("changes");

        // Held: a@5 (updated at minute 10), b@1.
        QTest::newRow("a new routine is appended") << routine(u"c"_s) << QStringList{u"a@5"_s, u"b@1"_s, u"c@1"_s} << 1;
        QTest::newRow("another Kov's is ignored")
            << routine(u"c"_s, 1, 0, u"kov_2"_s) << QStringList{u"a@5"_s, u"b@1"_s} << 0;
        QTest::newRow("another Kov's never replaces")
            << routine(u"a"_s, 9, 0, u"kov_2"_s) << QStringList{u"a@5"_s, u"b@1"_s} << 0;
        QTest::newRow("a lower revision changes nothing")
            << routine(u"a"_s, 4, 60) << QStringList{u"a@5"_s, u"b@1"_s} << 0;
        QTest::newRow("the same revision, updated earlier")
            << routine(u"a"_s, 5, 9) << QStringList{u"a@5"_s, u"b@1"_s} << 0;
        QTest::newRow("a higher revision replaces in place")
            << routine(u"a"_s, 6, 0) << QStringList{u"a@6"_s, u"b@1"_s} << 1;
    }

    void routinesApply()
    {
        QFETCH(Routine, incoming);
        QFETCH(QStringList, expected);
        QFETCH(int, changes);

        RoutinesModel model({}, {std::make_shared<kov::test::FakeScheduleAPI>()}, u"kov_1"_s);
        model.apply(routine(u"a"_s, 5, 10));
        model.apply(routine(u"b"_s));
        QSignalSpy changed(&model, &RoutinesModel::routinesChanged);
        model.apply(incoming);
        QCOMPARE(ids(model.routines()), expected);
        QCOMPARE(changed.count(), changes);
    }

    void routinesApplySameRevisionLaterUpdate()
    {
        RoutinesModel model({}, {std::make_shared<kov::test::FakeScheduleAPI>()}, u"kov_1"_s);
        model.apply(routine(u"a"_s, 5, 10));
        model.apply(routine(u"b"_s));
        Routine renamed = routine(u"a"_s, 5, 11);
        renamed.definition.name = u"Renamed"_s;
        model.apply(renamed);
        QCOMPARE(model.routines().first().definition.name, u"Renamed"_s);
        QCOMPARE(model.routines().size(), 2);
    }

    void routinesRemove()
    {
        RoutinesModel model({}, {std::make_shared<kov::test::FakeScheduleAPI>()}, u"kov_1"_s);
        model.apply(routine(u"a"_s));
        model.apply(routine(u"b"_s));
        model.apply(routine(u"c"_s));
        QSignalSpy changed(&model, &RoutinesModel::routinesChanged);
        model.remove(u"b"_s);
        QCOMPARE(ids(model.routines()), (QStringList{u"a@1"_s, u"c@1"_s}));
        model.remove(u"x"_s);
        QCOMPARE(changed.count(), 1);
    }

    void detailApplyRoutine_data()
    {
        QTest::addColumn<Routine>("incoming");
        QTest::addColumn<int>("revision");
        QTest::addColumn<int>("told");

        // Held: r1@5, updated at minute 10.
        QTest::newRow("another routine") << routine(u"r2"_s, 9) << 5 << 0;
        QTest::newRow("an older revision") << routine(u"r1"_s, 4, 60) << 5 << 0;
        QTest::newRow("the same revision updated earlier") << routine(u"r1"_s, 5, 9) << 5 << 0;
        QTest::newRow("the same copy is taken too") << routine(u"r1"_s, 5, 10) << 5 << 1;
        QTest::newRow("a newer revision") << routine(u"r1"_s, 6) << 6 << 1;
    }

    void detailApplyRoutine()
    {
        QFETCH(Routine, incoming);
        QFETCH(int, revision);
        QFETCH(int, told);

        RoutineDetailModel detail({}, {std::make_shared<kov::test::FakeScheduleAPI>()}, routine(u"r1"_s, 5, 10));
        QList<Routine> changed;
        detail.onChanged = [&changed](const Routine &r) { changed.append(r); };
        detail.apply(incoming);
        QCOMPARE(detail.routine().revision, revision);
        QCOMPARE(changed.size(), told);
        if (told)
            QCOMPARE(changed.first(), detail.routine());
    }

    void detailApplyOccurrence()
    {
        RoutineDetailModel detail({}, {std::make_shared<kov::test::FakeScheduleAPI>()}, routine(u"r1"_s));
        detail.apply(occurrence(u"o1"_s));
        detail.apply(occurrence(u"o2"_s));
        // Another routine's run changes nothing.
        detail.apply(occurrence(u"o3"_s, u"r2"_s));
        // A known run is replaced where it stands.
        detail.apply(occurrence(u"o1"_s, u"r1"_s, OccurrenceStatus::completed));
        QCOMPARE(detail.occurrences().size(), 2);
        QCOMPARE(detail.occurrences().at(0).id, u"o1"_s);
        QCOMPARE(detail.occurrences().at(0).status, OccurrenceStatus::completed);
        QCOMPARE(detail.occurrences().at(1).id, u"o2"_s);
    }

    void detailLateRunAnswer_data()
    {
        QTest::addColumn<OccurrenceStatus>("heldStatus");
        QTest::addColumn<qint64>("heldRevision");
        QTest::addColumn<OccurrenceStatus>("lateStatus");
        QTest::addColumn<qint64>("lateRevision");
        QTest::addColumn<bool>("taken");

        using S = OccurrenceStatus;
        QTest::newRow("running after completed") << S::running << qint64(2) << S::completed << qint64(2) << true;
        QTest::newRow("completed, then a late running")
            << S::completed << qint64(2) << S::running << qint64(2) << false;
        QTest::newRow("failed, then a late dispatched")
            << S::failed << qint64(2) << S::dispatched << qint64(2) << false;
        QTest::newRow("running, then a late scheduled")
            << S::running << qint64(2) << S::scheduled << qint64(2) << false;
        QTest::newRow("waiting, then a late dispatched")
            << S::awaitingApproval << qint64(2) << S::dispatched << qint64(2) << false;
        QTest::newRow("running, then waiting for approval")
            << S::running << qint64(2) << S::awaitingApproval << qint64(2) << true;
        QTest::newRow("waiting, then running again")
            << S::awaitingApproval << qint64(2) << S::running << qint64(2) << true;
        QTest::newRow("a lower revision, even further on")
            << S::running << qint64(3) << S::completed << qint64(2) << false;
        QTest::newRow("a higher revision, even earlier")
            << S::completed << qint64(2) << S::running << qint64(3) << true;
        QTest::newRow("one end after another") << S::completed << qint64(2) << S::cancelled << qint64(2) << true;
    }

    void detailLateRunAnswer()
    {
        QFETCH(OccurrenceStatus, heldStatus);
        QFETCH(qint64, heldRevision);
        QFETCH(OccurrenceStatus, lateStatus);
        QFETCH(qint64, lateRevision);
        QFETCH(bool, taken);

        RoutineDetailModel detail({}, {std::make_shared<kov::test::FakeScheduleAPI>()}, routine(u"r1"_s));
        Occurrence held = occurrence(u"o1"_s, u"r1"_s, heldStatus);
        held.revision = heldRevision;
        detail.apply(held);
        Occurrence late = occurrence(u"o1"_s, u"r1"_s, lateStatus);
        late.revision = lateRevision;
        QSignalSpy changed(&detail, &RoutineDetailModel::occurrencesChanged);
        detail.apply(late);
        QCOMPARE(detail.occurrences(), QList<Occurrence>{taken ? late : held});
        QCOMPARE(changed.count(), taken ? 1 : 0);
    }
};

} // namespace tst_routinemodels

KOVS_TEST_GUILESS_MAIN(tst_routinemodels::TestRoutineModels);
#include "tst_routinemodels.moc"
