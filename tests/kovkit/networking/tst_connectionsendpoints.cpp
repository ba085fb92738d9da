#include "asynctest.h"
#include "endpointharness.h"
#include "fakeconnectionsapi.h"
#include "fixtures.h"
#include "networking/endpoints/connectionsendpoints.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

namespace tst_connectionsendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;
using kov::test::errorOf;
using kov::test::fixtureBytes;
using kov::test::RecordingTransport;
using kov::test::runTask;

namespace {

// One operation of the family, run over whatever pipeline the harness gives.
template <class Op>
EndpointHarness::Call call(Op op)
{
    return EndpointHarness::call<ConnectionsEndpoints>(op);
}

using Direct = kov::test::DirectEndpoints<ConnectionsEndpoints>;

// How many elements a list operation returned; the operation's errors pass through.
using ListCall = std::function<QCoro::Task<qsizetype>(ConnectionsAPI &)>;

template <class T>
QCoro::Task<qsizetype> countOf(QCoro::Task<QList<T>> task)
{
    const QList<T> list = co_await std::move(task);
    co_return list.size();
}

} // namespace

class TestConnectionsEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        EndpointHarness::addColumns();

        const QByteArray connection = fixtureBytes(u"records/github-connection-minimal.json"_s);
        const QByteArray grant = fixtureBytes(u"records/github-grant-minimal.json"_s);

        QTest::newRow("startGitHubConnection")
            << call([](ConnectionsAPI &api) { return api.startGitHubConnection(u"op-1"_s, u"kovapp"_s); })
            << fixtureBytes(u"records/github-connection-start.json"_s) << u"POST"_s << u"/v1/connections/github/start"_s
            << QString() << QByteArray(R"({"operationId":"op-1","returnScheme":"kovapp"})") << true << true;
        QTest::newRow("completeGitHubConnection")
            << call([](ConnectionsAPI &api) { return api.completeGitHubConnection(u"code-1"_s, u"s_1"_s); })
            << connection << u"POST"_s << u"/v1/connections/github/complete"_s << QString()
            << QByteArray(R"({"code":"code-1","state":"s_1"})") << true << false;
        QTest::newRow("connections") << call([](ConnectionsAPI &api) { return api.connections(); })
                                     << fixtureBytes(u"records/github-connections-full.json"_s) << u"GET"_s
                                     << u"/v1/connections"_s << QString() << QByteArray() << true << true;
        QTest::newRow("connection") << call([](ConnectionsAPI &api) { return api.connection(u"c1"_s); }) << connection
                                    << u"GET"_s << u"/v1/connections/c1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("repositories") << call([](ConnectionsAPI &api) { return api.repositories(u"conn/1"_s); })
                                      << fixtureBytes(u"records/github-repositories-full.json"_s) << u"GET"_s
                                      << u"/v1/connections/conn%2F1/repositories"_s << QString() << QByteArray() << true
                                      << true;
        QTest::newRow("disconnect") << call([](ConnectionsAPI &api) { return api.disconnect(u"conn_1"_s); })
                                    << QByteArray() << u"DELETE"_s << u"/v1/connections/conn_1"_s << QString()
                                    << QByteArray() << true << true;
        QTest::newRow("kovGrants") << call([](ConnectionsAPI &api) { return api.kovGrants(u"k1"_s); })
                                   << fixtureBytes(u"records/github-grants-full.json"_s) << u"GET"_s
                                   << u"/v1/kovs/k1/connections"_s << QString() << QByteArray() << true << true;
        QTest::newRow("setGrant") << call([](ConnectionsAPI &api) {
            return api.setGrant(u"k1"_s, u"conn 1"_s, {u"octo-org/api"_s}, {u"get_issue"_s, u"merge_pull_request"_s});
        }) << grant << u"PUT"_s << u"/v1/kovs/k1/connections/conn%201"_s
                                  << QString()
                                  << QByteArray(R"({"operations":["get_issue","merge_pull_request"],)"
                                                R"("repositories":["octo-org/api"]})")
                                  << true << true;
        QTest::newRow("setGrant, nothing granted")
            << call([](ConnectionsAPI &api) { return api.setGrant(u"k1"_s, u"conn_1"_s, {}, {}); }) << grant << u"PUT"_s
            << u"/v1/kovs/k1/connections/conn_1"_s << QString() << QByteArray(R"({"operations":[],"repositories":[]})")
            << true << true;
        QTest::newRow("removeGrant") << call([](ConnectionsAPI &api) { return api.removeGrant(u"k1"_s, u"conn_1"_s); })
                                     << QByteArray() << u"DELETE"_s << u"/v1/kovs/k1/connections/conn_1"_s << QString()
                                     << QByteArray() << true << true;
        QTest::newRow("connectionAccess")
            << call([](ConnectionsAPI &api) { return api.connectionAccess(u"k1"_s); })
            << QByteArray(R"({"mode":"all"})") << u"GET"_s << u"/v1/kovs/k1/connection-access"_s << QString()
            << QByteArray() << true << true;
        QTest::newRow("setConnectionAccess") << call([](ConnectionsAPI &api) {
            return api.setConnectionAccess(u"k1"_s, ConnectionAccessMode::selected);
        }) << QByteArray(R"({"mode":"selected"})")
                                             << u"PUT"_s << u"/v1/kovs/k1/connection-access"_s << QString()
                                             << QByteArray(R"({"mode":"selected"})") << true << true;
    }

    void operations() { EndpointHarness::checkRow(); }

    void listsAreUnwrapped_data()
    {
        QTest::addColumn<ListCall>("list");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("connections") << ListCall([](ConnectionsAPI &api) { return countOf(api.connections()); })
                                     << QByteArray("connections");
        QTest::newRow("repositories") << ListCall([](ConnectionsAPI &api) {
            return countOf(api.repositories(u"c1"_s));
        }) << QByteArray("repositories");
        QTest::newRow("kovGrants") << ListCall([](ConnectionsAPI &api) { return countOf(api.kovGrants(u"k1"_s)); })
                                   << QByteArray("grants");
    }

    // An empty list is a list; an answer without the wrapper's key is no answer.
    void listsAreUnwrapped()
    {
        QFETCH(ListCall, list);
        QFETCH(QByteArray, key);
        Direct direct;
        direct.transport->answer(200, "{\"" + key + "\":[]}");
        QCOMPARE(runTask(list(direct.endpoints)), 0);

        direct.transport->answer(200, R"({"items":[]})");
        const auto error = errorOf<APIError>(list(direct.endpoints));
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::decoding);
    }

    void setConnectionAccessReturnsTheServiceMode()
    {
        Direct direct;
        direct.transport->answer(200, R"({"mode":"all"})");
        const ConnectionAccess access =
            runTask(direct.endpoints.setConnectionAccess(u"k1"_s, ConnectionAccessMode::selected));
        QCOMPARE(access.mode, ConnectionAccessMode::all);
    }

    void removalsIgnoreTheBodyAndMapFailures_data()
    {
        QTest::addColumn<EndpointHarness::Call>("call");
        QTest::addColumn<int>("maxAttempts");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("failedWith"); // 0: succeeded

        const auto disconnect = call([](ConnectionsAPI &api) { return api.disconnect(u"c1"_s); });
        const auto removeGrant = call([](ConnectionsAPI &api) { return api.removeGrant(u"k1"_s, u"c1"_s); });
        for (const auto &[name, op] : {std::pair{"disconnect", disconnect}, std::pair{"removeGrant", removeGrant}}) {
            QTest::addRow("%s: 204", name) << op << 3 << QList<int>{204} << 1 << 0;
            QTest::addRow("%s: 404", name) << op << 3 << QList<int>{404} << 1 << 404;
            QTest::addRow("%s: 503, then 204", name) << op << 2 << QList<int>{503, 204} << 2 << 0;
            QTest::addRow("%s: 503 with one attempt", name) << op << 1 << QList<int>{503, 204} << 1 << 503;
        }
    }

    void removalsIgnoreTheBodyAndMapFailures()
    {
        QFETCH(EndpointHarness::Call, call);
        QFETCH(int, maxAttempts);
        QFETCH(QList<int>, statuses);
        Direct direct(maxAttempts);
        for (int status : statuses)
            direct.transport->answer(status, status == 204 ? QByteArray() : QByteArray("not json"));
        const auto error = errorOf<APIError>(call(direct.pipeline));
        QTEST(int(direct.transport->requests().size()), "sends");
        QTEST(error ? error->status().value_or(-1) : 0, "failedWith");
    }

    void operationsLeftOutFailBeforeSending()
    {
        StubConnectionsAPI bare;
        const auto invalid = [](auto task) {
            const auto error = errorOf<APIError>(std::move(task));
            return error && error->kind() == APIError::Kind::invalidResponse;
        };
        QVERIFY(invalid(bare.startGitHubConnection(u"o"_s, u"kovapp"_s)));
        QVERIFY(invalid(bare.completeGitHubConnection(u"c"_s, u"s"_s)));
        QVERIFY(invalid(bare.connections()));
        QVERIFY(invalid(bare.connection(u"c"_s)));
        QVERIFY(invalid(bare.repositories(u"c"_s)));
        QVERIFY(invalid(bare.disconnect(u"c"_s)));
        QVERIFY(invalid(bare.kovGrants(u"k"_s)));
        QVERIFY(invalid(bare.setGrant(u"k"_s, u"c"_s, {}, {})));
        QVERIFY(invalid(bare.removeGrant(u"k"_s, u"c"_s)));
        QVERIFY(invalid(bare.connectionAccess(u"k"_s)));
        QVERIFY(invalid(bare.setConnectionAccess(u"k"_s, ConnectionAccessMode::all)));
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeConnectionsAPI fake;
        fake.answer(u"setConnectionAccess"_s, ConnectionAccess{ConnectionAccessMode::all});
        fake.answer(u"repositories"_s, QList<Repository>{{u"octo/api"_s, true, QString()}});
        QCOMPARE(runTask(fake.setConnectionAccess(u"k1"_s, ConnectionAccessMode::all)).mode, ConnectionAccessMode::all);
        QCOMPARE(runTask(fake.repositories(u"c1"_s)).first().fullName, u"octo/api"_s);
        runTask(fake.disconnect(u"c1"_s)); // nothing to answer: succeeds

        QCOMPARE(fake.calls().size(), 3);
        QCOMPARE(fake.calls().first().arguments.value(u"mode"_s).toString(), u"all"_s);
        QCOMPARE(fake.callCount(u"disconnect"_s), 1);
        QVERIFY(errorOf<APIError>(fake.connections()).has_value()); // nothing scripted
    }
};

} // namespace tst_connectionsendpoints

KOVS_TEST_GUILESS_MAIN(tst_connectionsendpoints::TestConnectionsEndpoints);
#include "tst_connectionsendpoints.moc"
