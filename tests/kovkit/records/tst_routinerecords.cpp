#include "fixtures.h"
#include "networking/endpoints/scheduleendpoints.h"
#include "records/activity.h"
#include "records/routine.h"
#include "roundtrip.h"
#include "schedule/activitytexts.h"
#include "testmain.h"

#include <QTest>

namespace tst_routinerecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QDateTime utc(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

QJsonObject fixtureObject(const char *name)
{
    return json(fixtureBytes(u"records/"_s + QString::fromLatin1(name))).toObject();
}

// The columns of a field table: the key, its JSON value (empty: the key is removed) and what is expected:
// "fails" for a decoding error, empty for a key left out when writing, else the written field.
void fieldColumns()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");
}

void fieldRow(const char *name, const char *key, const char *value, const char *expected)
{
    QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(value) << QByteArray(expected);
}

template <class T>
void checkField(const QJsonObject &base, const QString &key, const QByteArray &value, const QByteArray &expected)
{
    const QJsonObject object = with(base, key, value);
    if (expected == "fails") {
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<T>(object));
        return;
    }
    const T record = decode<T>(object);
    const QJsonObject encoded = encode(record).toObject();
    if (expected.isEmpty())
        QVERIFY2(!encoded.contains(key), qPrintable(key));
    else
        QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
}

Routine routineAt(qint64 revision, const char *updatedAt)
{
    Routine routine;
    routine.id = u"rt"_s;
    routine.revision = revision;
    routine.updatedAt = utc(updatedAt);
    return routine;
}

} // namespace

class TestRoutineRecords : public QObject
{
    Q_OBJECT

private slots:
    // ---- routines ------------------------------------------------------------------------------------

    void routineFixtures()
    {
        const Routine full = roundTrip<Routine>(fixtureBytes(u"records/routine-full.json"_s));
        QCOMPARE(full.name(), u"Morning brief"_s);
        QVERIFY(full.isPaused());
        QVERIFY(!full.isFinished());
        QCOMPARE(full.revision, 4);
        QCOMPARE(full.definition.schedule, Schedule::weekly({1, 3, 5}, u"07:30"_s, u"Europe/Berlin"_s));
        QCOMPARE(full.definition.instructions, std::nullopt);
        QCOMPARE(full.definition.skill->inputs.value(u"topic"_s), u"news"_s);
        QCOMPARE(full.definition.budget.maxTokens, std::optional<qint64>(50000));
        QCOMPARE(full.definition.notify, (RoutineNotify{false, true, true}));
        QCOMPARE(full.pausedReason, std::optional(PausedReason(PausedReasonCase::failures)));
        QCOMPARE(full.updatedAt, utc("2026-10-01T06:00:00.125Z"));

        const Routine minimal = roundTrip<Routine>(fixtureBytes(u"records/routine-minimal.json"_s));
        QCOMPARE(minimal.conversationId, QString());
        QVERIFY(minimal.enabled);
        QVERIFY(minimal.isFinished());
        QCOMPARE(minimal.revision, 1);
        QCOMPARE(minimal.consecutiveFailures, 0);
        QCOMPARE(minimal.nextRunAt, std::nullopt);
        QCOMPARE(minimal.pausedReason, std::nullopt);
        QCOMPARE(minimal.createdAt, utc("1970-01-01T00:00:00Z"));
        QCOMPARE(minimal.updatedAt, minimal.createdAt);
        QCOMPARE(minimal.definition.notify, (RoutineNotify{true, true, true}));
        QVERIFY(!minimal.definition.notify.isNone());
        QVERIFY((RoutineNotify{false, false, false}).isNone());
    }

