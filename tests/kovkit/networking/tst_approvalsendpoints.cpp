#include "asynctest.h"
#include "endpointharness.h"
#include "fakeapprovalsapi.h"
#include "fixtures.h"
#include "networking/endpoints/approvalsendpoints.h"
#include "recordingtransport.h"
#include "testmain.h"

#include <QTest>

namespace tst_approvalsendpoints {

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
    return EndpointHarness::call<ApprovalsEndpoints>(op);
}

using Direct = kov::test::DirectEndpoints<ApprovalsEndpoints>;

Approval approvalFixture()
{
    return Coding::decodeBytes<Approval>(fixtureBytes(u"records/approval-minimal.json"_s));
}

} // namespace

class TestApprovalsEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        EndpointHarness::addColumns();

        const QByteArray approval = fixtureBytes(u"records/approval-minimal.json"_s);
        const QByteArray action = fixtureBytes(u"records/action-full.json"_s);

        QTest::newRow("pendingApprovals") << call([](ApprovalsAPI &api) { return api.pendingApprovals(); })
                                          << fixtureBytes(u"records/approvals-full.json"_s) << u"GET"_s
                                          << u"/v1/approvals"_s << u"status=pending"_s << QByteArray() << true << true;
        QTest::newRow("approval") << call([](ApprovalsAPI &api) { return api.approval(u"a1"_s); }) << approval
                                  << u"GET"_s << u"/v1/approvals/a1"_s << QString() << QByteArray() << true << true;
        // Nulls stay nulls and big integers stay exact on the way back.
        QTest::newRow("updateDraft") << call([](ApprovalsAPI &api) {
            return api.updateDraft(u"a/1"_s, 2,
                                   {{u"title"_s, JSONValue::string(u"T"_s)},
                                    {u"milestone"_s, JSONValue::integer(9007199254740993)},
                                    {u"assignee"_s, JSONValue::null()}});
        }) << approval << u"PATCH"_s << u"/v1/approvals/a%2F1/draft"_s
                                     << QString()
                                     << QByteArray(R"({"expectedVersion":2,"inputs":{"assignee":null,)"
                                                   R"("milestone":9007199254740993,"title":"T"}})")
                                     << true << false;
        QTest::newRow("updateDraft, no inputs")
            << call([](ApprovalsAPI &api) { return api.updateDraft(u"a1"_s, 2, {}); }) << approval << u"PATCH"_s
            << u"/v1/approvals/a1/draft"_s << QString() << QByteArray(R"({"expectedVersion":2,"inputs":{}})") << true
            << false;
        QTest::newRow("decide") << call([](ApprovalsAPI &api) {
            return api.decide(u"a1"_s, 3, ApprovalDecision::reject, u"op-9"_s);
        }) << approval << u"POST"_s
                                << u"/v1/approvals/a1/decision"_s << QString()
                                << QByteArray(R"({"decision":"reject","expectedVersion":3,"operationId":"op-9"})")
                                << true << true;
        QTest::newRow("action") << call([](ApprovalsAPI &api) { return api.action(u"x1"_s); }) << action << u"GET"_s
                                << u"/v1/actions/x1"_s << QString() << QByteArray() << true << true;
        QTest::newRow("reconcile, nothing known")
            << call([](ApprovalsAPI &api) { return api.reconcile(u"x1"_s, std::nullopt, std::nullopt); }) << action
            << u"POST"_s << u"/v1/actions/x1/reconcile"_s << QString() << QByteArray("{}") << true << false;
        QTest::newRow("reconcile, succeeded with its address") << call([](ApprovalsAPI &api) {
            return api.reconcile(u"x1"_s, ReconcileResolution::markSucceeded, u"https://github.com/o/r/issues/1"_s);
        }) << action << u"POST"_s << u"/v1/actions/x1/reconcile"_s
                                                               << QString()
                                                               << QByteArray(
                                                                      "{\"resolution\":\"mark_succeeded\","
                                                                      "\"url\":\"https://github.com/o/r/issues/1\"}")
                                                               << true << false;
        QTest::newRow("reconcile, failed") << call([](ApprovalsAPI &api) {
            return api.reconcile(u"x1"_s, ReconcileResolution::markFailed, std::nullopt);
        }) << action << u"POST"_s << u"/v1/actions/x1/reconcile"_s
                                           << QString() << QByteArray(R"({"resolution":"mark_failed"})") << true
                                           << false;
    }

    void operations() { EndpointHarness::checkRow(); }

    // A retried decision carries the same operation id and version every time.
    void decideRepeatsTheSameBody()
    {
        Direct direct;
        Approval decided = approvalFixture();
        decided.status = ApprovalStatus::rejected;
        decided.version = 4;
        direct.transport->answer(503);
        direct.transport->answer(200, Coding::encodeBytes(decided));
        const Approval result = runTask(direct.endpoints.decide(u"a1"_s, 3, ApprovalDecision::reject, u"op-9"_s));
        QCOMPARE(result, decided);
        const auto &sent = direct.transport->requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).body, sent.at(1).body);
    }

    void pendingApprovalsUnwrapsTheList()
    {
        Direct direct;
        direct.transport->answer(200, R"({"approvals":[]})");
        QVERIFY(runTask(direct.endpoints.pendingApprovals()).isEmpty());

        direct.transport->answer(200, fixtureBytes(u"records/approvals-full.json"_s));
        const QList<Approval> approvals = runTask(direct.endpoints.pendingApprovals());
        QCOMPARE(approvals.size(), 2);
        QCOMPARE(approvals.first().id, u"appr_1"_s); // the service's order

        direct.transport->answer(200, R"({"pending":[]})");
        const auto error = errorOf<APIError>(direct.endpoints.pendingApprovals());
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), APIError::Kind::decoding);
    }

    void operationsLeftOutFailBeforeSending()
    {
        StubApprovalsAPI bare;
        const auto invalid = [](auto task) {
            const auto error = errorOf<APIError>(std::move(task));
            return error && error->kind() == APIError::Kind::invalidResponse;
        };
        QVERIFY(invalid(bare.pendingApprovals()));
        QVERIFY(invalid(bare.approval(u"a"_s)));
        QVERIFY(invalid(bare.updateDraft(u"a"_s, 1, {})));
        QVERIFY(invalid(bare.decide(u"a"_s, 1, ApprovalDecision::approve, u"o"_s)));
        QVERIFY(invalid(bare.action(u"x"_s)));
        QVERIFY(invalid(bare.reconcile(u"x"_s, std::nullopt, std::nullopt)));
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeApprovalsAPI fake;
        const Approval approval = approvalFixture();
        fake.answer(u"decide"_s, approval);
        fake.answer(u"pendingApprovals"_s, QList<Approval>{approval});
        QCOMPARE(runTask(fake.decide(u"appr_3"_s, 1, ApprovalDecision::approve, u"op-1"_s)), approval);
        QCOMPARE(runTask(fake.pendingApprovals()), QList<Approval>{approval});

        const QJsonObject decided = fake.calls().first().arguments;
        QCOMPARE(decided.value(u"decision"_s).toString(), u"approve"_s);
        QCOMPARE(decided.value(u"operationId"_s).toString(), u"op-1"_s);
        QVERIFY(errorOf<APIError>(fake.reconcile(u"x1"_s, std::nullopt, std::nullopt)).has_value()); // nothing scripted
        QVERIFY(fake.callsOf(u"reconcile"_s).first().arguments.value(u"resolution"_s).isNull());
    }
};

} // namespace tst_approvalsendpoints

KOVS_TEST_GUILESS_MAIN(tst_approvalsendpoints::TestApprovalsEndpoints);
#include "tst_approvalsendpoints.moc"
