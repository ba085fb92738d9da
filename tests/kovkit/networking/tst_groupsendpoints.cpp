#include "asynctest.h"
#include "endpointharness.h"
#include "fakegroupsapi.h"
#include "fixtures.h"
#include "networking/endpoints/groupsendpoints.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

namespace tst_groupsendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;
using kov::test::RecordingTransport;

namespace {

// Lists are built outside the coroutines: GCC 12 rejects a braced list of texts inside one.
QList<QString> kovIds(int first, std::optional<int> second = std::nullopt)
{
    QList<QString> ids{u"kov_%1"_s.arg(first)};
    if (second)
        ids.append(u"kov_%1"_s.arg(*second));
    return ids;
}

} // namespace

class TestGroupsEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void endpoints_data()
    {
        EndpointHarness::addColumns();

        const QByteArray group = kov::test::fixtureBytes(u"records/group-minimal.json"_s);
        const QByteArray list = "{\"groups\":[" + group + "]}";

        QTest::newRow("groups") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await GroupsEndpoints(p).groups(false);
        }) << list << u"GET"_s << u"/v1/groups"_s
                                << QString() << QByteArray() << true << true;
        QTest::newRow("groups with archived") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await GroupsEndpoints(p).groups(true);
        }) << list << u"GET"_s << u"/v1/groups"_s
                                              << u"includeArchived=true"_s << QByteArray() << true << true;
        QTest::newRow("createGroup")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await GroupsEndpoints(p).createGroup(u"op_1"_s, u"Pair"_s, kovIds(1, 2), u"kov_1"_s);
               })
            << group << u"POST"_s << u"/v1/groups"_s << QString()
            << QByteArray(
                   R"({"leadKovId":"kov_1","memberKovIds":["kov_1","kov_2"],"name":"Pair","operationId":"op_1"})")
            << true << true;
        QTest::newRow("group") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await GroupsEndpoints(p).group(u"grp/2"_s);
        }) << group << u"GET"_s << u"/v1/groups/grp%2F2"_s
                               << QString() << QByteArray() << true << true;
        QTest::newRow("updateGroup, all given")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await GroupsEndpoints(p).updateGroup(u"grp_2"_s, u"Trio"_s, kovIds(1), u"kov_1"_s);
               })
            << group << u"PATCH"_s << u"/v1/groups/grp_2"_s << QString()
            << QByteArray(R"({"leadKovId":"kov_1","memberKovIds":["kov_1"],"name":"Trio"})") << true << true;
        QTest::newRow("updateGroup, nothing given")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await GroupsEndpoints(p).updateGroup(u"grp_2"_s, std::nullopt, std::nullopt, std::nullopt);
               })
            << group << u"PATCH"_s << u"/v1/groups/grp_2"_s << QString() << QByteArray("{}") << true << true;
        QTest::newRow("deleteGroup") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await GroupsEndpoints(p).deleteGroup(u"grp_2"_s, false);
        }) << QByteArray() << u"DELETE"_s
                                     << u"/v1/groups/grp_2"_s << QString() << QByteArray() << true << false;
        QTest::newRow("deleteGroup permanently")
            << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
                   co_await GroupsEndpoints(p).deleteGroup(u"grp_2"_s, true);
               })
            << QByteArray() << u"DELETE"_s << u"/v1/groups/grp_2"_s << u"permanent=true"_s << QByteArray() << true
            << false;
        QTest::newRow("restoreGroup") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await GroupsEndpoints(p).restoreGroup(u"grp_2"_s);
        }) << group << u"POST"_s << u"/v1/groups/grp_2/restore"_s
                                      << QString() << QByteArray() << true << false;
        QTest::newRow("stopGroup") << EndpointHarness::Call([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await GroupsEndpoints(p).stopGroup(u"grp_2"_s);
        }) << group << u"POST"_s << u"/v1/groups/grp_2/stop"_s
                                   << QString() << QByteArray() << true << true;
    }

    void endpoints() { EndpointHarness::checkRow(); }

    void groupsGivesTheList()
    {
        QList<KovGroup> groups;
        const auto outcome = EndpointHarness::run(
            [&groups](const RequestPipeline &p) -> QCoro::Task<> { groups = co_await GroupsEndpoints(p).groups(true); },
            "{\"groups\":[" + kov::test::fixtureBytes(u"records/group-full.json"_s) + "," +
                kov::test::fixtureBytes(u"records/group-minimal.json"_s) + "]}");
        QVERIFY(outcome.succeeded);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(1).id, u"grp_2"_s);
    }

    // Deleting reads nothing of the answer: any 2xx ends it, whatever its body.
    void deleteGroupAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("succeeds");

        QTest::newRow("204, empty") << 204 << QByteArray() << true;
        QTest::newRow("200, not JSON") << 200 << QByteArray("deleted") << true;
        QTest::newRow("404") << 404 << QByteArray(R"({"error":{"code":"not_found","message":"No such group."}})")
                             << false;
        QTest::newRow("503, not retried") << 503 << QByteArray() << false;
    }

    void deleteGroupAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(bool, succeeds);

        const auto transport = std::make_shared<RecordingTransport>();
        transport->answer(status, answer);
        transport->answer(204);
        const RequestPipeline pipeline(
            EndpointHarness::baseURL(), transport, []() -> QCoro::Task<std::optional<QString>> { co_return u"tok"_s; },
            3, [](int, CancelToken) -> QCoro::Task<> { co_return; });
        const auto error = kov::test::errorOf<APIError>(GroupsEndpoints(pipeline).deleteGroup(u"grp_2"_s, true));
        QCOMPARE(transport->requests().size(), 1);
        QVERIFY(!headerValue(transport->requests().first().headers, "Content-Type").has_value());
        QCOMPARE(!error.has_value(), succeeds);
        if (!succeeds)
            QCOMPARE(error->status(), std::optional<int>(status));
    }

    void emptyIdFailsBeforeSending()
    {
        const auto outcome = EndpointHarness::run([](const RequestPipeline &p) -> QCoro::Task<> {
            co_await GroupsEndpoints(p).deleteGroup(QString(), true);
        });
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.sends, 0);
    }

    void unimplementedFailsBeforeSending()
    {
        StubGroupsAPI bare;
        const std::optional<APIError> invalid = APIError::invalidResponse();
        QCOMPARE(kov::test::errorOf<APIError>(bare.groups(false)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.createGroup(u"o"_s, u"n"_s, {}, u"k"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.group(u"g"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.updateGroup(u"g"_s, u"n"_s, std::nullopt, std::nullopt)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.deleteGroup(u"g"_s, false)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.restoreGroup(u"g"_s)), invalid);
        QCOMPARE(kov::test::errorOf<APIError>(bare.stopGroup(u"g"_s)), invalid);
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeGroupsAPI fake;
        const auto group = decode<KovGroup>(kov::test::json(kov::test::fixtureBytes(u"records/group-minimal.json"_s)));
        fake.answer(u"groups"_s, QList<KovGroup>{group});
        QCOMPARE(kov::test::runTask(fake.groups(true)), QList<KovGroup>{group});
        QCOMPARE(fake.calls().first().arguments.value(u"includeArchived"_s).toBool(), true);

        kov::test::runTask(fake.deleteGroup(u"grp_2"_s, true)); // nothing scripted: a no-content call succeeds
        fake.fail(u"deleteGroup"_s, APIError::network(u"offline"_s));
        QCOMPARE(kov::test::errorOf<APIError>(fake.deleteGroup(u"grp_2"_s, false)),
                 std::optional<APIError>(APIError::network(u"offline"_s)));

        QVERIFY(kov::test::errorOf<APIError>(fake.updateGroup(u"grp_2"_s, std::nullopt, std::nullopt, u"kov_1"_s))
                    .has_value()); // nothing scripted
        const QJsonObject update = fake.callsOf(u"updateGroup"_s).first().arguments;
        QVERIFY(update.value(u"name"_s).isNull());
        QCOMPARE(update.value(u"leadKovId"_s).toString(), u"kov_1"_s);
    }
};

} // namespace tst_groupsendpoints

KOVS_TEST_GUILESS_MAIN(tst_groupsendpoints::TestGroupsEndpoints);
#include "tst_groupsendpoints.moc"