    void routineFields_data()
    {
        fieldColumns();
        fieldRow("next run not a date", "nextRunAt", R"("soon")", "");
        fieldRow("created not a date", "createdAt", R"("soon")", "fails");
        fieldRow("updated defaults to created", "updatedAt", "", R"("2026-09-01T10:00:00.000Z")");
        fieldRow("updated not a date", "updatedAt", R"("2026-09-01")", "fails");
        fieldRow("unknown pause reason kept", "pausedReason", R"("vacation")", R"("vacation")");
        fieldRow("pause reason a number", "pausedReason", "3", "");
        fieldRow("enabled a text", "enabled", R"("yes")", "fails");
        fieldRow("revision absent", "revision", "", "1");
        fieldRow("revision a text", "revision", R"("4")", "fails");
        fieldRow("failures null", "consecutiveFailures", "null", "0");
        fieldRow("conversation a number", "conversationId", "7", "fails");
        fieldRow("definition absent", "definition", "", "fails");
        fieldRow("definition without schedule", "definition", R"({"name":"x"})", "fails");
        fieldRow("kov id null", "kovId", "null", "fails");
    }

    void routineFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        checkField<Routine>(fixtureObject("routine-full.json"), key, value, expected);
    }

    void definitionFields_data()
    {
        fieldColumns();
        fieldRow("name absent", "name", "", R"("")");
        fieldRow("instructions a number", "instructions", "5", "fails");
        fieldRow("no instructions written as null", "instructions", "", "null");
        fieldRow("notify absent: all on", "notify", "", R"({"onApproval":true,"onComplete":true,"onFailure":true})");
        fieldRow("notify: a missing flag is on", "notify", R"({"onComplete":false})",
                 R"({"onApproval":true,"onComplete":false,"onFailure":true})");
        fieldRow("notify: one bad flag drops the object", "notify", R"({"onComplete":"no","onFailure":false})",
                 R"({"onApproval":true,"onComplete":true,"onFailure":true})");
        fieldRow("skill without revision dropped", "skill", R"({"skillId":"s"})", "null");
        fieldRow("skill without inputs", "skill", R"({"skillId":"s","revision":1})",
                 R"({"inputs":{},"revision":1,"skillId":"s"})");
        fieldRow("skill inputs not all texts", "skill", R"({"skillId":"s","revision":1,"inputs":{"a":"x","b":2}})",
                 R"({"inputs":{},"revision":1,"skillId":"s"})");
        fieldRow("budget cap not a number", "budget", R"({"maxTokens":"lots"})", R"({"maxTokens":null})");
        fieldRow("budget a text", "budget", R"("none")", R"({"maxTokens":null})");
        fieldRow("budget with a cap", "budget", R"({"maxTokens":1000})", R"({"maxTokens":1000})");
        fieldRow("schedule a text", "schedule", R"("daily")", "fails");
    }

    void definitionFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        checkField<RoutineDefinition>(json(R"({"name":"n","schedule":{"kind":"daily","time":"08:00"},)"
                                           R"("skill":{"skillId":"s","revision":1}})")
                                          .toObject(),
                                      key, value, expected);
    }

    void definitionWithInstructions()
    {
        RoutineDefinition definition;
        definition.name = u"Check"_s;
        definition.schedule = Schedule::daily(u"08:00"_s, u"Europe/Berlin"_s);
        definition.instructions = u"Look at the news."_s;
        QCOMPARE(Coding::encodeBytes(definition),
                 QByteArray(R"({"budget":{"maxTokens":null},"instructions":"Look at the news.","name":"Check",)"
                            R"("notify":{"onApproval":true,"onComplete":true,"onFailure":true},)"
                            R"("schedule":{"kind":"daily","time":"08:00","timezone":"Europe/Berlin"},"skill":null})"));
        QCOMPARE(decode<RoutineDefinition>(encode(definition)), definition);
    }

    void schedules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written"); // "fails" when the schedule does not decode

        const auto row = [](const char *name, const char *text, const char *written) {
            QTest::newRow(name) << QByteArray(text) << QByteArray(written);
        };
        row("no keys", "{}", R"({"kind":"","timezone":"UTC"})");
        row("unknown kind keeps all it holds",
            R"({"kind":"hourly","at":"2026-10-01T08:00:00Z","time":"09:00","days":[2,1]})",
            R"({"at":"2026-10-01T08:00:00.000Z","days":[2,1],"kind":"hourly","time":"09:00","timezone":"UTC"})");
        row("unknown kind without days", R"({"kind":"hourly","days":[]})", R"({"kind":"hourly","timezone":"UTC"})");
        row("kind matched case-sensitively", R"({"kind":"Daily","time":"09:00"})",
            R"({"kind":"Daily","time":"09:00","timezone":"UTC"})");
        row("kind a number", R"({"kind":3})", "fails");
        row("zone a number", R"({"kind":"daily","timezone":5})", "fails");
        row("not an object", R"("daily")", "fails");
        row("at not a date", R"({"kind":"once","at":"tomorrow"})", R"({"kind":"once","timezone":"UTC"})");
        row("time a number", R"({"kind":"daily","time":9,"timezone":"Europe/Berlin"})",
            R"({"kind":"daily","timezone":"Europe/Berlin"})");
        row("days a text", R"({"kind":"weekly","days":"mon","time":"09:00"})",
            R"({"days":[],"kind":"weekly","time":"09:00","timezone":"UTC"})");
        row("days with a text", R"({"kind":"weekly","days":[1,"2"]})",
            R"({"days":[],"kind":"weekly","timezone":"UTC"})");
        row("weekly days sorted", R"({"kind":"weekly","days":[5,1,3],"time":"09:00"})",
            R"({"days":[1,3,5],"kind":"weekly","time":"09:00","timezone":"UTC"})");
        row("daily sends neither at nor days",
            R"({"kind":"daily","at":"2026-10-01T08:00:00Z","days":[1],"time":"08:00"})",
            R"({"kind":"daily","time":"08:00","timezone":"UTC"})");
        row("weekdays sends its time", R"({"kind":"weekdays","time":"08:00","days":[1]})",
            R"({"kind":"weekdays","time":"08:00","timezone":"UTC"})");
        row("once sends at only", R"({"kind":"once","at":"2026-10-01T08:00:00Z","time":"08:00","days":[1]})",
            R"({"at":"2026-10-01T08:00:00.000Z","kind":"once","timezone":"UTC"})");
        row("once without at", R"({"kind":"once"})", R"({"kind":"once","timezone":"UTC"})");
        row("empty zone stays empty", R"({"kind":"daily","timezone":""})", R"({"kind":"daily","timezone":""})");
        row("odd values kept unchecked", R"({"kind":"weekly","days":[0,9],"time":"25:99","timezone":"Mars/Base"})",
            R"({"days":[0,9],"kind":"weekly","time":"25:99","timezone":"Mars/Base"})");
    }

    void schedules()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        if (written == "fails") {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<Schedule>(text));
            return;
        }
        QCOMPARE(Coding::encodeBytes(Coding::decodeBytes<Schedule>(text)), written);
    }

    void weeklyKeepsItsOwnOrder()
    {
        const Schedule schedule = Schedule::weekly({5, 1, 3}, u"09:00"_s, u"UTC"_s);
        QCOMPARE(encode(schedule).toObject().value("days"_L1), json("[1,3,5]"));
        QCOMPARE(schedule.days, (QList<qint64>{5, 1, 3}));
        QCOMPARE(Schedule::once(utc("2026-10-01T08:00:00Z"), u"UTC"_s).time, std::nullopt);
        QCOMPARE(Schedule::weekdays(u"08:00"_s, u"UTC"_s).kind, ScheduleKind(ScheduleKindCase::weekdays));
    }

    void hourMinute_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("hour"); // -1: nothing
        QTest::addColumn<int>("minute");
        const auto row = [](const char *time, int hour, int minute) {
            QTest::newRow(time) << QString::fromLatin1(time) << hour << minute;
        };
        row("07:05", 7, 5);
        row("23:59", 23, 59);
        row("00:00", 0, 0);
        row("9:30", 9, 30);
        row("9:5", 9, 5);
        row("+9:30", 9, 30);
        row("9::30", 9, 30);
        row(":9:30", 9, 30);
        row("-0:30", 0, 30);
        row("24:00", -1, 0);
        row("12:60", -1, 0);
        row("12", -1, 0);
        row("12:30:00", -1, 0);
        row("", -1, 0);
        row(" 9:30", -1, 0);
        row("9:3a", -1, 0);
        row("-1:00", -1, 0);
        row("+:30", -1, 0);
        row("99999999999999999999:00", -1, 0);
    }

    void hourMinute()
    {
        QFETCH(QString, time);
        QFETCH(int, hour);
        QFETCH(int, minute);
        Schedule schedule = Schedule::daily(time, u"UTC"_s);
        const auto expected = hour < 0 ? std::nullopt : std::optional(std::pair{hour, minute});
        QCOMPARE(schedule.hourMinute(), expected);
        schedule.time = std::nullopt;
        QCOMPARE(schedule.hourMinute(), std::nullopt);
    }

    void formatTime()
    {
        QCOMPARE(Schedule::formatTime(0, 0), u"00:00"_s);
        QCOMPARE(Schedule::formatTime(9, 30), u"09:30"_s);
        QCOMPARE(Schedule::formatTime(7, 5), u"07:05"_s);
        QCOMPARE(Schedule::formatTime(23, 59), u"23:59"_s);
    }

    void pausedReasons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("user") << u"user"_s << u"You paused this routine."_s;
        QTest::newRow("failures") << u"failures"_s
                                  << u"Paused after three failed runs in a row. Check the last runs, then resume."_s;
        QTest::newRow("skill") << u"skill_unavailable"_s
                               << u"Paused because its skill is no longer available. Edit the routine to choose "
                                  u"another skill, then resume."_s;
        QTest::newRow("connection") << u"connection_revoked"_s
                                    << u"Paused because a connected account was revoked or changed. Reconnect it in "
                                       u"Connections, then resume."_s;
        QTest::newRow("unknown") << u"vacation"_s << u"Paused by the service."_s;
        QTest::newRow("case-sensitive") << u"User"_s << u"Paused by the service."_s;
    }

    void pausedReasons()
    {
        QFETCH(QString, text);
        QFETCH(QString, sentence);
        const PausedReason reason = decode<PausedReason>(QJsonValue(text));
        QCOMPARE(explanation(reason), sentence);
        QCOMPARE(encode(reason).toString(), text);
    }

    void newerOrEqual_data()
    {
        QTest::addColumn<qint64>("revision");
        QTest::addColumn<QString>("updatedAt");
        QTest::addColumn<qint64>("otherRevision");
        QTest::addColumn<QString>("otherUpdatedAt");
        QTest::addColumn<bool>("newerOrEqual");
        const QString early = u"2026-10-01T08:00:00Z"_s;
        const QString late = u"2026-10-01T09:00:00Z"_s;
        QTest::newRow("higher revision, older date") << qint64(5) << early << qint64(4) << late << true;
        QTest::newRow("lower revision, later date") << qint64(4) << late << qint64(5) << early << false;
        QTest::newRow("same revision, later date") << qint64(4) << late << qint64(4) << early << true;
        QTest::newRow("same revision, earlier date") << qint64(4) << early << qint64(4) << late << false;
        QTest::newRow("same revision and date") << qint64(4) << early << qint64(4) << early << true;
    }

    void newerOrEqual()
    {
        QFETCH(qint64, revision);
        QFETCH(QString, updatedAt);
        QFETCH(qint64, otherRevision);
        QFETCH(QString, otherUpdatedAt);
        QFETCH(bool, newerOrEqual);
        const Routine self = routineAt(revision, updatedAt.toLatin1().constData());
        const Routine other = routineAt(otherRevision, otherUpdatedAt.toLatin1().constData());
        QCOMPARE(self.isNewerOrEqual(other), newerOrEqual);
    }

    void listAnswerFailsAsAWhole()
    {
        const QJsonObject good = fixtureObject("routine-minimal.json");
        const QJsonObject bad = with(good, u"definition"_s, QByteArray());
        QCOMPARE(decode<RoutinesResponse>(QJsonObject{{u"routines"_s, QJsonArray{good, good}}}).routines.size(), 2);
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 decode<RoutinesResponse>(QJsonObject{{u"routines"_s, QJsonArray{good, bad}}}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<RoutinesResponse>(QJsonObject()));
    }

    void conflict()
    {
        QCOMPARE(decode<RoutineConflictBody>(json(R"({"error":{"code":"conflict"}})")).current, std::nullopt);
        QCOMPARE(decode<RoutineConflictBody>(json(R"({"current":{"id":"rt"}})")).current, std::nullopt);
        const QJsonObject current = fixtureObject("routine-full.json");
        const RoutineConflictBody body = decode<RoutineConflictBody>(QJsonObject{{u"current"_s, current}});
        QCOMPARE(body.current, std::optional(decode<Routine>(current)));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<RoutineConflictBody>(json("[]")));

        const RoutineConflictError error(body.current, ScheduleEndpoints::routineChangedElsewhere());
        QCOMPARE(error.message(), u"This routine changed on another device."_s);
        QCOMPARE(error.current()->revision, 4);
        QCOMPARE(QByteArray(error.what()), QByteArray("This routine changed on another device."));
        try {
            throw error;
        } catch (const std::exception &caught) {
            QVERIFY(dynamic_cast<const RoutineConflictError *>(&caught));
        }
    }

    void schedulePreview_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("next"); // -1: the preview fails
        QTest::addColumn<int>("notes");
        QTest::newRow("empty") << QByteArray("{}") << 0 << 0;
        QTest::newRow("full") << QByteArray(R"({"next":["2026-10-01T08:00:00Z","2026-10-02T08:00:00Z"],)"
                                            R"("notes":["Clocks change on 25 October."]})")
                              << 2 << 1;
        QTest::newRow("one bad date") << QByteArray(R"({"next":["2026-10-01T08:00:00Z","tomorrow"]})") << -1 << 0;
        QTest::newRow("notes a text") << QByteArray(R"({"notes":"none"})") << -1 << 0;
    }

    void schedulePreview()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, next);
        QFETCH(int, notes);
        if (next < 0) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<SchedulePreview>(text));
            return;
        }
        const SchedulePreview preview = roundTrip<SchedulePreview>(text);
        QCOMPARE(preview.next.size(), next);
        QCOMPARE(preview.notes.size(), notes);
    }

    // ---- occurrences and activity ---------------------------------------------------------------------

    void occurrenceFixtures()
    {
        const OccurrencePage page = roundTrip<OccurrencePage>(fixtureBytes(u"records/occurrence-page-full.json"_s));
        QVERIFY(page.hasMore);
        QCOMPARE(page.occurrences.size(), 2);
        const Occurrence &test = page.occurrences.first();
        QVERIFY(test.isTest);
        QCOMPARE(test.status, OccurrenceStatus::awaitingApproval);
        QCOMPARE(test.skipReason, std::optional(SkipReason(SkipReasonCase::budgetExhausted)));
        QCOMPARE(test.dispatchedAt, utc("2026-10-02T05:30:02.500Z"));
        QCOMPARE(test.resumesAt, utc("2026-10-03T00:00:00Z"));
        QCOMPARE(test.runId, std::optional(u"run_9"_s));
        QCOMPARE(page.occurrences.last().skipReason->rawValue(), u"weather"_s);

        const Occurrence minimal = roundTrip<Occurrence>(fixtureBytes(u"records/occurrence-minimal.json"_s));
        QCOMPARE(minimal.key, QString());
        QCOMPARE(minimal.revision, 1);
        QVERIFY(!minimal.isTest);
        QCOMPARE(minimal.status, OccurrenceStatus::unknown);
        QCOMPARE(minimal.dispatchedAt, std::nullopt);
        QCOMPARE(minimal.runId, std::nullopt);
        QCOMPARE(minimal.skipReason, std::nullopt);
        QCOMPARE(minimal.failureCategory, std::nullopt);
        QCOMPARE(minimal.resumesAt, std::nullopt);
        QCOMPARE(encode(minimal).toObject().keys(), (QStringList{u"id"_s, u"isTest"_s, u"key"_s, u"revision"_s,
                                                                 u"routineId"_s, u"scheduledAt"_s, u"status"_s}));
    }

    void occurrenceFields_data()
    {
        fieldColumns();
        fieldRow("unknown status", "status", R"("paused")", R"("unknown")");
        fieldRow("status matched case-sensitively", "status", R"("Running")", R"("unknown")");
        fieldRow("status a number", "status", "3", "fails");
        fieldRow("status null", "status", "null", R"("unknown")");
        fieldRow("unknown skip reason kept", "skipReason", R"("weather")", R"("weather")");
        fieldRow("skip reason a number", "skipReason", "5", "");
        fieldRow("dispatched not a date", "dispatchedAt", R"("2026-10-02")", "");
        fieldRow("resumes not a date", "resumesAt", "1", "");
        fieldRow("scheduled not a date", "scheduledAt", R"("2026-10-02")", "fails");
        fieldRow("scheduled absent", "scheduledAt", "", "fails");
        fieldRow("test flag a text", "isTest", R"("true")", "fails");
        fieldRow("run id a number", "runId", "42", "fails");
        fieldRow("key a number", "key", "5", "fails");
        fieldRow("revision a text", "revision", R"("2")", "fails");
        fieldRow("failure category a flag", "failureCategory", "true", "fails");
        fieldRow("routine id absent", "routineId", "", "fails");
    }

    void occurrenceFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        checkField<Occurrence>(fixtureObject("occurrence-minimal.json"), key, value, expected);
    }

    void occurrenceStatuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OccurrenceStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("terminal");
        const auto row = [](const char *text, OccurrenceStatus status, const char *label, bool active, bool terminal) {
            QTest::newRow(text) << QString::fromLatin1(text) << status << QString::fromLatin1(label) << active
                                << terminal;
        };
        using S = OccurrenceStatus;
        row("scheduled", S::scheduled, "Scheduled", false, false);
        row("dispatched", S::dispatched, "Starting", true, false);
        row("running", S::running, "Running", true, false);
        row("completed", S::completed, "Completed", false, true);
        row("failed", S::failed, "Failed", false, true);
        row("skipped", S::skipped, "Skipped", false, true);
        row("cancelled", S::cancelled, "Stopped", false, true);
        row("unknown", S::unknown, "Unknown", false, false);
        row("awaiting_approval", S::awaitingApproval, "Waiting for your approval", true, false);
        row("awaitingApproval", S::unknown, "Unknown", false, false);
    }

    void occurrenceStatuses()
    {
        QFETCH(QString, text);
        QFETCH(OccurrenceStatus, status);
        QFETCH(QString, label);
        QFETCH(bool, active);
        QFETCH(bool, terminal);
        QCOMPARE(decode<OccurrenceStatus>(QJsonValue(text)), status);
        QCOMPARE(kov::label(status), label);
        QCOMPARE(isActive(status), active);
        QCOMPARE(isTerminal(status), terminal);
    }

    void skipReasons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("overlap") << u"overlap"_s
                                 << u"Skipped because the previous run was still going or waiting for your approval. "
                                    u"This is not a failure."_s;
        QTest::newRow("outage") << u"missed_outage"_s
                                << u"Skipped because the service was unavailable at that time. Missed runs are not "
                                   u"made up later."_s;
        QTest::newRow("paused") << u"paused"_s << u"Skipped because the routine was paused."_s;
        QTest::newRow("budget") << u"budget_exhausted"_s << u"Skipped because your daily budget was used up."_s;
        QTest::newRow("deleted") << u"routine_deleted"_s << u"Skipped because the routine was deleted."_s;
        QTest::newRow("unknown") << u"weather"_s << u"Skipped."_s;
        QTest::newRow("empty") << QString() << u"Skipped."_s;
    }

    void skipReasons()
    {
        QFETCH(QString, text);
        QFETCH(QString, sentence);
        const SkipReason reason = decode<SkipReason>(QJsonValue(text));
        QCOMPARE(explanation(reason), sentence);
        QCOMPARE(encode(reason).toString(), text);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decode<SkipReason>(QJsonValue(5)));
    }

    void activityFixtures()
    {
        const ActivityPage page = roundTrip<ActivityPage>(fixtureBytes(u"records/activity-page-full.json"_s));
        QVERIFY(!page.hasMore);
        QCOMPARE(page.items.size(), 2);
        const ActivityItem &approval = page.items.first();
        QCOMPARE(approval.kind, ActivityKind::approvalRequired);
        QCOMPARE(approval.approvalId, std::optional(u"apr_1"_s));
        QCOMPARE(approval.readAt, utc("2026-10-02T06:00:00Z"));
        QCOMPARE(page.items.last().kind, ActivityKind::modelRetired);

        const ActivityItem minimal = roundTrip<ActivityItem>(fixtureBytes(u"records/activity-item-minimal.json"_s));
        QCOMPARE(minimal.kind, ActivityKind::unknown);
        QCOMPARE(minimal.kovId, QString());
        QCOMPARE(minimal.title, QString());
        QCOMPARE(minimal.routineId, std::nullopt);
        QCOMPARE(minimal.readAt, std::nullopt);
    }

    void activityFields_data()
    {
        fieldColumns();
        fieldRow("kind null", "kind", "null", R"("unknown")");
        fieldRow("unknown kind", "kind", R"("routine_deleted")", R"("unknown")");
        fieldRow("kind a number", "kind", "5", "fails");
        fieldRow("routine id a number", "routineId", "1", "fails");
        fieldRow("approval id a list", "approvalId", "[]", "fails");
        fieldRow("title a number", "title", "1", "fails");
        fieldRow("read not a date", "readAt", R"("today")", "");
        fieldRow("created absent", "createdAt", "", "fails");
    }

    void activityFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        checkField<ActivityItem>(fixtureObject("activity-item-minimal.json"), key, value, expected);
    }

    void activityKinds_data()
    {
        QTest::addColumn<ActivityKind>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("completed") << ActivityKind::routineCompleted << u"Completed"_s;
        QTest::newRow("failed") << ActivityKind::routineFailed << u"Failed"_s;
        QTest::newRow("approval") << ActivityKind::approvalRequired << u"Approval needed"_s;
        QTest::newRow("skipped") << ActivityKind::routineSkipped << u"Skipped"_s;
        QTest::newRow("paused") << ActivityKind::routinePaused << u"Paused"_s;
        QTest::newRow("retired") << ActivityKind::modelRetired << u"Model changed"_s;
        QTest::newRow("unknown") << ActivityKind::unknown << u"Update"_s;
    }

    void activityKinds()
    {
        QFETCH(ActivityKind, kind);
        QFETCH(QString, label);
        QCOMPARE(kov::label(kind), label);
        QCOMPARE(decode<ActivityKind>(encode(kind)), kind);
    }

    void pages_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count"); // -1: the page fails
        QTest::addColumn<bool>("hasMore");
        const QByteArray good = R"({"id":"a","routineId":"r","scheduledAt":"2026-10-01T00:00:00Z"})";
        QTest::newRow("empty object") << QByteArray("{}") << 0 << false;
        QTest::newRow("no more flag") << "{\"occurrences\":[" + good + "]}" << 1 << false;
        QTest::newRow("more") << QByteArray(R"({"occurrences":[],"hasMore":true})") << 0 << true;
        QTest::newRow("one bad element fails the page")
            << "{\"occurrences\":[" + good + R"(,{"id":"b"}]})" << -1 << false;
        QTest::newRow("list not a list") << QByteArray(R"({"occurrences":{}})") << -1 << false;
        QTest::newRow("more a text") << QByteArray(R"({"hasMore":"yes"})") << -1 << false;
    }

    void pages()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        QByteArray activityText = text;
        activityText.replace("occurrences", "items");
        activityText.replace(R"("routineId":"r","scheduledAt")", R"("createdAt")");
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<OccurrencePage>(text));
            QVERIFY_THROWS_EXCEPTION(DecodingError, Coding::decodeBytes<ActivityPage>(activityText));
            return;
        }
        const OccurrencePage occurrences = Coding::decodeBytes<OccurrencePage>(text);
        QCOMPARE(occurrences.occurrences.size(), count);
        QCOMPARE(occurrences.hasMore, hasMore);
        const ActivityPage activity = Coding::decodeBytes<ActivityPage>(activityText);
        QCOMPARE(activity.items.size(), count);
        QCOMPARE(activity.hasMore, hasMore);
    }
};

} // namespace tst_routinerecords

KOVS_TEST_GUILESS_MAIN(tst_routinerecords::TestRoutineRecords);
#include "tst_routinerecords.moc"
