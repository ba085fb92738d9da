#pragma once

#include "networking/requestpipeline.h"
#include "recordingtransport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace kov::test {

// Runs one endpoint operation against a pipeline over a recording transport and reports what went out.
// The first answer is a 503: a retried operation sends again (and gets `answerBody` with status 200),
// an operation that is not retried ends with that 503 after one send.
class EndpointHarness
{
public:
    struct Outcome
    {
        HTTPRequest request; // the first request sent
        int sends = 0;
        bool succeeded = false;
        QString method() const { return QString::fromLatin1(request.method); }
        QString path() const { return request.url.path(QUrl::FullyEncoded); }
        QString query() const { return request.url.query(QUrl::FullyEncoded); }
        QByteArray body() const { return request.body.value_or(QByteArray()); }
        bool authenticated() const { return headerValue(request.headers, "Authorization").has_value(); }
        bool retried() const { return sends == 2; }
    };

    using Call = std::function<QCoro::Task<>(const RequestPipeline &)>;

    static Outcome run(const Call &call, const QByteArray &answerBody = "{}", int successStatus = 200);

    // The columns of an endpoint table: call, answer, method, path, query, body, authenticated, retried.
    static void addColumns();
    // Checks the current row: what went out, and that a retried call reads the answer after the 503 as its
    // result while a call sent once ends with that 503.
    static void checkRow();

    // The base address the harness uses; paths in Outcome are under it.
    static QUrl baseURL() { return QUrl(QStringLiteral("https://api.kovs.test")); }

    // One operation of the endpoints class E, run over whatever pipeline the harness gives:
    //     EndpointHarness::call<FilesEndpoints>([](FilesEndpoints &e) { return e.deleteFile(u"f1"_s); })
    template <class E, class Op>
    static Call call(Op op)
    {
        return [op](const RequestPipeline &pipeline) { return runOn<E>(pipeline, op); };
    }

private:
    template <class E, class Op>
    static QCoro::Task<> runOn(const RequestPipeline &pipeline, Op op)
    {
        E endpoints(pipeline);
        co_await op(endpoints);
    }
};

// The endpoints class E over a pipeline whose transport the test scripts itself, for the results and
// errors an operation ends with.
template <class E>
struct DirectEndpoints
{
    explicit DirectEndpoints(int maxAttempts = 3)
        : pipeline(
              EndpointHarness::baseURL(), transport,
              []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("tok"); }, maxAttempts,
              [](int, CancelToken) -> QCoro::Task<> { co_return; })
    {}

    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    RequestPipeline pipeline;
    E endpoints{pipeline};
};

} // namespace kov::test

// One metatype name for the call column in every test that uses the harness.
Q_DECLARE_METATYPE(kov::test::EndpointHarness::Call)
