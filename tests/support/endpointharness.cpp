#include "endpointharness.h"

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

} // namespace kov::test
