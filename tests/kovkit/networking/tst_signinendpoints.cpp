#include "asynctest.h"
#include "endpointharness.h"
#include "fakesigninapi.h"
#include "fixtures.h"
#include "networking/endpoints/signinendpoints.h"
#include "testmain.h"

#include <QTest>

namespace tst_signinendpoints {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::EndpointHarness;

namespace {

const QByteArray signInMethodJson =
    R"({"id":"sim_9","provider":"google","label":"ada@example.com","createdAt":"2026-10-01T07:00:00Z"})";

AddSignInMethodRequest identityTokenMethod(std::optional<QString> nonce)
{
    return {AddSignInMethodRequest::IdentityToken{SignInProvider::google, u"id-token"_s, std::move(nonce)}};
}

AddSignInMethodRequest emailMethod()
{
    return {AddSignInMethodRequest::Email{u"flow_1"_s, u"ver"_s, std::nullopt, u"123456"_s}};
}

} // namespace

class TestSignInEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        EndpointHarness::addColumns();

        using P = const RequestPipeline &;
        const QByteArray auth = kov::test::fixtureBytes(u"records/auth.json"_s);

        QTest::newRow("authConfig: no token, retried")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> { co_await SignInEndpoints(p).authConfig(); })
            << kov::test::fixtureBytes(u"records/auth-config-full.json"_s) << u"GET"_s << u"/v1/auth/config"_s
            << QString() << QByteArray() << false << true;
        QTest::newRow("emailStart signIn: no purpose")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> {
                   co_await SignInEndpoints(p).emailStart(u"ada@example.com"_s, u"chal"_s, EmailFlowPurpose::signIn);
               })
            << QByteArray(R"({"flowId":"flow_1","expiresAt":"2026-10-01T07:10:00Z"})") << u"POST"_s
            << u"/v1/auth/email/start"_s << QString()
            << QByteArray(R"({"email":"ada@example.com","verifierChallenge":"chal"})") << false << false;
        QTest::newRow("emailStart link")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> {
                   co_await SignInEndpoints(p).emailStart(u"ada@example.com"_s, u"chal"_s, EmailFlowPurpose::link);
               })
            << QByteArray(R"({"flowId":"flow_1","expiresAt":"2026-10-01T07:10:00Z"})") << u"POST"_s
            << u"/v1/auth/email/start"_s << QString()
            << QByteArray(R"({"email":"ada@example.com","purpose":"link","verifierChallenge":"chal"})") << false
            << false;
        QTest::newRow("emailComplete with token")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> {
                   co_await SignInEndpoints(p).emailComplete(u"flow_1"_s, u"ver"_s, u"tk"_s, std::nullopt);
               })
            << auth << u"POST"_s << u"/v1/auth/email/complete"_s << QString()
            << QByteArray(R"({"flowId":"flow_1","token":"tk","verifier":"ver"})") << false << false;
        QTest::newRow("emailComplete with code")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> {
                   co_await SignInEndpoints(p).emailComplete(u"flow_1"_s, u"ver"_s, std::nullopt, u"123456"_s);
               })
            << auth << u"POST"_s << u"/v1/auth/email/complete"_s << QString()
            << QByteArray(R"({"code":"123456","flowId":"flow_1","verifier":"ver"})") << false << false;
        QTest::newRow("redeemInvite: code unchanged") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SignInEndpoints(p).redeemInvite(u"kovs-abcd efgh"_s);
        }) << auth << u"POST"_s << u"/v1/auth/invite/redeem"_s
                                                      << QString() << QByteArray(R"({"code":"kovs-abcd efgh"})")
                                                      << false << false;
        QTest::newRow("addSignInMethod identity token")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> {
                   co_await SignInEndpoints(p).addSignInMethod(identityTokenMethod(u"n1"_s));
               })
            << signInMethodJson << u"POST"_s << u"/v1/me/sign-in-methods"_s << QString()
            << QByteArray(R"({"identityToken":"id-token","nonce":"n1","provider":"google"})") << true << false;
        QTest::newRow("addSignInMethod identity token, no nonce")
            << EndpointHarness::Call([](P p) -> QCoro::Task<> {
                   co_await SignInEndpoints(p).addSignInMethod(identityTokenMethod(std::nullopt));
               })
            << signInMethodJson << u"POST"_s << u"/v1/me/sign-in-methods"_s << QString()
            << QByteArray(R"({"identityToken":"id-token","provider":"google"})") << true << false;
        QTest::newRow("addSignInMethod email")
            << EndpointHarness::Call(
                   [](P p) -> QCoro::Task<> { co_await SignInEndpoints(p).addSignInMethod(emailMethod()); })
            << signInMethodJson << u"POST"_s << u"/v1/me/sign-in-methods"_s << QString()
            << QByteArray(R"({"code":"123456","flowId":"flow_1","provider":"email","verifier":"ver"})") << true
            << false;
        QTest::newRow("removeSignInMethod") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SignInEndpoints(p).removeSignInMethod(u"sim/1 ?"_s, false);
        }) << QByteArray() << u"DELETE"_s << u"/v1/me/sign-in-methods/sim%2F1%20%3F"_s
                                            << QString() << QByteArray() << true << false;
        QTest::newRow("removeSignInMethod everywhere") << EndpointHarness::Call([](P p) -> QCoro::Task<> {
            co_await SignInEndpoints(p).removeSignInMethod(u"sim_1"_s, true);
        }) << QByteArray() << u"DELETE"_s << u"/v1/me/sign-in-methods/sim_1"_s
                                                       << u"signOutEverywhere=true"_s << QByteArray() << true << false;
    }

    void operations() { EndpointHarness::checkRow(); }

    void answersAreRead()
    {
        AuthConfig config;
        const auto outcome = EndpointHarness::run(
            [&config](const RequestPipeline &p) -> QCoro::Task<> { config = co_await SignInEndpoints(p).authConfig(); },
            kov::test::fixtureBytes(u"records/auth-config-full.json"_s));
        QVERIFY(outcome.succeeded);
        QCOMPARE(config,
                 RequestPipeline::decode<AuthConfig>(kov::test::fixtureBytes(u"records/auth-config-full.json"_s)));
        QVERIFY(!config.methods.isEmpty());
    }

    // The no-content removal reads nothing of the answer: an empty 204 is success.
    void removeSignInMethodIgnoresTheAnswer()
    {
        auto transport = std::make_shared<kov::test::RecordingTransport>();
        transport->answer(204);
        const RequestPipeline pipeline(EndpointHarness::baseURL(), transport, {}, 3,
                                       [](int, CancelToken) -> QCoro::Task<> { co_return; });
        kov::test::runTask(SignInEndpoints(pipeline).removeSignInMethod(u"sim_1"_s, false));
        QCOMPARE(transport->requests().size(), 1);
    }

    void unimplementedFailsBeforeSending()
    {
        StubSignInAPI bare;
        using kov::test::errorOf;
        QVERIFY(errorOf<APIError>(bare.authConfig()).has_value());
        QVERIFY(errorOf<APIError>(bare.emailStart(u"a@b.c"_s, u"c"_s, EmailFlowPurpose::signIn)).has_value());
        QVERIFY(errorOf<APIError>(bare.emailComplete(u"f"_s, u"v"_s, std::nullopt, u"1"_s)).has_value());
        QVERIFY(errorOf<APIError>(bare.redeemInvite(u"c"_s)).has_value());
        QVERIFY(errorOf<APIError>(bare.addSignInMethod(emailMethod())).has_value());
        QVERIFY(errorOf<APIError>(bare.removeSignInMethod(u"s"_s, true)).has_value());
    }

    void fakeRecordsAndAnswers()
    {
        kov::test::FakeSignInAPI fake;
        const EmailFlowStart scripted{u"flow_1"_s, QDateTime(QDate(2026, 10, 1), QTime(7, 10), Qt::UTC)};
        fake.answer(u"emailStart"_s, scripted);
        const EmailFlowStart start =
            kov::test::runTask(fake.emailStart(u"ada@example.com"_s, u"chal"_s, EmailFlowPurpose::link));
        QCOMPARE(start, scripted);
        QCOMPARE(fake.callCount(u"emailStart"_s), 1);
        QCOMPARE(fake.calls().first().arguments.value(u"purpose"_s).toString(), u"link"_s);

        // Nothing scripted: a result-bearing call fails, a no-content call succeeds.
        QVERIFY(kov::test::errorOf<APIError>(fake.emailComplete(u"flow_1"_s, u"ver"_s, std::nullopt, u"1"_s)));
        QVERIFY(fake.callsOf(u"emailComplete"_s).first().arguments.value(u"token"_s).isNull());
        kov::test::runTask(fake.removeSignInMethod(u"sim_1"_s, true));
        QCOMPARE(fake.calls().size(), 3);
    }
};

} // namespace tst_signinendpoints

KOVS_TEST_GUILESS_MAIN(tst_signinendpoints::TestSignInEndpoints);
#include "tst_signinendpoints.moc"
