#include "asynctest.h"
#include "fakeconnectionsapi.h"
#include "fakefilesapi.h"
#include "fakescheduleapi.h"
#include "fakeskillsmemoryapi.h"
#include "fixtures.h"
#include "schedule/routineformmodel.h"
#include "skills/skillcomposermodel.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tst_routineform {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

// The form's clock: Monday 14 December 2026, 23:30 UTC, already Tuesday in Berlin.
const QDateTime now(QDate(2026, 12, 14), QTime(23, 30), Qt::UTC);

SkillDefinition skillDefinition(const QString &name = u"Weekly digest"_s)
{
    SkillDefinition d;
    d.name = name;
    d.instructions = u"Digest the week"_s;
    SkillInput topic;
    topic.name = u"topic"_s;
    topic.label = u"Topic"_s;
    d.inputs = {topic};
    return d;
}

Skill librarySkill(qint64 currentRevision)
{
    Skill s;
    s.id = u"skl_1"_s;
    s.workspaceId = u"wsp_9"_s;
    s.currentRevision = currentRevision;
    s.definition = skillDefinition();
    s.createdAt = QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC);
    s.updatedAt = QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
    return s;
}

Routine saved(Schedule schedule, std::optional<RoutineSkill> skill = std::nullopt)
{
    Routine r;
    r.id = u"rtn_1"_s;
    r.kovId = u"kov_1"_s;
    r.conversationId = u"cnv_1"_s;
    r.revision = 4;
    r.definition.name = u"Digest"_s;
    r.definition.schedule = std::move(schedule);
    if (skill)
        r.definition.skill = std::move(skill);
    else
        r.definition.instructions = u"Sum up the week"_s;
    r.createdAt = now;
    r.updatedAt = now;
    return r;
}

struct Harness
{
    std::shared_ptr<kov::test::FakeScheduleAPI> api = std::make_shared<kov::test::FakeScheduleAPI>();
    std::shared_ptr<kov::test::FakeSkillsMemoryAPI> skills = std::make_shared<kov::test::FakeSkillsMemoryAPI>();
    std::shared_ptr<kov::test::FakeConnectionsAPI> connections = std::make_shared<kov::test::FakeConnectionsAPI>();
    std::shared_ptr<kov::test::FakeFilesAPI> files = std::make_shared<kov::test::FakeFilesAPI>();
    QDateTime clock = now;
    std::unique_ptr<RoutineFormModel> form;

    explicit Harness(RoutineFormModel::Mode mode = RoutineFormModel::Mode::create(u"kov_1"_s),
                     const QString &zone = u"Europe/Berlin"_s, std::optional<QString> prefill = std::nullopt)
    {
        AccountContext context;
        context.now = [this] { return clock; };
        form = std::make_unique<RoutineFormModel>(std::move(context),
                                                  RoutineFormModel::Services{api, zone, skills, connections, files},
                                                  std::move(mode), u"Ada"_s, std::move(prefill));
    }

    // The Kov has the skill in its library at `currentRevision`.
    void offer(qint64 currentRevision)
    {
        skills->answer(u"skills"_s, QList<Skill>{librarySkill(currentRevision)});
        skills->answer(u"kovSkills"_s, QList<KovSkillAssignment>{{u"kov_1"_s, u"skl_1"_s, now}});
    }
};

using Setup = std::function<void(RoutineFormModel &)>;

} // namespace

class TestRoutineForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private Q_SLOTS:
    void cleanup() { kov::test::drainEventLoop(); }

    void freshForm()
    {
        Harness h;
        RoutineFormModel &f = *h.form;
        QCOMPARE(f.name(), QString());
        QCOMPARE(f.instructions(), QString());
        QCOMPARE(f.source(), RoutineFormModel::Source::instructions);
        QCOMPARE(f.frequency(), RoutineFormModel::Frequency::daily);
        QCOMPARE(f.hour(), 9);
        QCOMPARE(f.minute(), 0);
        QCOMPARE(f.weekdays(), QList<int>{1});
        QCOMPARE(f.maxTokensText(), QString());
        QCOMPARE(f.notify(), (RoutineNotify{true, true, true}));
        QCOMPARE(f.timezone(), u"Europe/Berlin"_s);
        // A day after now, in the form's zone: Wednesday there.
        QCOMPARE(f.onceDate(), QDate(2026, 12, 16));
        QVERIFY(!f.showsIssues());
    }

    void zoneChoices()
    {
        const QStringList ids = RoutineFormModel::timeZoneIdentifiers();
        QVERIFY(ids.contains(u"Europe/Berlin"_s));
        QVERIFY(std::is_sorted(ids.cbegin(), ids.cend()));
    }

    void anUnknownZoneIsKeptAndFlagged_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("a zone no system knows") << u"Mars/Base"_s;
        // The file is a zone's, but no id the system lists names it: it is never read.
        QTest::newRow("a zone file outside the zone folder")
            << kov::test::zoneIdOutsideTheZoneFolder(m_folder.path(), u"Asia/Tokyo"_s);
    }

    void anUnknownZoneIsKeptAndFlagged()
    {
        QFETCH(QString, zone);
        Harness h(RoutineFormModel::Mode::create(u"kov_1"_s), zone);
        QCOMPARE(h.form->timezone(), zone);
        QVERIFY(h.form->onceDate().isValid());
        QVERIFY(!h.form->schedule());
        QVERIFY(h.form->issues().contains(u"Choose a valid time zone."_s));
    }

    // The machine's own zone is a valid choice, also where the system's zone table leaves it out (a machine
    // set to UTC names its zone "Etc/UTC", which no table lists), and so is UTC by its usual names.
    void theMachinesOwnZoneAndUtcAreValid_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::newRow("the machine's own") << QString::fromUtf8(QTimeZone::systemTimeZoneId());
        QTest::newRow("Etc/UTC") << u"Etc/UTC"_s;
        QTest::newRow("UTC") << u"UTC"_s;
    }

    void theMachinesOwnZoneAndUtcAreValid()
    {
        QFETCH(QString, zone);
        Harness h(RoutineFormModel::Mode::create(u"kov_1"_s), zone);
        h.form->setName(u"Digest"_s);
        h.form->setInstructions(u"Sum up the day"_s);
        QVERIFY(h.form->schedule());
        QCOMPARE(h.form->issues(), QStringList());
    }

    void editing_data()
    {
        QTest::addColumn<Schedule>("schedule");
        QTest::addColumn<RoutineFormModel::Frequency>("frequency");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<QDate>("onceDate");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");

        using F = RoutineFormModel::Frequency;
        const QDate fresh(2026, 12, 16);
        QTest::newRow("weekly, days outside the week dropped")
            << Schedule::weekly({3, 1, 9}, u"07:45"_s, u"Europe/Berlin"_s) << F::selectedWeekdays << QList<int>{1, 3}
            << fresh << 7 << 45;
        QTest::newRow("once, in its own zone")
            << Schedule::once(QDateTime(QDate(2025, 3, 30), QTime(0, 30), Qt::UTC), u"Europe/Berlin"_s) << F::once
            << QList<int>{1} << QDate(2025, 3, 30) << 1 << 30;
        QTest::newRow("weekdays") << Schedule::weekdays(u"18:00"_s, u"Europe/Berlin"_s) << F::weekdays << QList<int>{1}
                                  << fresh << 18 << 0;
        Schedule unknown = Schedule::daily(u"06:10"_s, u"Europe/Berlin"_s);
        unknown.kind = ScheduleKind::fromRawValue(u"monthly"_s);
        QTest::newRow("a kind this client does not know") << unknown << F::daily << QList<int>{1} << fresh << 6 << 10;
        QTest::newRow("a time that does not read")
            << Schedule::daily(u"25:00"_s, u"Europe/Berlin"_s) << F::daily << QList<int>{1} << fresh << 9 << 0;
    }

    void editing()
    {
        QFETCH(Schedule, schedule);
        QFETCH(RoutineFormModel::Frequency, frequency);
        QFETCH(QList<int>, weekdays);
        QFETCH(QDate, onceDate);
        QFETCH(int, hour);
        QFETCH(int, minute);

        Routine routine = saved(schedule);
        routine.definition.budget.maxTokens = 50000;
        routine.definition.notify = RoutineNotify{false, true, false};
        Harness h(RoutineFormModel::Mode::edit(routine));
        RoutineFormModel &f = *h.form;
        QCOMPARE(f.frequency(), frequency);
        QCOMPARE(f.weekdays(), weekdays);
        QCOMPARE(f.onceDate(), onceDate);
        QCOMPARE(f.hour(), hour);
        QCOMPARE(f.minute(), minute);
        QCOMPARE(f.name(), u"Digest"_s);
        QCOMPARE(f.instructions(), u"Sum up the week"_s);
        QCOMPARE(f.maxTokensText(), u"50000"_s);
        QCOMPARE(f.notify(), (RoutineNotify{false, true, false}));
        QCOMPARE(f.baseline(), std::optional(routine));
    }

    void schedule_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<std::optional<Schedule>>("expected");

        using F = RoutineFormModel::Frequency;
        QTest::newRow("daily") << Setup([](RoutineFormModel &f) {
            f.setTimezone(u"Europe/Paris"_s);
            f.setHour(7);
            f.setMinute(5);
        }) << std::optional(Schedule::daily(u"07:05"_s, u"Europe/Paris"_s));
        QTest::newRow("selected weekdays, ascending") << Setup([](RoutineFormModel &f) {
            f.setFrequency(F::selectedWeekdays);
            f.setWeekdays({5, 1, 3});
        }) << std::optional(Schedule::weekly({1, 3, 5}, u"09:00"_s, u"Europe/Berlin"_s));
        QTest::newRow("no weekday") << Setup([](RoutineFormModel &f) {
            f.setFrequency(F::selectedWeekdays);
            f.setWeekdays({});
        }) << std::optional<Schedule>();
        QTest::newRow("weekdays keep no days") << Setup([](RoutineFormModel &f) {
            f.setFrequency(F::weekdays);
            f.setWeekdays({2, 4});
        }) << std::optional(Schedule::weekdays(u"09:00"_s, u"Europe/Berlin"_s));
        QTest::newRow("once, in the chosen zone") << Setup([](RoutineFormModel &f) {
            f.setFrequency(F::once);
            f.setTimezone(u"Asia/Tokyo"_s);
            f.setOnceDate(QDate(2030, 1, 15));
            f.setHour(8);
        }) << std::optional(Schedule::once(QDateTime(QDate(2030, 1, 14), QTime(23, 0), Qt::UTC), u"Asia/Tokyo"_s));
        QTest::newRow("an unknown zone") << Setup([](RoutineFormModel &f) { f.setTimezone(u"Mars/Base"_s); })
                                         << std::optional<Schedule>();
    }

    void schedule()
    {
        QFETCH(Setup, setup);
        QFETCH(std::optional<Schedule>, expected);

        Harness h;
        setup(*h.form);
        const std::optional<Schedule> made = h.form->schedule();
        QCOMPARE(made.has_value(), expected.has_value());
        if (made) {
            QCOMPARE(made->kind, expected->kind);
            QCOMPARE(made->time, expected->time);
            QCOMPARE(made->days, expected->days);
            QCOMPARE(made->timezone, expected->timezone);
            QCOMPARE(made->at.has_value(), expected->at.has_value());
            if (made->at)
                QCOMPARE(made->at->toUTC(), expected->at->toUTC());
        }
    }

    void issues_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("issues");

        using F = RoutineFormModel::Frequency;
        const auto valid = [](RoutineFormModel &f) {
            f.setName(u"Digest"_s);
            f.setInstructions(u"Sum up"_s);
        };
        QTest::newRow("valid") << Setup(valid) << QStringList();
        QTest::newRow("several, in order")
            << Setup([](RoutineFormModel &f) { f.setTimezone(u"Mars/Base"_s); })
            << QStringList{u"Give the routine a name."_s, u"Write what the Kov should do."_s,
                           u"Choose a valid time zone."_s};
        QTest::newRow("a name of 80") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setName(QString(80, u'n'));
        }) << QStringList();
        QTest::newRow("a name of 81") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setName(QString(81, u'n'));
        }) << QStringList{u"The name is too long. Use at most 80 characters."_s};
        QTest::newRow("a name of spaces") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setName(u"   "_s);
        }) << QStringList{u"Give the routine a name."_s};
        QTest::newRow("instructions of 10,000 with line breaks around") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setInstructions(u"\n"_s + QString(10000, u'i') + u"\n"_s);
        }) << QStringList();
        QTest::newRow("instructions of 10,001") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setInstructions(QString(10001, u'i'));
        }) << QStringList{u"The instructions are too long."_s};
        QTest::newRow("a skill not chosen") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setSource(RoutineFormModel::Source::skill);
        }) << QStringList{u"Choose a skill."_s};
        QTest::newRow("no weekday") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setFrequency(F::selectedWeekdays);
            f.setWeekdays({});
        }) << QStringList{u"Choose at least one weekday."_s};
        // Now is 23:30 UTC, 00:30 on the 15th in Berlin.
        QTest::newRow("once, exactly now") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setFrequency(F::once);
            f.setOnceDate(QDate(2026, 12, 15));
            f.setHour(0);
            f.setMinute(30);
        }) << QStringList{u"Choose a time in the future."_s};
        QTest::newRow("once, a minute later") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setFrequency(F::once);
            f.setOnceDate(QDate(2026, 12, 15));
            f.setHour(0);
            f.setMinute(31);
        }) << QStringList();
        for (const QString &budget : {u"0"_s, u"-5"_s, u"12k"_s, u"1 000"_s, u"1.5"_s})
            QTest::addRow("budget %s", qPrintable(budget)) << Setup([valid, budget](RoutineFormModel &f) {
                valid(f);
                f.setMaxTokensText(budget);
            }) << QStringList{u"The token budget must be a positive whole number, or empty."_s};
        QTest::newRow("budget with spaces around") << Setup([valid](RoutineFormModel &f) {
            valid(f);
            f.setMaxTokensText(u" 1200 "_s);
        }) << QStringList();
    }

    void issues()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, issues);

        Harness h;
        setup(*h.form);
        QCOMPARE(h.form->issues(), issues);
        QCOMPARE(h.form->isValid(), issues.isEmpty());
        QCOMPARE(h.form->definition().has_value(), issues.isEmpty());
    }

    // The budget is read by a rule of its own: a decimal integer with an optional sign and nothing else,
    // within 64 bits. What is not at least 1 is then refused by the issues.
    void maxTokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");

        const std::optional<qint64> none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("spaces around") << u" 1200 "_s << std::optional<qint64>(1200);
        QTest::newRow("line breaks and tabs around") << u"\n42\t"_s << std::optional<qint64>(42);
        QTest::newRow("a plus") << u"+7"_s << std::optional<qint64>(7);
        QTest::newRow("zero") << u"0"_s << std::optional<qint64>(0);
        QTest::newRow("a minus") << u"-5"_s << std::optional<qint64>(-5);
        QTest::newRow("the largest") << u"9223372036854775807"_s
                                     << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("one more") << u"9223372036854775808"_s << none;
        QTest::newRow("the smallest") << u"-9223372036854775808"_s
                                      << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("one less") << u"-9223372036854775809"_s << none;
        QTest::newRow("a unit") << u"12k"_s << none;
        QTest::newRow("a space inside") << u"1 000"_s << none;
        QTest::newRow("a separator") << u"1,000"_s << none;
        QTest::newRow("a fraction") << u"1.5"_s << none;
        QTest::newRow("a sign alone") << u"+"_s << none;
        QTest::newRow("two signs") << u"+-5"_s << none;
        QTest::newRow("digits of another script") << u"\u0661\u0662"_s << none;
    }

    void maxTokens()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        Harness h;
        h.form->setMaxTokensText(text);
        QCOMPARE(h.form->maxTokens(), expected);
    }

    // A one-time run at a local time the clock skips moves forward across the change, so that the form can
    // be reviewed and saved.
    void aSkippedLocalTimeMovesForward_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QDateTime>("at");

        QTest::newRow("Paris, 02:30 as 02:00 becomes 03:00") << u"Europe/Paris"_s << QDate(2027, 3, 28) << 2 << 30
                                                             << QDateTime(QDate(2027, 3, 28), QTime(1, 30), Qt::UTC);
        QTest::newRow("New York, 02:15 as 02:00 becomes 03:00")
            << u"America/New_York"_s << QDate(2027, 3, 14) << 2 << 15
            << QDateTime(QDate(2027, 3, 14), QTime(7, 15), Qt::UTC);
        QTest::newRow("Lord Howe, 02:10 as 02:00 becomes 02:30")
            << u"Australia/Lord_Howe"_s << QDate(2027, 10, 3) << 2 << 10
            << QDateTime(QDate(2027, 10, 2), QTime(15, 40), Qt::UTC);
    }

    void aSkippedLocalTimeMovesForward()
    {
        QFETCH(QString, zone);
        QFETCH(QDate, day);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QDateTime, at);

        Harness h;
        RoutineFormModel &f = *h.form;
        f.setName(u"Digest"_s);
        f.setInstructions(u"Sum up"_s);
        f.setFrequency(RoutineFormModel::Frequency::once);
        f.setTimezone(zone);
        f.setOnceDate(day);
        f.setHour(hour);
        f.setMinute(minute);
        const std::optional<Schedule> made = f.schedule();
        QVERIFY(made && made->at);
        QCOMPARE(made->at->toUTC(), at);
        QVERIFY(f.isValid());
        h.api->answer(u"previewSchedule"_s, SchedulePreview{});
        kov::test::runTask(f.awaitReview());
        QCOMPARE(f.step(), RoutineFormModel::Step::confirm);
    }

    // A one-time run in the hour the clock passes twice keeps the instant it is stored at through an edit of
    // something else: the local time alone names two.
    void aRepeatedHourKeepsItsStoredInstant_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("hour");

        QTest::newRow("Paris, the first 02:30")
            << u"Europe/Paris"_s << QDateTime(QDate(2027, 10, 31), QTime(0, 30), Qt::UTC) << 2;
        QTest::newRow("Paris, the second 02:30")
            << u"Europe/Paris"_s << QDateTime(QDate(2027, 10, 31), QTime(1, 30), Qt::UTC) << 2;
        QTest::newRow("New York, the first 01:30")
            << u"America/New_York"_s << QDateTime(QDate(2027, 11, 7), QTime(5, 30), Qt::UTC) << 1;
        QTest::newRow("New York, the second 01:30")
            << u"America/New_York"_s << QDateTime(QDate(2027, 11, 7), QTime(6, 30), Qt::UTC) << 1;
    }

    void aRepeatedHourKeepsItsStoredInstant()
    {
        QFETCH(QString, zone);
        QFETCH(QDateTime, at);
        QFETCH(int, hour);

        Harness h(RoutineFormModel::Mode::edit(saved(Schedule::once(at, zone))));
        RoutineFormModel &f = *h.form;
        QCOMPARE(f.hour(), hour);
        QCOMPARE(f.minute(), 30);
        f.setName(u"Renamed"_s);
        const std::optional<RoutineDefinition> made = f.definition();
        QVERIFY(made && made->schedule.at);
        QCOMPARE(made->schedule.at->toUTC(), at);
    }

    void instructionsDefinition()
    {
        Harness h;
        h.form->setName(u"  Digest "_s);
        h.form->setInstructions(u"\n Sum up \n"_s);
        h.form->setMaxTokensText(u"+7"_s);
        h.form->setNotifyOnComplete(false);
        const std::optional<RoutineDefinition> made = h.form->definition();
        QVERIFY(made);
        QCOMPARE(made->name, u"Digest"_s);
        QCOMPARE(made->instructions, std::optional(u"Sum up"_s));
        QVERIFY(!made->skill);
        QCOMPARE(made->budget.maxTokens, std::optional<qint64>(7));
        QCOMPARE(made->notify, (RoutineNotify{false, true, true}));
        const std::optional<RoutineSummary> summary = h.form->summary(std::nullopt);
        QVERIFY(summary);
        QCOMPARE(summary->kovName, u"Ada"_s);
        QCOMPARE(summary->workLabel, u"Instructions"_s);
    }

    void review()
    {
        Harness h;
        // Without a definition: the issues show, nothing is sent.
        kov::test::runTask(h.form->awaitReview());
        QVERIFY(h.form->showsIssues());
        QCOMPARE(h.api->callCount(u"previewSchedule"_s), 0);

        h.form->setName(u"Digest"_s);
        h.form->setInstructions(u"Sum up"_s);
        h.api->fail(u"previewSchedule"_s, APIError::network(u"offline"_s));
        kov::test::runTask(h.form->awaitReview());
        QCOMPARE(h.form->step(), RoutineFormModel::Step::form);
        QCOMPARE(h.form->errorMessage(), APIError::network(u"offline"_s).userMessage());

        SchedulePreview preview;
        for (int i = 1; i <= 4; ++i)
            preview.next.append(now.addDays(i));
        h.api->answer(u"previewSchedule"_s, preview);
        kov::test::runTask(h.form->awaitReview());
        QCOMPARE(h.form->step(), RoutineFormModel::Step::confirm);
        QCOMPARE(h.form->errorMessage(), QString());
        QVERIFY(!h.form->isLoadingPreview());
        QCOMPARE(h.form->summary()->nextRuns.size(), 3);
        h.form->backToForm();
        QCOMPARE(h.form->step(), RoutineFormModel::Step::form);
        QCOMPARE(h.form->preview(), std::optional(preview));
    }

    void createRepeatsItsOperationIdUntilTheDefinitionChanges()
    {
        Harness h;
        int operationIds = 0;
        AccountContext context;
        context.now = [] { return now; };
        context.makeOperationId = [&operationIds] { return u"op_%1"_s.arg(++operationIds); };
        RoutineFormModel form(std::move(context),
                              RoutineFormModel::Services{h.api, u"Europe/Berlin"_s, h.skills, h.connections, h.files},
                              RoutineFormModel::Mode::create(u"kov_1"_s), u"Ada"_s, u"Sum up the week"_s);
        QList<Routine> told;
        form.onSaved = [&told](const Routine &r) { told.append(r); };

        h.api->fail(u"createRoutine"_s, APIError::network(u"offline"_s));
        QVERIFY(!kov::test::runTask(form.awaitSave()));
        h.api->fail(u"createRoutine"_s, APIError::network(u"offline"_s));
        QVERIFY(!kov::test::runTask(form.awaitSave()));
        form.setHour(10);
        const Routine created = saved(Schedule::daily(u"10:00"_s, u"Europe/Berlin"_s));
        h.api->answer(u"createRoutine"_s, created);
        QVERIFY(kov::test::runTask(form.awaitSave()));
        QStringList sent;
        for (const auto &call : h.api->callsOf(u"createRoutine"_s)) {
            sent.append(call.arguments.value(u"operationId"_s).toString());
            QCOMPARE(call.arguments.value(u"kovId"_s).toString(), u"kov_1"_s);
        }
        QCOMPARE(sent, (QStringList{u"op_1"_s, u"op_1"_s, u"op_2"_s}));
        QCOMPARE(form.savedRoutine(), std::optional(created));
        QCOMPARE(form.baseline(), std::optional(created));
        QCOMPARE(told, QList<Routine>{created});
        QVERIFY(!form.isSaving());
    }

    void saveFailures_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<std::function<void(Harness &)>>("script");
        QTest::addColumn<RoutineFormModel::Step>("step");
        QTest::addColumn<qint64>("nextExpected");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");

        using S = RoutineFormModel::Step;
        const auto serverError = [](APIErrorCode code) {
            return APIError::server(code, u"Refused."_s, std::nullopt, std::nullopt, 409, std::nullopt);
        };
        const auto newer = [](qint64 revision) {
            Routine r = saved(Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s));
            r.revision = revision;
            return r;
        };
        const QString changed7 =
            u"This routine changed on another device (now revision 7). Your edits are still here. Review them, then "
            "save again."_s;
        QTest::newRow("a conflict with the current routine")
            << true << std::function<void(Harness &)>([newer](Harness &h) {
                   h.api->fail(u"updateRoutine"_s, RoutineConflictError(newer(7), u"Changed."_s));
               })
            << S::form << qint64(7) << changed7 << QString();
        QTest::newRow("a conflict without it, fetched") << true << std::function<void(Harness &)>([newer](Harness &h) {
            h.api->fail(u"updateRoutine"_s, RoutineConflictError(std::nullopt, u"Changed."_s));
            h.api->answer(u"routine"_s, newer(7));
        }) << S::form << qint64(7) << changed7 << QString();
        QTest::newRow("a conflict code, fetched")
            << true << std::function<void(Harness &)>([serverError, newer](Harness &h) {
                   h.api->fail(u"updateRoutine"_s, serverError(APIErrorCode::conflict));
                   h.api->answer(u"routine"_s, newer(7));
               })
            << S::form << qint64(7) << changed7 << QString();
        QTest::newRow("a conflict, the fetch fails")
            << true << std::function<void(Harness &)>([](Harness &h) {
                   h.api->fail(u"updateRoutine"_s, RoutineConflictError(std::nullopt, u"Changed."_s));
                   h.api->fail(u"routine"_s, APIError::network(u"offline"_s));
               })
            << S::form << qint64(4)
            << u"This routine changed on another device, and its latest version could not be loaded: "_s +
                   APIError::network(u"offline"_s).userMessage() + u" Try again."_s
            << QString();
        QTest::newRow("a conflict carrying an older copy keeps the baseline")
            << true << std::function<void(Harness &)>([newer](Harness &h) {
                   h.api->fail(u"updateRoutine"_s, RoutineConflictError(newer(3), u"Changed."_s));
               })
            << S::form << qint64(4)
            << u"This routine changed on another device (now revision 4). Your edits are still here. Review them, "
               "then save again."_s
            << QString();
        QTest::newRow("the active-routine limit")
            << false << std::function<void(Harness &)>([serverError](Harness &h) {
                   h.api->fail(u"createRoutine"_s, serverError(APIErrorCode::limitReached));
               })
            << S::confirm << qint64(0) << QString()
            << u"This Kov already has 5 active routines. Pause or delete one, then try again."_s;
    }

    void saveFailures()
    {
        QFETCH(bool, editing);
        QFETCH(std::function<void(Harness &)>, script);
        QFETCH(RoutineFormModel::Step, step);
        QFETCH(qint64, nextExpected);
        QFETCH(QString, notice);
        QFETCH(QString, error);

        const Routine routine = saved(Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s));
        Harness h(editing ? RoutineFormModel::Mode::edit(routine) : RoutineFormModel::Mode::create(u"kov_1"_s),
                  u"Europe/Berlin"_s, u"Sum up the week"_s);
        h.api->answer(u"previewSchedule"_s, SchedulePreview{});
        kov::test::runTask(h.form->awaitReview());
        QCOMPARE(h.form->step(), RoutineFormModel::Step::confirm);
        h.form->setMinute(15); // an edit of the user's own, kept through a conflict
        script(h);
        QVERIFY(!kov::test::runTask(h.form->awaitSave()));
        QCOMPARE(h.form->step(), step);
        QCOMPARE(h.form->notice(), notice);
        QCOMPARE(h.form->errorMessage(), error);
        QCOMPARE(h.form->minute(), 15);
        QVERIFY(!h.form->isSaving());
        if (!editing)
            return;
        QCOMPARE(h.api->callsOf(u"updateRoutine"_s).first().arguments.value(u"expectedRevision"_s).toInteger(), 4);
        // The next save goes against the revision now known.
        h.api->answer(u"updateRoutine"_s, routine);
        QVERIFY(kov::test::runTask(h.form->awaitSave()));
        QCOMPARE(h.api->callsOf(u"updateRoutine"_s).last().arguments.value(u"expectedRevision"_s).toInteger(),
                 nextExpected);
    }

    void oneSaveAtATime()
    {
        Harness h(RoutineFormModel::Mode::create(u"kov_1"_s), u"Europe/Berlin"_s, u"Sum up the week"_s);
        h.api->answer(u"createRoutine"_s, saved(Schedule::daily(u"09:00"_s, u"Europe/Berlin"_s)));
        h.api->hold(u"createRoutine"_s);
        QCoro::Task<bool> saving = h.form->awaitSave();
        QVERIFY(h.form->isSaving());
        QVERIFY(!kov::test::runTask(h.form->awaitSave()));
        QVERIFY(h.form->showsIssues());
        QCOMPARE(h.api->callCount(u"createRoutine"_s), 1);
        h.api->release(u"createRoutine"_s);
        QVERIFY(kov::test::runTask(std::move(saving)));
    }

    void restoresThePinnedSkill_data()
    {
        QTest::addColumn<bool>("revisionAnswers");
        QTest::addColumn<qint64>("libraryRevision");
        QTest::addColumn<bool>("restored");

        QTest::newRow("the pinned revision from the service") << true << qint64(5) << true;
        QTest::newRow("the service fails, the library has that revision") << false << qint64(3) << true;
        QTest::newRow("the service fails, the library moved on") << false << qint64(5) << false;
    }

    void restoresThePinnedSkill()
    {
        QFETCH(bool, revisionAnswers);
        QFETCH(qint64, libraryRevision);
        QFETCH(bool, restored);

        const Routine routine = saved(Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s),
                                      RoutineSkill{u"skl_1"_s, 3, {{u"topic"_s, u"Rust"_s}}});
        Harness h(RoutineFormModel::Mode::edit(routine));
        h.offer(libraryRevision);
        if (revisionAnswers)
            h.skills->answer(u"skillRevision"_s, SkillRevision{u"skl_1"_s, 3, skillDefinition(), now, std::nullopt});
        else
            h.skills->fail(u"skillRevision"_s, APIError::network(u"offline"_s));
        QCOMPARE(h.form->source(), RoutineFormModel::Source::skill);
        QCOMPARE(h.form->instructions(), QString());
        kov::test::runTask(h.form->awaitPrepare());

        const SkillComposerModel &composer = *h.form->skillComposer();
        QCOMPARE(composer.selected().has_value(), restored);
        if (!restored) {
            QCOMPARE(h.form->notice(), u"The skill revision this routine uses could not be loaded. Choose a skill "
                                       "again, or try later."_s);
            QCOMPARE(h.form->issues(), QStringList{u"Choose a skill."_s});
            return;
        }
        QCOMPARE(h.form->notice(), QString());
        QCOMPARE(composer.values().value(u"topic"_s), u"Rust"_s);
        // The edited routine keeps its own revision.
        const std::optional<RoutineDefinition> made = h.form->definition();
        QVERIFY(made);
        QCOMPARE(made->skill, std::optional(RoutineSkill{u"skl_1"_s, 3, {{u"topic"_s, u"Rust"_s}}}));
        QVERIFY(!made->instructions);
        // The choice stands in for the routine's revision only: it joins no list, and it carries the
        // library's own dates, never made-up ones.
        for (const Skill &offered : composer.skills())
            QCOMPARE(offered.currentRevision, libraryRevision);
        QCOMPARE(composer.selected()->createdAt, librarySkill(libraryRevision).createdAt);
        QCOMPARE(composer.selected()->updatedAt, librarySkill(libraryRevision).updatedAt);
    }

    void aStandInWithoutTheLibraryCarriesNoDates()
    {
        // The pinned skill is no longer in the Kov's library, but its revision still loads.
        const Routine routine = saved(Schedule::daily(u"07:00"_s, u"Europe/Berlin"_s), RoutineSkill{u"skl_1"_s, 3, {}});
        Harness h(RoutineFormModel::Mode::edit(routine));
        h.skills->answer(u"skills"_s, QList<Skill>{});
        h.skills->answer(u"kovSkills"_s, QList<KovSkillAssignment>{});
        h.skills->answer(u"skillRevision"_s, SkillRevision{u"skl_1"_s, 3, skillDefinition(), now, std::nullopt});
        kov::test::runTask(h.form->awaitPrepare());
        const std::optional<Skill> chosen = h.form->skillComposer()->selected();
        QVERIFY(chosen);
        QCOMPARE(chosen->currentRevision, 3);
        QVERIFY(!chosen->createdAt.isValid());
        QVERIFY(!chosen->updatedAt.isValid());
        QVERIFY(h.form->skillComposer()->skills().isEmpty());
    }
};

} // namespace tst_routineform

KOVS_TEST_GUILESS_MAIN(tst_routineform::TestRoutineForm);
#include "tst_routineform.moc"
