#include "asynctest.h"
#include "endpointharness.h"
#include "fakescheduleapi.h"
#include "fixtures.h"
#include "networking/endpoints/scheduleendpoints.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace tst_scheduleendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;
using kov::test::errorOf;
using kov::test::fixtureBytes;
using kov::test::RecordingTransport;
using kov::test::runTask;

namespace {

RoutineDefinition briefDefinition()
{
    RoutineDefinition definition;
    definition.name = u"Morning"_s;
    definition.schedule = Schedule::daily(u"07:30"_s, u"Europe/Berlin"_s);
    definition.instructions = u"Brief me."_s;
    return definition;
}

// Out of order on purpose: the days go out sorted. (Built here: GCC 12 cannot hold an initializer list
// in a coroutine frame.)
Schedule mondaysAndFridays()
{
    return Schedule::weekly({5, 1}, u"09:00"_s, u"UTC"_s);
}

// No skill and no token cap: both go out as null, never left out.
const QByteArray briefDefinitionJson =
    R"({"budget":{"maxTokens":null},"instructions":"Brief me.","name":"Morning",)"
    R"("notify":{"onApproval":true,"onComplete":true,"onFailure":true},)"
    R"("schedule":{"kind":"daily","time":"07:30","timezone":"Europe/Berlin"},"skill":null})";

const QByteArray envelope409 = R"({"error":{"code":"conflict","message":"Someone else edited it."}})";

// The endpoints over a scripted transport that runs out of attempts after three sends and never waits.
struct Service : kov::test::DirectEndpoints<ScheduleEndpoints>
{
    qsizetype sends() const { return transport->requests().size(); }
};

} // namespace

class TestScheduleEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        EndpointHarness::addColumns();

        using P = const RequestPipeline &;
        const QByteArray routine = fixtureBytes(u"records/routine-full.json"_s);
        const QByteArray occurrencePage = fixtureBytes(u"records/occurrence-page-full.json"_s);
        const QByteArray activityPage = fixtureBytes(u"records/activity-page-full.json"_s);
        const QByteArray item = fixtureBytes(u"records/activity-item-minimal.json"_s);
        const QByteArray device = fixtureBytes(u"records/device-full.json"_s);
        const QByteArray budget = fixtureBytes(u"records/budget-full.json"_s);

        QTest::newRow("routines") << EndpointHarness::Call(
                                         [](P p) -> QCoro::Task<> { co_await ScheduleEndpoints(p).routines(u"k/1"_s); })
                                  << QByteArray(R"({"routines":[)" + routine + "]}") << u"GET"_s
                                  << u"/v1/kovs/k%2F1/routines"_s << QString() << QByteArray() << true << true;
        QTest::newRow("createRoutine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).createRoutine(u"k1"_s, u"op-1"_s, briefDefinition());
        }) << routine << u"POST"_s << u"/v1/kovs/k1/routines"_s
                                       << QString()
                                       << QByteArray(R"({"definition":)" + briefDefinitionJson +
                                                     R"(,"operationId":"op-1"})")
                                       << true << true;
        QTest::newRow("previewSchedule") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).previewSchedule(mondaysAndFridays());
        }) << QByteArray(R"({"next":["2026-10-02T09:00:00Z"],"notes":["Fridays and Mondays."]})")
                                         << u"POST"_s << u"/v1/routines/preview"_s << QString()
                                         << QByteArray(R"({"schedule":{"days":[1,5],"kind":"weekly",)"
                                                       R"("time":"09:00","timezone":"UTC"}})")
                                         << true << true;
        QTest::newRow("routine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).routine(u"r 1"_s);
        }) << routine << u"GET"_s << u"/v1/routines/r%201"_s
                                 << QString() << QByteArray() << true << true;
        QTest::newRow("updateRoutine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).updateRoutine(u"r1"_s, 4, briefDefinition());
        }) << routine << u"PATCH"_s << u"/v1/routines/r1"_s
                                       << QString()
                                       << QByteArray(R"({"definition":)" + briefDefinitionJson +
                                                     R"(,"expectedRevision":4})")
                                       << true << false;
        QTest::newRow("pauseRoutine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).pauseRoutine(u"r1"_s);
        }) << routine << u"POST"_s << u"/v1/routines/r1/pause"_s
                                      << QString() << QByteArray() << true << true;
        QTest::newRow("resumeRoutine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).resumeRoutine(u"r1"_s);
        }) << routine << u"POST"_s << u"/v1/routines/r1/resume"_s
                                       << QString() << QByteArray() << true << true;
        QTest::newRow("testRoutine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).testRoutine(u"r1"_s, u"op-2"_s);
        }) << fixtureBytes(u"records/occurrence-minimal.json"_s)
                                     << u"POST"_s << u"/v1/routines/r1/test"_s << QString()
                                     << QByteArray(R"({"operationId":"op-2"})") << true << true;
        QTest::newRow("upgradeRoutineSkill") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).upgradeRoutineSkill(u"r1"_s, 4, 2);
        }) << routine << u"POST"_s << u"/v1/routines/r1/upgrade-skill"_s
                                             << QString() << QByteArray(R"({"expectedRevision":4,"skillRevision":2})")
                                             << true << false;
        QTest::newRow("deleteRoutine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).deleteRoutine(u"r1"_s);
        }) << QByteArray() << u"DELETE"_s
                                       << u"/v1/routines/r1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("occurrences") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).occurrences(u"r1"_s, std::nullopt);
        }) << occurrencePage << u"GET"_s
                                     << u"/v1/routines/r1/occurrences"_s << QString() << QByteArray() << true << true;
        QTest::newRow("occurrences, older") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).occurrences(u"r1"_s, u"occ 2&x=1"_s);
        }) << occurrencePage << u"GET"_s << u"/v1/routines/r1/occurrences"_s
                                            << u"before=occ%202%26x%3D1"_s << QByteArray() << true << true;
        QTest::newRow("occurrences, empty cursor") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).occurrences(u"r1"_s, QString());
        }) << occurrencePage << u"GET"_s << u"/v1/routines/r1/occurrences"_s
                                                   << u"before="_s << QByteArray() << true << true;
        QTest::newRow("activity") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).activity(std::nullopt);
        }) << activityPage << u"GET"_s
                                  << u"/v1/activity"_s << QString() << QByteArray() << true << true;
        QTest::newRow("activity, older") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).activity(u"act_1"_s);
        }) << activityPage << u"GET"_s << u"/v1/activity"_s
                                         << u"before=act_1"_s << QByteArray() << true << true;
        QTest::newRow("activityItem") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).activityItem(u"a?1"_s);
        }) << item << u"GET"_s << u"/v1/activity/a%3F1"_s
                                      << QString() << QByteArray() << true << true;
        QTest::newRow("markActivityRead") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).markActivityRead(u"a1"_s);
        }) << item << u"POST"_s << u"/v1/activity/a1/read"_s
                                          << QString() << QByteArray() << true << true;
        QTest::newRow("registerDevice") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).registerDevice(u"inst_1"_s, DevicePlatform::macos, u"tok-9"_s,
                                                         PushEnvironment::sandbox, DevicePreferences{});
        }) << device << u"POST"_s << u"/v1/devices"_s
                                        << QString()
                                        << QByteArray(R"({"apnsToken":"tok-9","environment":"sandbox",)"
                                                      R"("installationId":"inst_1","platform":"macos",)"
                                                      R"("preferences":{"enabled":false,"showPreviews":false}})")
                                        << true << true;
        QTest::newRow("updateDevice") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).updateDevice(u"inst/1"_s, DevicePreferences{true, false});
        }) << device << u"PATCH"_s << u"/v1/devices/inst%2F1"_s
                                      << QString()
                                      << QByteArray(R"({"preferences":{"enabled":true,"showPreviews":false}})") << true
                                      << true;
        QTest::newRow("deleteDevice") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).deleteDevice(u"inst_1"_s);
        }) << QByteArray() << u"DELETE"_s
                                      << u"/v1/devices/inst_1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("budget") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).budget();
        }) << budget << u"GET"_s << u"/v1/me/budget"_s
                                << QString() << QByteArray() << true << true;
        QTest::newRow("setBudget") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).setBudget(200000);
        }) << budget << u"PUT"_s << u"/v1/me/budget"_s
                                   << QString() << QByteArray(R"({"dailySpendCeilingTokens":200000})") << true << true;
        QTest::newRow("setBudget, negative sent unchanged")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> { co_await ScheduleEndpoints(p).setBudget(-5); })
            << budget << u"PUT"_s << u"/v1/me/budget"_s << QString() << QByteArray(R"({"dailySpendCeilingTokens":-5})")
            << true << true;
    }

    void requests() { EndpointHarness::checkRow(); }

    void routinesAreUnwrappedInTheServiceOrder()
    {
        Service service;
        service.transport->answer(200, R"({"routines":[)" + fixtureBytes(u"records/routine-minimal.json"_s) + "," +
                                           fixtureBytes(u"records/routine-full.json"_s) + "]}");
        service.transport->answer(200, R"({"other":[]})");
        const QList<Routine> routines = runTask(service.endpoints.routines(u"kov_1"_s));
        QCOMPARE(routines.size(), 2);
        QCOMPARE(routines.at(0).id, u"rt_2"_s);
        QCOMPARE(routines.at(1).id, u"rt_1"_s);

        const auto error = errorOf<APIError>(service.endpoints.routines(u"kov_1"_s));
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::decoding);
    }

    void routineConflict_data()
    {
        QTest::addColumn<bool>("upgrade"); // else updateRoutine
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("current"); // the routine the error carries; empty: none
        QTest::addColumn<QString>("message");

        const QByteArray routine = fixtureBytes(u"records/routine-full.json"_s);
        const QString fallback = u"This routine changed on another device."_s;
        const QString serviceMessage = u"Someone else edited it."_s;
        const QByteArray withEnvelope = QByteArray(envelope409).chopped(1) + R"(,"current":)" + routine + "}";
        const QByteArray withBadCurrent = QByteArray(envelope409).chopped(1) + R"(,"current":{"id":"rt_1"}})";
        for (const bool upgrade : {false, true}) {
            const char *op = upgrade ? "upgrade: " : "update: ";
            QTest::addRow("%smessage and routine", op) << upgrade << withEnvelope << routine << serviceMessage;
            QTest::addRow("%sempty body", op) << upgrade << QByteArray() << QByteArray() << fallback;
            QTest::addRow("%sroutine, no envelope", op)
                << upgrade << QByteArray(R"({"current":)" + routine + "}") << routine << fallback;
            QTest::addRow("%smessage, unreadable routine", op)
                << upgrade << withBadCurrent << QByteArray() << serviceMessage;
            QTest::addRow("%scurrent null", op)
                << upgrade << QByteArray(R"({"current":null})") << QByteArray() << fallback;
            QTest::addRow("%snot json", op) << upgrade << QByteArray("Conflict") << QByteArray() << fallback;
            QTest::addRow("%sblank message", op)
                << upgrade << QByteArray(R"({"error":{"code":"conflict","message":" "}})") << QByteArray() << fallback;
        }
    }

    void routineConflict()
    {
        QFETCH(bool, upgrade);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, current);
        QFETCH(QString, message);
        Service service;
        service.transport->answer(409, answer);
        const auto error =
            errorOf<RoutineConflictError>(upgrade ? service.endpoints.upgradeRoutineSkill(u"rt_1"_s, 3, 2)
                                                  : service.endpoints.updateRoutine(u"rt_1"_s, 3, briefDefinition()));
        QVERIFY(error.has_value());
        const std::optional<Routine> expected =
            current.isEmpty() ? std::nullopt : std::optional(Coding::decodeBytes<Routine>(current));
        QCOMPARE(error->current(), expected);
        QCOMPARE(error->message(), message);
        QCOMPARE(service.sends(), 1);
    }

    void routineUpdateOtherAnswers_data()
    {
        QTest::addColumn<bool>("upgrade");
        QTest::addColumn<int>("status");
        for (const bool upgrade : {false, true}) {
            const char *op = upgrade ? "upgrade" : "update";
            QTest::addRow("%s: unavailable, not repeated", op) << upgrade << 503;
            QTest::addRow("%s: precondition failed", op) << upgrade << 412;
            QTest::addRow("%s: server error", op) << upgrade << 500;
        }
    }

    void routineUpdateOtherAnswers()
    {
        QFETCH(bool, upgrade);
        QFETCH(int, status);
        Service service;
        service.transport->answer(status, envelope409);
        service.transport->answer(200, fixtureBytes(u"records/routine-full.json"_s));
        const auto error =
            errorOf<APIError>(upgrade ? service.endpoints.upgradeRoutineSkill(u"rt_1"_s, 3, 2)
                                      : service.endpoints.updateRoutine(u"rt_1"_s, 3, briefDefinition()));
        QVERIFY(error.has_value());
        QCOMPARE(error->status(), std::optional<int>(status));
        QCOMPARE(service.sends(), 1);
    }

    void routineUpdateSucceeds()
    {
        Service service;
        service.transport->answer(200, fixtureBytes(u"records/routine-full.json"_s));
        service.transport->answer(201, fixtureBytes(u"records/routine-minimal.json"_s));
        QCOMPARE(runTask(service.endpoints.updateRoutine(u"rt_1"_s, 3, briefDefinition())).revision, 4);
        QCOMPARE(runTask(service.endpoints.upgradeRoutineSkill(u"rt_2"_s, 1, 2)).id, u"rt_2"_s);
    }

    void conflictAnswersElsewhereAreServerErrors_data()
    {
        QTest::addColumn<EndpointHarness::Call>("call");
        using P = const RequestPipeline &;
        QTest::newRow("pauseRoutine") << EndpointHarness::Call(
            [](P p) -> QCoro::Task<> { co_await ScheduleEndpoints(p).pauseRoutine(u"r1"_s); });
        QTest::newRow("resumeRoutine") << EndpointHarness::Call(
            [](P p) -> QCoro::Task<> { co_await ScheduleEndpoints(p).resumeRoutine(u"r1"_s); });
        QTest::newRow("testRoutine") << EndpointHarness::Call(
            [](P p) -> QCoro::Task<> { co_await ScheduleEndpoints(p).testRoutine(u"r1"_s, u"op"_s); });
        QTest::newRow("createRoutine") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await ScheduleEndpoints(p).createRoutine(u"k1"_s, u"op"_s, briefDefinition());
        });
    }

    void conflictAnswersElsewhereAreServerErrors()
    {
        QFETCH(EndpointHarness::Call, call);
        Service service;
        service.transport->answer(409, envelope409);
        const auto error = errorOf<APIError>(call(service.pipeline));
        QVERIFY(error.has_value());
        QCOMPARE(error->code(), std::optional(APIErrorCode::conflict));
        QCOMPARE(service.sends(), 1);
    }

    void noContentDeletions_data()
    {
        QTest::addColumn<bool>("device"); // else deleteRoutine
        QTest::newRow("deleteRoutine") << false;
        QTest::newRow("deleteDevice") << true;
    }

    void noContentDeletions()
    {
        QFETCH(bool, device);
        const auto call = [device](Service &service) {
            return device ? service.endpoints.deleteDevice(u"inst_1"_s) : service.endpoints.deleteRoutine(u"rt_1"_s);
        };

        Service recovering;
        recovering.transport->answer(503);
        recovering.transport->answer(503);
        recovering.transport->answer(204);
        runTask(call(recovering));
        QCOMPARE(recovering.sends(), 3);

        Service missing;
        missing.transport->answer(404, R"({"error":{"code":"not_found","message":"Gone."}})");
        missing.transport->answer(204);
        const auto error = errorOf<APIError>(call(missing));
        QVERIFY(error.has_value());
        QCOMPARE(error->code(), std::optional(APIErrorCode::notFound));
        QCOMPARE(missing.sends(), 1);
    }

    void retriedCreationsKeepTheirOperationId()
    {
        Service service;
        service.transport->answer(503);
        service.transport->answer(200, fixtureBytes(u"records/routine-full.json"_s));
        service.transport->answer(502);
        service.transport->answer(200, fixtureBytes(u"records/occurrence-minimal.json"_s));
        runTask(service.endpoints.createRoutine(u"kov_1"_s, u"op-7"_s, briefDefinition()));
        runTask(service.endpoints.testRoutine(u"rt_1"_s, u"op-8"_s));
        const auto &sent = service.transport->requests();
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sent.at(0).body, sent.at(1).body);
        QCOMPARE(sent.at(2).body, sent.at(3).body);
        QCOMPARE(sent.at(3).body, QByteArray(R"({"operationId":"op-8"})"));
    }

    void unimplementedOperationsFailBeforeSending()
    {
        using Op = std::function<QCoro::Task<>(ScheduleAPI &)>;
        const QList<Op> operations{
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.routines(u"k"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.createRoutine(u"k"_s, u"o"_s, {}); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.previewSchedule({}); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.routine(u"r"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.updateRoutine(u"r"_s, 1, {}); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.pauseRoutine(u"r"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.resumeRoutine(u"r"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.testRoutine(u"r"_s, u"o"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.upgradeRoutineSkill(u"r"_s, 1, 1); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.deleteRoutine(u"r"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.occurrences(u"r"_s, std::nullopt); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.activity(std::nullopt); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.activityItem(u"a"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.markActivityRead(u"a"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> {
                co_await api.registerDevice(u"i"_s, DevicePlatform::macos, u"t"_s, PushEnvironment::production, {});
            },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.updateDevice(u"i"_s, {}); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.deleteDevice(u"i"_s); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.budget(); },
            [](ScheduleAPI &api) -> QCoro::Task<> { co_await api.setBudget(1); },
        };
        StubScheduleAPI bare;
        for (qsizetype i = 0; i < operations.size(); ++i) {
            const auto error = errorOf<APIError>(operations.at(i)(bare));
            QVERIFY2(error && error->kind() == APIError::Kind::invalidResponse, qPrintable(QString::number(i)));
        }
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeScheduleAPI fake;
        const Routine routine = Coding::decodeBytes<Routine>(fixtureBytes(u"records/routine-full.json"_s));
        fake.answer(u"routines"_s, QList<Routine>{routine});
        fake.fail(u"updateRoutine"_s, RoutineConflictError(routine, ScheduleEndpoints::routineChangedElsewhere()));

        QCOMPARE(runTask(fake.routines(u"kov_1"_s)), QList<Routine>{routine});
        const auto conflict = errorOf<RoutineConflictError>(fake.updateRoutine(u"rt_1"_s, 3, briefDefinition()));
        QVERIFY(conflict.has_value());
        QCOMPARE(conflict->current(), std::optional(routine));
        runTask(fake.deleteDevice(u"inst_1"_s)); // nothing scripted: a call without a result succeeds
        QVERIFY(errorOf<APIError>(fake.activity(u"act_1"_s)).has_value());

        QCOMPARE(fake.callCount(u"updateRoutine"_s), 1);
        const QJsonObject update = fake.callsOf(u"updateRoutine"_s).first().arguments;
        QCOMPARE(update.value(u"expectedRevision"_s).toInteger(), 3);
        QCOMPARE(update.value(u"definition"_s).toObject().value(u"name"_s).toString(), u"Morning"_s);
        QCOMPARE(fake.callsOf(u"activity"_s).first().arguments.value(u"before"_s).toString(), u"act_1"_s);
        QCOMPARE(fake.calls().size(), 4);
    }
};

} // namespace tst_scheduleendpoints

KOVS_TEST_GUILESS_MAIN(tst_scheduleendpoints::TestScheduleEndpoints);
#include "tst_scheduleendpoints.moc"
