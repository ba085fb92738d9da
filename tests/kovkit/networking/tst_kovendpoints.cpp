#include "asynctest.h"
#include "endpointharness.h"
#include "fakekovapi.h"
#include "fixtures.h"
#include "networking/endpoints/kovendpoints.h"
#include "stubfamilies.h"
#include "testmain.h"

#include <QTest>

namespace tst_kovendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;

namespace {

QByteArray fixture(const char *name)
{
    return kov::test::fixtureBytes(u"records/"_s + QString::fromLatin1(name));
}

const QByteArray steerJson = R"({"id":"st_1","runId":"run_1","operationId":"op_2","content":"faster",)"
                             R"("status":"pending","createdAt":"2026-10-01T08:00:05Z"})";

// Built outside the coroutines: GCC 12 cannot keep an initializer list alive across a co_await.
QList<QString> oneFile()
{
    return {u"file_1"_s};
}

SkillInvocation skillWithInput()
{
    return {u"sk_1"_s, 3, {{u"topic"_s, u"tides"_s}}};
}

QByteArray messagesJson()
{
    return R"({"hasMore":true,"messages":[)" + fixture("message-minimal.json").trimmed() + "]}";
}

// The Kov operations alone: the families' operations fail unsent.
class KovEndpointsAlone final : public KovEndpoints, public StubFamilies
{
public:
    using KovEndpoints::KovEndpoints;
};

} // namespace

class TestKovEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        EndpointHarness::addColumns();

        using P = const RequestPipeline &;
        using Call = EndpointHarness::Call;
        const QString none;
        const QByteArray noBody;
        const QByteArray kov = fixture("kov-full.json");
        const QByteArray receipt = fixture("receipt-full.json");

        // Account and session
        QTest::newRow("exchange") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).exchange(u"apple"_s, u"idt"_s, u"n1"_s);
        }) << fixture("auth.json") << u"POST"_s
                                  << u"/v1/auth/exchange"_s << none
                                  << QByteArray(R"({"identityToken":"idt","nonce":"n1","provider":"apple"})") << false
                                  << false;
        QTest::newRow("exchange without nonce")
            << Call([](P p) -> QCoro::Task<> {
                   co_await KovEndpointsAlone(p).exchange(u"google"_s, u"idt"_s, std::nullopt);
               })
            << fixture("auth-minimal.json") << u"POST"_s << u"/v1/auth/exchange"_s << none
            << QByteArray(R"({"identityToken":"idt","provider":"google"})") << false << false;
        QTest::newRow("me") << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).me(); })
                            << fixture("me.json") << u"GET"_s << u"/v1/me"_s << none << noBody << true << true;
        QTest::newRow("logout") << Call(
                                       [](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).logout(std::nullopt); })
                                << noBody << u"POST"_s << u"/v1/auth/logout"_s << none << noBody << true << false;
        QTest::newRow("logout with installation")
            << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).logout(u"inst-1"_s); }) << noBody
            << u"POST"_s << u"/v1/auth/logout"_s << none << noBody << true << false;
        QTest::newRow("deleteAccount") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).deleteAccount();
        }) << noBody << u"DELETE"_s << u"/v1/me"_s
                                       << none << noBody << true << false;

        // Kovs
        QTest::newRow("listKovs") << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).listKovs(false); })
                                  << fixture("kovs.json") << u"GET"_s << u"/v1/kovs"_s << none << noBody << true
                                  << true;
        QTest::newRow("listKovs archived")
            << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).listKovs(true); }) << fixture("kovs.json")
            << u"GET"_s << u"/v1/kovs"_s << u"includeArchived=true"_s << noBody << true << true;
        QTest::newRow("createKov") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).createKov(u"op_1"_s, u"Two"_s, u"Be kind."_s);
        }) << kov << u"POST"_s << u"/v1/kovs"_s
                                   << none
                                   << QByteArray(R"({"instructions":"Be kind.","name":"Two","operationId":"op_1"})")
                                   << true << true;
        QTest::newRow("kov: id stays one segment")
            << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).kov(u"kov/1 ?#"_s); }) << kov << u"GET"_s
            << u"/v1/kovs/kov%2F1%20%3F%23"_s << none << noBody << true << true;
        QTest::newRow("updateKov") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).updateKov(u"kov_1"_s, u"New"_s, std::nullopt, std::nullopt);
        }) << kov << u"PATCH"_s << u"/v1/kovs/kov_1"_s
                                   << none << QByteArray(R"({"name":"New"})") << true << false;
        QTest::newRow("updateKov nothing given") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).updateKov(u"kov_1"_s, std::nullopt, std::nullopt, std::nullopt);
        }) << kov << u"PATCH"_s << u"/v1/kovs/kov_1"_s
                                                 << none << QByteArray("{}") << true << false;
        QTest::newRow("updateKov automatic")
            << Call([](P p) -> QCoro::Task<> {
                   co_await KovEndpointsAlone(p).updateKov(u"kov_1"_s, std::nullopt, u"Be brief."_s,
                                                           KovModelChoice::automatic());
               })
            << kov << u"PATCH"_s << u"/v1/kovs/kov_1"_s << none
            << QByteArray(R"({"instructions":"Be brief.","modelMode":"automatic"})") << true << false;
        QTest::newRow("updateKov pinned") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).updateKov(u"kov_1"_s, std::nullopt, std::nullopt,
                                                    KovModelChoice::pinned(u"vendor/m"_s));
        }) << kov << u"PATCH"_s << u"/v1/kovs/kov_1"_s
                                          << none << QByteArray(R"({"modelId":"vendor/m","modelMode":"pinned"})")
                                          << true << false;
        QTest::newRow("deleteKov") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).deleteKov(u"kov_1"_s, false);
        }) << noBody << u"DELETE"_s << u"/v1/kovs/kov_1"_s
                                   << none << noBody << true << false;
        QTest::newRow("deleteKov permanent")
            << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).deleteKov(u"kov_1"_s, true); }) << noBody
            << u"DELETE"_s << u"/v1/kovs/kov_1"_s << u"permanent=true"_s << noBody << true << false;
        QTest::newRow("restoreKov") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).restoreKov(u"kov_1"_s);
        }) << kov << u"POST"_s << u"/v1/kovs/kov_1/restore"_s
                                    << none << noBody << true << false;

        // Conversations
        QTest::newRow("messages") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).messages(u"conv_1"_s, std::nullopt, 50);
        }) << messagesJson() << u"GET"_s
                                  << u"/v1/conversations/conv_1/messages"_s << u"limit=50"_s << noBody << true << true;
        QTest::newRow("messages before") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).messages(u"conv_1"_s, 120, 50);
        }) << messagesJson() << u"GET"_s << u"/v1/conversations/conv_1/messages"_s
                                         << u"limit=50&before=120"_s << noBody << true << true;
        QTest::newRow("submit") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).submit(u"conv_1"_s, u"op_1"_s, u"Hi"_s, std::nullopt, QList<QString>(),
                                                 std::nullopt);
        }) << receipt << u"POST"_s
                                << u"/v1/conversations/conv_1/submissions"_s << none
                                << QByteArray(R"({"content":"Hi","operationId":"op_1"})") << true << true;
        QTest::newRow("submit retry of a run")
            << Call([](P p) -> QCoro::Task<> {
                   co_await KovEndpointsAlone(p).submit(u"conv_1"_s, u"op_1"_s, u"Hi"_s, u"run_0"_s, QList<QString>(),
                                                        std::nullopt);
               })
            << fixture("receipt-minimal.json") << u"POST"_s << u"/v1/conversations/conv_1/submissions"_s << none
            << QByteArray(R"({"content":"Hi","operationId":"op_1","retryOfRunId":"run_0"})") << true << true;
        QTest::newRow("withdrawSubmission")
            << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).withdrawSubmission(u"sub_1"_s); })
            << noBody << u"DELETE"_s << u"/v1/submissions/sub_1"_s << none << noBody << true << false;
        QTest::newRow("steer") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).steer(u"run_1"_s, u"op_2"_s, u"faster"_s);
        }) << steerJson << u"POST"_s
                               << u"/v1/runs/run_1/steer"_s << none
                               << QByteArray(R"({"content":"faster","operationId":"op_2"})") << true << true;
        QTest::newRow("cancelRun") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).cancelRun(u"run_1"_s);
        }) << fixture("run-full.json")
                                   << u"POST"_s << u"/v1/runs/run_1/cancel"_s << none << noBody << true << true;
        QTest::newRow("run") << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).run(u"run_1"_s); })
                             << fixture("run-minimal.json") << u"GET"_s << u"/v1/runs/run_1"_s << none << noBody << true
                             << true;
        QTest::newRow("snapshot") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).snapshot(u"conv_1"_s);
        }) << fixture("snapshot-full.json")
                                  << u"GET"_s << u"/v1/conversations/conv_1/snapshot"_s << none << noBody << true
                                  << true;
        QTest::newRow("submit no attachments") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).submit(u"conv_1"_s, u"op_1"_s, u"Hi"_s, std::nullopt, QList<QString>(),
                                                 std::nullopt);
        }) << receipt << u"POST"_s << u"/v1/conversations/conv_1/submissions"_s
                                               << none << QByteArray(R"({"content":"Hi","operationId":"op_1"})") << true
                                               << true;
        QTest::newRow("submit one attachment")
            << Call([](P p) -> QCoro::Task<> {
                   co_await KovEndpointsAlone(p).submit(u"conv_1"_s, u"op_1"_s, u"Hi"_s, std::nullopt, oneFile(),
                                                        std::nullopt);
               })
            << receipt << u"POST"_s << u"/v1/conversations/conv_1/submissions"_s << none
            << QByteArray(R"({"attachments":["file_1"],"content":"Hi","operationId":"op_1"})") << true << true;
        QTest::newRow("submit skill, no revision, no inputs")
            << Call([](P p) -> QCoro::Task<> {
                   co_await KovEndpointsAlone(p).submit(u"conv_1"_s, u"op_1"_s, u"Hi"_s, std::nullopt, QList<QString>(),
                                                        SkillInvocation{u"sk_1"_s, std::nullopt, {}});
               })
            << receipt << u"POST"_s << u"/v1/conversations/conv_1/submissions"_s << none
            << QByteArray(R"({"content":"Hi","operationId":"op_1","skill":{"inputs":{},"skillId":"sk_1"}})") << true
            << true;
        QTest::newRow("submit skill and attachment")
            << Call([](P p) -> QCoro::Task<> {
                   co_await KovEndpointsAlone(p).submit(u"conv_1"_s, u"op_1"_s, u"Hi"_s, u"run_0"_s, oneFile(),
                                                        skillWithInput());
               })
            << receipt << u"POST"_s << u"/v1/conversations/conv_1/submissions"_s << none
            << QByteArray(R"({"attachments":["file_1"],"content":"Hi","operationId":"op_1","retryOfRunId":"run_0",)"
                          R"("skill":{"inputs":{"topic":"tides"},"revision":3,"skillId":"sk_1"}})")
            << true << true;
    }

    void operations() { EndpointHarness::checkRow(); }

    void listKovsReturnsTheListInOrder()
    {
        QList<Kov> kovs;
        const auto outcome = EndpointHarness::run(
            [&kovs](const RequestPipeline &p) -> QCoro::Task<> {
                kovs = co_await KovEndpointsAlone(p).listKovs(false);
            },
            fixture("kovs.json"));
        QVERIFY(outcome.succeeded);
        QCOMPARE(kovs, RequestPipeline::decode<KovsResponse>(fixture("kovs.json")).kovs);
        QCOMPARE(kovs.size(), 2);
        QCOMPARE(kovs.at(1).id, u"kov_2"_s);
    }

    void logoutHeader_data()
    {
        QTest::addColumn<QString>("installationId");
        QTest::addColumn<QByteArray>("header"); // empty: no header at all

        QTest::newRow("given") << u"0f3a-inst"_s << QByteArray("0f3a-inst");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("line break") << u"id\r\nAuthorization: x"_s << QByteArray();
        QTest::newRow("not ASCII") << u"inst\u00e9"_s << QByteArray();
    }

    void logoutHeader()
    {
        QFETCH(QString, installationId);
        QFETCH(QByteArray, header);

        const auto outcome = EndpointHarness::run([installationId](const RequestPipeline &p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).logout(installationId);
        });
        QCOMPARE(outcome.sends, 1);
        QCOMPARE(headerValue(outcome.request.headers, "X-Installation-Id").value_or(QByteArray()), header);
        QCOMPARE(outcome.request.headers.count({"Authorization", "Bearer tok"}), 1);
    }

    void logoutWithoutIdSendsNoHeader()
    {
        const auto outcome = EndpointHarness::run(
            [](const RequestPipeline &p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).logout(std::nullopt); });
        QVERIFY(!headerValue(outcome.request.headers, "X-Installation-Id").has_value());
    }

    // The single-attempt no-content calls read nothing of a successful answer.
    void noContentIgnoresTheAnswer_data()
    {
        QTest::addColumn<EndpointHarness::Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");

        using P = const RequestPipeline &;
        using Call = EndpointHarness::Call;
        QTest::newRow("withdraw, 204") << Call([](P p) -> QCoro::Task<> {
            co_await KovEndpointsAlone(p).withdrawSubmission(u"sub_1"_s);
        }) << 204 << QByteArray();
        QTest::newRow("deleteKov, 200 not JSON")
            << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).deleteKov(u"kov_1"_s, true); }) << 200
            << QByteArray("ok");
        QTest::newRow("deleteAccount, 204")
            << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).deleteAccount(); }) << 204 << QByteArray();
        QTest::newRow("logout, 204") << Call([](P p) -> QCoro::Task<> { co_await KovEndpointsAlone(p).logout(u"i"_s); })
                                     << 204 << QByteArray();
    }

    void noContentIgnoresTheAnswer()
    {
        QFETCH(EndpointHarness::Call, call);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);

        auto transport = std::make_shared<kov::test::RecordingTransport>();
        transport->answer(status, answer);
        const RequestPipeline pipeline(EndpointHarness::baseURL(), transport, {}, 3,
                                       [](int, CancelToken) -> QCoro::Task<> { co_return; });
        kov::test::runTask(call(pipeline));
        QCOMPARE(transport->requests().size(), 1);
    }

    // The body is made once: the attempt after a 503 carries the same operation id.
    void retriedSubmitKeepsItsOperationId()
    {
        auto transport = std::make_shared<kov::test::RecordingTransport>();
        transport->answer(503);
        transport->answer(200, fixture("receipt-full.json"));
        const RequestPipeline pipeline(EndpointHarness::baseURL(), transport, {}, 3,
                                       [](int, CancelToken) -> QCoro::Task<> { co_return; });
        const Receipt receipt = kov::test::runTask(
            KovEndpointsAlone(pipeline).submit(u"conv_1"_s, u"op_7"_s, u"Hi"_s, std::nullopt, oneFile(), std::nullopt));
        QCOMPARE(receipt.operationId, u"op_01"_s);
        QCOMPARE(transport->requests().size(), 2);
        QCOMPARE(transport->requests().at(1).body, transport->requests().at(0).body);
        QVERIFY(transport->requests().at(0).body->contains(R"("operationId":"op_7")"));
    }

    // A stand-in of the whole service answers the families it does not fake with failures, unsent.
    void familyOperationsFailUnsent()
    {
        kov::test::FakeKovAPI fake;
        KovAPI &api = fake;
        QVERIFY(kov::test::errorOf<APIError>(api.markRead(u"conv_1"_s, 1)));
        QVERIFY(kov::test::errorOf<APIError>(api.authConfig()));
        QVERIFY(fake.calls().isEmpty());
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeKovAPI fake;
        const QList<Kov> kovs = RequestPipeline::decode<KovsResponse>(fixture("kovs.json")).kovs;
        fake.answer(u"listKovs"_s, kovs);
        QCOMPARE(kov::test::runTask(fake.listKovs(true)), kovs);
        QCOMPARE(fake.callCount(u"listKovs"_s), 1);
        QVERIFY(fake.calls().first().arguments.value(u"includeArchived"_s).toBool());

        QVERIFY(kov::test::errorOf<APIError>(
            fake.updateKov(u"kov_1"_s, std::nullopt, std::nullopt, KovModelChoice::pinned(u"m"_s))));
        const QJsonObject model = fake.callsOf(u"updateKov"_s).first().arguments.value(u"model"_s).toObject();
        QCOMPARE(model.value(u"modelMode"_s).toString(), u"pinned"_s);
        QCOMPARE(model.value(u"modelId"_s).toString(), u"m"_s);

        // Nothing scripted: a result-bearing call fails, a no-content call succeeds.
        QVERIFY(kov::test::errorOf<APIError>(fake.me()));
        kov::test::runTask(fake.withdrawSubmission(u"sub_1"_s));
        QCOMPARE(fake.calls().size(), 4);
    }
};

} // namespace tst_kovendpoints

KOVS_TEST_GUILESS_MAIN(tst_kovendpoints::TestKovEndpoints);
#include "tst_kovendpoints.moc"
