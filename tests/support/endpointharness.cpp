#include "endpointharness.h"
#include "asynctest.h"

#include <QTest>

namespace kov::test {

EndpointHarness::Outcome EndpointHarness::run(const Call &call, const QByteArray &answerBody, int successStatus)
{
    auto transport = std::make_shared<RecordingTransport>();
    transport->answer(503, R"({"error":{"code":"unavailable","message":"Try again."}})");
    transport->answer(successStatus, answerBody);
    const RequestPipeline pipeline(
        baseURL(), transport, []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("tok"); }, 3,
        [](int, CancelToken) -> QCoro::Task<> { co_return; });

    Outcome outcome;
    try {
        runTask(call(pipeline));
        outcome.succeeded = true;
    } catch (const std::exception &) {
    }
    outcome.sends = int(transport->requests().size());
    if (!transport->requests().isEmpty())
        outcome.request = transport->requests().first();
    return outcome;
}

void EndpointHarness::addColumns()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<bool>("retried");
}

void EndpointHarness::checkRow()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, body);
    QFETCH(bool, retried);
    const Outcome outcome = run(call, answer);
    QTEST(outcome.method(), "method");
    QTEST(outcome.path(), "path");
    QTEST(outcome.query(), "query");
    QCOMPARE(outcome.body(), body);
    QCOMPARE(outcome.request.body.has_value(), !body.isEmpty());
    QCOMPARE(headerValue(outcome.request.headers, "Content-Type").has_value(), !body.isEmpty());
    QTEST(outcome.authenticated(), "authenticated");
    QCOMPARE(outcome.retried(), retried);
    QCOMPARE(outcome.succeeded, retried);
}

} // namespace kov::test
