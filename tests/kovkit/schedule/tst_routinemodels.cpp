#include "asynctest.h"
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

    void routinesSorted_data()
    {
        QTest::addColumn<QList<Routine>>("held");
        QTest::addColumn<QStringList>("shown");

        const auto make = [](const QString &id, const QString &name, bool enabled, std::optional<qint64> nextMinutes) {
            Routine r = routine(id);
            r.definition.name = name;
            r.enabled = enabled;
            if (nextMinutes)
                r.nextRunAt = start.addSecs(*nextMinutes * 60);
            return r;
        };
        QTest::newRow("enabled first, then by name")
            << QList{make(u"p"_s, u"a"_s, false, 1), make(u"b"_s, u"b"_s, true, {}), make(u"a"_s, u"a"_s, true, {})}
            << QStringList{u"a@1"_s, u"b@1"_s, u"p@1"_s};
        QTest::newRow("the soonest next run first, one with a next run before one without")
            << QList{make(u"n"_s, u"a"_s, true, {}), make(u"l"_s, u"z"_s, true, 9), make(u"s"_s, u"z"_s, true, 2)}
            << QStringList{u"s@1"_s, u"l@1"_s, u"n@1"_s};
        QTest::newRow("names without regard to case")
            << QList{make(u"b"_s, u"beta"_s, true, 5), make(u"a"_s, u"Alpha"_s, true, 5)}
            << QStringList{u"a@1"_s, u"b@1"_s};
        QTest::newRow("equal ones keep their order")
            << QList{make(u"x"_s, u"Same"_s, true, 5), make(u"y"_s, u"same"_s, true, 5)}
            << QStringList{u"x@1"_s, u"y@1"_s};
    }

    void routinesSorted()
    {
        QFETCH(QList<Routine>, held);
        QFETCH(QStringList, shown);

        QLocale::setDefault(QLocale(u"en_US"_s));
        RoutinesModel model({}, {std::make_shared<kov::test::FakeScheduleAPI>()}, u"kov_1"_s);
        for (const Routine &r : held)
            model.apply(r);
        QCOMPARE(ids(model.sorted()), shown);
        QCOMPARE(ids(model.routines()), ids(held));
    }

    void routinesLoadAndLimit()
    {
        auto api = std::make_shared<kov::test::FakeScheduleAPI>();
        RoutinesModel model({}, {api}, u"kov_1"_s);
        QList<Routine> five;
        for (int i = 0; i < 5; ++i)
            five.append(routine(u"r%1"_s.arg(i)));
        api->answer(u"routines"_s, five);
        kov::test::runTask(model.awaitLoad());
        QVERIFY(model.hasLoaded());
        QCOMPARE(model.activeCount(), 5);
        QVERIFY(!model.canCreate());
        QCOMPARE(api->callsOf(u"routines"_s).first().arguments.value(u"kovId"_s).toString(), u"kov_1"_s);
        // Pausing one leaves room for another.
        Routine paused = routine(u"r2"_s, 2);
        paused.enabled = false;
        model.apply(paused);
        QVERIFY(model.canCreate());
        QCOMPARE(model.routine(u"r2"_s), std::optional(paused));

        // A failure keeps the list and says why; the next load replaces the whole list.
        api->fail(u"routines"_s, APIError::network(u"offline"_s));
        kov::test::runTask(model.awaitLoad());
        QCOMPARE(model.routines().size(), 5);
        QCOMPARE(model.errorMessage(), APIError::network(u"offline"_s).userMessage());
        api->answer(u"routines"_s, QList<Routine>{routine(u"r9"_s)});
        kov::test::runTask(model.awaitLoad());
        QCOMPARE(ids(model.routines()), QStringList{u"r9@1"_s});
        QCOMPARE(model.errorMessage(), QString());
        QVERIFY(!model.isLoading());
    }

    // A list answer that left before a live update or a save arrived never moves a routine back.
    void routinesLoadKeepsNewerCopies_data()
    {
        QTest::addColumn<QList<Routine>>("fetched");
        QTest::addColumn<QStringList>("expected");

        const auto named = [](Routine r, const QString &name) {
            r.definition.name = name;
            return r;
        };
        // Held: a@5 "Held", updated at minute 10.
        QTest::newRow("a lower revision stays out")
            << QList{named(routine(u"a"_s, 4, 60), u"Late"_s)} << QStringList{u"a@5 Held"_s};
        QTest::newRow("the same revision, updated earlier, stays out")
            << QList{named(routine(u"a"_s, 5, 9), u"Late"_s)} << QStringList{u"a@5 Held"_s};
        QTest::newRow("the same revision, updated as late, is taken")
            << QList{named(routine(u"a"_s, 5, 10), u"Fetched"_s)} << QStringList{u"a@5 Fetched"_s};
        QTest::newRow("a higher revision is taken")
            << QList{named(routine(u"a"_s, 6, 0), u"Fetched"_s)} << QStringList{u"a@6 Fetched"_s};
        QTest::newRow("a routine the answer leaves out goes, a new one comes")
            << QList{named(routine(u"b"_s), u"New"_s)} << QStringList{u"b@1 New"_s};
    }

    void routinesLoadKeepsNewerCopies()
    {
        QFETCH(QList<Routine>, fetched);
        QFETCH(QStringList, expected);

        auto api = std::make_shared<kov::test::FakeScheduleAPI>();
        RoutinesModel model({}, {api}, u"kov_1"_s);
        Routine held = routine(u"a"_s, 5, 10);
        held.definition.name = u"Held"_s;
        model.apply(held);
        api->answer(u"routines"_s, fetched);
        kov::test::runTask(model.awaitLoad());
        QStringList shown;
        for (const Routine &r : model.routines())
            shown.append(r.id + u'@' + QString::number(r.revision) + u' ' + r.definition.name);
        QCOMPARE(shown, expected);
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
