#include "asynctest.h"
#include "endpointharness.h"
#include "fakeskillsmemoryapi.h"
#include "fixtures.h"
#include "networking/endpoints/skillsmemoryendpoints.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace tst_skillsmemoryendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;
using kov::test::errorOf;
using kov::test::fixtureBytes;
using kov::test::RecordingTransport;
using kov::test::runTask;

namespace {

QDateTime date(const char *text)
{
    return *Coding::parseDate(QString::fromLatin1(text));
}

SkillDefinition reportDefinition()
{
    SkillDefinition definition;
    definition.name = u"Report"_s;
    definition.instructions = u"Sum up."_s;
    definition.requiredCapabilities = {SkillCapability(SkillCapabilityCase::files)};
    return definition;
}

const QByteArray reportDefinitionJson =
    R"({"description":"","expectedOutput":"","inputs":[],"instructions":"Sum up.","name":"Report",)"
    R"("requiredCapabilities":["files"],"validationSteps":[],"whenToUse":""})";

const QByteArray assignmentJson = R"({"kovId":"k1","skillId":"s1","assignedAt":"2026-10-01T00:00:00Z"})";

QByteArray wrapped(const char *key, const QByteArray &elements)
{
    return "{\"" + QByteArray(key) + "\":[" + elements + "]}";
}

// The endpoints over a scripted transport that runs out of attempts after three sends and never waits.
struct Service : kov::test::DirectEndpoints<SkillsMemoryEndpoints>
{
    qsizetype sends() const { return transport->requests().size(); }
};

} // namespace

class TestSkillsMemoryEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void requests_data()
    {
        EndpointHarness::addColumns();

        using P = const RequestPipeline &;
        const QByteArray skill = fixtureBytes(u"records/skill-minimal.json"_s);
        const QByteArray record = fixtureBytes(u"records/memory-minimal.json"_s);
        const QByteArray proposal = fixtureBytes(u"records/proposal-full.json"_s);

        QTest::newRow("skills") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).skills(false);
        }) << wrapped("skills", skill)
                                << u"GET"_s << u"/v1/skills"_s << QString() << QByteArray() << true << true;
        QTest::newRow("skills, archived too")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> { co_await SkillsMemoryEndpoints(p).skills(true); })
            << wrapped("skills", {}) << u"GET"_s << u"/v1/skills"_s << u"includeArchived=true"_s << QByteArray() << true
            << true;
        QTest::newRow("createSkill") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).createSkill(u"op-1"_s, reportDefinition(), u"run_1"_s);
        }) << skill << u"POST"_s << u"/v1/skills"_s
                                     << QString()
                                     << QByteArray(R"({"definition":)" + reportDefinitionJson +
                                                   R"(,"operationId":"op-1","sourceRunId":"run_1"})")
                                     << true << true;
        QTest::newRow("createSkill, no source run")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> {
                   co_await SkillsMemoryEndpoints(p).createSkill(u"op-1"_s, SkillDefinition{}, std::nullopt);
               })
            << skill << u"POST"_s << u"/v1/skills"_s << QString()
            << QByteArray(R"({"definition":{"description":"","expectedOutput":"",)"
                          R"("inputs":[],"instructions":"","name":"",)"
                          R"("requiredCapabilities":[],"validationSteps":[],)"
                          R"("whenToUse":""},"operationId":"op-1"})")
            << true << true;
        QTest::newRow("skill") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).skill(u"s/1"_s);
        }) << skill << u"GET"_s << u"/v1/skills/s%2F1"_s
                               << QString() << QByteArray() << true << true;
        QTest::newRow("skillRevision") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).skillRevision(u"s1"_s, 3);
        }) << QByteArray(R"({"skillId":"s1","revision":3,"definition":{},"createdAt":"2026-10-01T00:00:00Z"})")
                                       << u"GET"_s << u"/v1/skills/s1/revisions/3"_s << QString() << QByteArray()
                                       << true << true;
        QTest::newRow("reviseSkill") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).reviseSkill(u"s1"_s, 3, reportDefinition());
        }) << skill << u"POST"_s << u"/v1/skills/s1/revisions"_s
                                     << QString()
                                     << QByteArray(R"({"definition":)" + reportDefinitionJson +
                                                   R"(,"expectedRevision":3})")
                                     << true << false;
        QTest::newRow("archiveSkill") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).archiveSkill(u"s 1"_s);
        }) << skill << u"POST"_s << u"/v1/skills/s%201/archive"_s
                                      << QString() << QByteArray() << true << true;
        QTest::newRow("kovSkills") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).kovSkills(u"k1"_s);
        }) << wrapped("assignments", assignmentJson)
                                   << u"GET"_s << u"/v1/kovs/k1/skills"_s << QString() << QByteArray() << true << true;
        QTest::newRow("assignSkill") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).assignSkill(u"k1"_s, u"s?1"_s);
        }) << assignmentJson << u"PUT"_s
                                     << u"/v1/kovs/k1/skills/s%3F1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("unassignSkill") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).unassignSkill(u"k1"_s, u"s1"_s);
        }) << QByteArray("not json") << u"DELETE"_s
                                       << u"/v1/kovs/k1/skills/s1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("kovMemory") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).kovMemory(u"k1"_s);
        }) << fixtureBytes(u"records/memory-full.json"_s)
                                   << u"GET"_s << u"/v1/kovs/k1/memory"_s << QString() << QByteArray() << true << true;
        QTest::newRow("setMemoryEnabled") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).setMemoryEnabled(u"k1"_s, false);
        }) << QByteArray(R"({"enabled":false})")
                                          << u"PUT"_s << u"/v1/kovs/k1/memory/settings"_s << QString()
                                          << QByteArray(R"({"enabled":false})") << true << true;
        QTest::newRow("createMemory, workspace") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).createMemory(u"op-2"_s, std::nullopt, MemoryScope::workspace,
                                                           u"Metric."_s, std::nullopt, std::nullopt, std::nullopt);
        }) << record << u"POST"_s << u"/v1/memory"_s
                                                 << QString()
                                                 << QByteArray(R"({"content":"Metric.","kovId":null,)"
                                                               R"("operationId":"op-2","scope":"workspace"})")
                                                 << true << true;
        QTest::newRow("createMemory, one Kov") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).createMemory(u"op-3"_s, u"k1"_s, MemoryScope::kov, u"Short."_s,
                                                           u"msg_1"_s, u"run_1"_s, date("2027-01-01T00:00:00Z"));
        }) << record << u"POST"_s << u"/v1/memory"_s
                                               << QString()
                                               << QByteArray(R"({"content":"Short.","expiresAt":)"
                                                             R"("2027-01-01T00:00:00.000Z","kovId":"k1",)"
                                                             R"("operationId":"op-3","scope":"kov",)"
                                                             R"("sourceMessageId":"msg_1","sourceRunId":"run_1"})")
                                               << true << true;
        QTest::newRow("updateMemory, version only") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).updateMemory(u"m1"_s, 4, std::nullopt, std::nullopt);
        }) << record << u"PATCH"_s << u"/v1/memory/m1"_s
                                                    << QString() << QByteArray(R"({"expectedVersion":4})") << true
                                                    << false;
        QTest::newRow("updateMemory") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).updateMemory(u"m1"_s, 4, u"New."_s, date("2027-01-01T00:00:00Z"));
        }) << record << u"PATCH"_s << u"/v1/memory/m1"_s
                                      << QString()
                                      << QByteArray(R"({"content":"New.","expectedVersion":4,)"
                                                    R"("expiresAt":"2027-01-01T00:00:00.000Z"})")
                                      << true << false;
        QTest::newRow("deleteMemory") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).deleteMemory(u"m1"_s);
        }) << QByteArray() << u"DELETE"_s
                                      << u"/v1/memory/m1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("memoryConflicts") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).memoryConflicts(std::nullopt);
        }) << QByteArray(R"({"conflicts":[{"recordIds":["m1","m2"],"reason":"contradiction"}]})")
                                         << u"GET"_s << u"/v1/memory/conflicts"_s << QString() << QByteArray() << true
                                         << true;
        QTest::newRow("memoryConflicts of a Kov") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).memoryConflicts(u"k 1&x"_s);
        }) << QByteArray(R"({"conflicts":[]})") << u"GET"_s
                                                  << u"/v1/memory/conflicts"_s << u"kovId=k%201%26x"_s << QByteArray()
                                                  << true << true;
        QTest::newRow("memoryConflicts, empty Kov id") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).memoryConflicts(QString());
        }) << QByteArray(R"({"conflicts":[]})") << u"GET"_s
                                                       << u"/v1/memory/conflicts"_s << u"kovId="_s << QByteArray()
                                                       << true << true;
        QTest::newRow("runContext") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).runContext(u"r1"_s);
        }) << fixtureBytes(u"records/runcontext-full.json"_s)
                                    << u"GET"_s << u"/v1/runs/r1/context"_s << QString() << QByteArray() << true
                                    << true;
        QTest::newRow("proposal") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).proposal(u"p1"_s);
        }) << proposal << u"GET"_s << u"/v1/proposals/p1"_s
                                  << QString() << QByteArray() << true << true;
        QTest::newRow("dismissProposal") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SkillsMemoryEndpoints(p).dismissProposal(u"p1"_s);
        }) << proposal << u"POST"_s << u"/v1/proposals/p1/dismiss"_s
                                         << QString() << QByteArray() << true << true;
    }

    void requests() { EndpointHarness::checkRow(); }

    void listsAreUnwrappedInTheServiceOrder()
    {
        Service service;
        service.transport->answer(200, R"({"skills":[)" + fixtureBytes(u"records/skill-full.json"_s) + "," +
                                           fixtureBytes(u"records/skill-minimal.json"_s) + "]}");
        service.transport->answer(200, wrapped("assignments", {}));
        service.transport->answer(200, R"({"conflicts":[{"recordIds":["m2","m1"],"reason":"r"}]})");
        const QList<Skill> skills = runTask(service.endpoints.skills(true));
        QCOMPARE(skills.size(), 2);
        QCOMPARE(skills.at(0).id, u"skl_1"_s);
        QCOMPARE(skills.at(1).id, u"skl_2"_s);
        QVERIFY(runTask(service.endpoints.kovSkills(u"k1"_s)).isEmpty());
        QCOMPARE(runTask(service.endpoints.memoryConflicts(std::nullopt)),
                 (QList<MemoryConflict>{{{u"m2"_s, u"m1"_s}, u"r"_s}}));
    }

    void memoryEnabledIsWhatTheServiceSays()
    {
        Service service;
        service.transport->answer(200, R"({"enabled":false})");
        QCOMPARE(runTask(service.endpoints.setMemoryEnabled(u"k1"_s, true)), false);
        QCOMPARE(service.transport->requests().first().body, QByteArray(R"({"enabled":true})"));
    }

    void memoryConflict_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("current"); // the record the error carries; empty: none

        const QByteArray record = fixtureBytes(u"records/memory-minimal.json"_s);
        QTest::newRow("current record") << QByteArray(R"({"current":)" + record + "}") << record;
        QTest::newRow("current beside an envelope")
            << QByteArray(R"({"error":{"code":"conflict","message":"Changed."},"current":)" + record + "}") << record;
        QTest::newRow("current null") << QByteArray(R"({"current":null})") << QByteArray();
        QTest::newRow("envelope only") << QByteArray(R"({"error":{"code":"conflict","message":"Changed."}})")
                                       << QByteArray();
        QTest::newRow("current unreadable") << QByteArray(R"({"current":{"id":"m1"}})") << QByteArray();
        QTest::newRow("empty body") << QByteArray() << QByteArray();
        QTest::newRow("not json") << QByteArray("<html>Conflict</html>") << QByteArray();
        QTest::newRow("an array") << QByteArray("[]") << QByteArray();
    }

    void memoryConflict()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, current);
        Service service;
        service.transport->answer(409, answer);
        const auto error =
            errorOf<MemoryConflictError>(service.endpoints.updateMemory(u"m1"_s, 3, u"Changed here."_s, std::nullopt));
        QVERIFY(error.has_value());
        const std::optional<MemoryRecord> expected =
            current.isEmpty() ? std::nullopt : std::optional(Coding::decodeBytes<MemoryRecord>(current));
        QCOMPARE(error->current, expected);
        QCOMPARE(service.sends(), 1);
    }

    void memoryUpdateOtherAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not found") << 404 << QByteArray(R"({"error":{"code":"not_found","message":"Gone."}})");
        QTest::newRow("unavailable, not repeated")
            << 503 << QByteArray(R"({"error":{"code":"internal","message":"Later."}})");
        QTest::newRow("precondition failed") << 412 << QByteArray(R"({"current":null})");
    }

    void memoryUpdateOtherAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        Service service;
        service.transport->answer(status, answer);
        service.transport->answer(200, fixtureBytes(u"records/memory-minimal.json"_s));
        const auto error = errorOf<APIError>(service.endpoints.updateMemory(u"m1"_s, 3, std::nullopt, std::nullopt));
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::server);
        QCOMPARE(error->status(), std::optional<int>(status));
        QCOMPARE(service.sends(), 1);
    }

    void memoryUpdateSucceeds()
    {
        Service service;
        service.transport->answer(200, fixtureBytes(u"records/memory-minimal.json"_s));
        const MemoryRecord record = runTask(service.endpoints.updateMemory(u"m1"_s, 1, u"x"_s, std::nullopt));
        QCOMPARE(record.id, u"mem_3"_s);

        service.transport->answer(200, R"({"id":"m1"})");
        const auto error = errorOf<APIError>(service.endpoints.updateMemory(u"m1"_s, 1, u"x"_s, std::nullopt));
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::decoding);
    }

    void conflictAnswersElsewhereAreServerErrors()
    {
        // Only the memory update reads a 409 as a conflict; a skill revision's 409 is the service's error.
        Service service;
        service.transport->answer(409, R"({"error":{"code":"conflict","message":"Stale."}})");
        const auto error = errorOf<APIError>(service.endpoints.reviseSkill(u"s1"_s, 1, SkillDefinition{}));
        QVERIFY(error.has_value());
        QCOMPARE(error->code(), std::optional(APIErrorCode::conflict));
        QCOMPARE(service.sends(), 1);
    }

    void noContentDeletions_data()
    {
        QTest::addColumn<bool>("unassign"); // else deleteMemory
        QTest::newRow("unassignSkill") << true;
        QTest::newRow("deleteMemory") << false;
    }

    void noContentDeletions()
    {
        QFETCH(bool, unassign);
        const auto call = [unassign](Service &service) {
            return unassign ? service.endpoints.unassignSkill(u"k1"_s, u"s1"_s)
                            : service.endpoints.deleteMemory(u"m1"_s);
        };

        Service unavailable;
        for (int i = 0; i < 3; ++i)
            unavailable.transport->answer(503, R"({"error":{"code":"internal","message":"Later."}})");
        const auto error = errorOf<APIError>(call(unavailable));
        QVERIFY(error.has_value());
        QCOMPARE(error->status(), std::optional(503));
        QCOMPARE(unavailable.sends(), 3);

        Service answered;
        answered.transport->answer(204, "whatever, not read");
        runTask(call(answered));
        QCOMPARE(answered.sends(), 1);
    }

    void unimplementedOperationsFailBeforeSending()
    {
        using Op = std::function<QCoro::Task<>(SkillsMemoryAPI &)>;
        const QList<Op> operations{
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.skills(false); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.createSkill(u"o"_s, {}, std::nullopt); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.skill(u"s"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.skillRevision(u"s"_s, 1); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.reviseSkill(u"s"_s, 1, {}); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.archiveSkill(u"s"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.kovSkills(u"k"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.assignSkill(u"k"_s, u"s"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.unassignSkill(u"k"_s, u"s"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.kovMemory(u"k"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.setMemoryEnabled(u"k"_s, true); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> {
                co_await api.createMemory(u"o"_s, std::nullopt, MemoryScope::workspace, u"c"_s, std::nullopt,
                                          std::nullopt, std::nullopt);
            },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> {
                co_await api.updateMemory(u"m"_s, 1, std::nullopt, std::nullopt);
            },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.deleteMemory(u"m"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.memoryConflicts(std::nullopt); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.runContext(u"r"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.proposal(u"p"_s); },
            [](SkillsMemoryAPI &api) -> QCoro::Task<> { co_await api.dismissProposal(u"p"_s); },
        };
        StubSkillsMemoryAPI bare;
        for (qsizetype i = 0; i < operations.size(); ++i) {
            const auto error = errorOf<APIError>(operations.at(i)(bare));
            QVERIFY2(error && error->kind() == APIError::Kind::invalidResponse, qPrintable(QString::number(i)));
        }
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeSkillsMemoryAPI fake;
        fake.answer(u"updateMemory"_s,
                    Coding::decodeBytes<MemoryRecord>(fixtureBytes(u"records/memory-minimal.json"_s)));
        fake.fail(u"updateMemory"_s, MemoryConflictError{});
        fake.answer(u"setMemoryEnabled"_s, true);

        const MemoryRecord record = runTask(fake.updateMemory(u"m1"_s, 2, u"New."_s, std::nullopt));
        QCOMPARE(record.id, u"mem_3"_s);
        QVERIFY(errorOf<MemoryConflictError>(fake.updateMemory(u"m1"_s, 2, std::nullopt, std::nullopt)).has_value());
        QCOMPARE(runTask(fake.setMemoryEnabled(u"k1"_s, false)), true);
        runTask(fake.deleteMemory(u"m1"_s)); // nothing scripted: a call without a result succeeds
        QVERIFY(errorOf<APIError>(fake.skills(false)).has_value());

        QCOMPARE(fake.callCount(u"updateMemory"_s), 2);
        const QJsonObject first = fake.callsOf(u"updateMemory"_s).first().arguments;
        QCOMPARE(first.value(u"expectedVersion"_s).toInteger(), 2);
        QCOMPARE(first.value(u"content"_s).toString(), u"New."_s);
        QVERIFY(first.value(u"expiresAt"_s).isNull());
        QCOMPARE(fake.calls().size(), 5);
    }
};

} // namespace tst_skillsmemoryendpoints

KOVS_TEST_GUILESS_MAIN(tst_skillsmemoryendpoints::TestSkillsMemoryEndpoints);
#include "tst_skillsmemoryendpoints.moc"
