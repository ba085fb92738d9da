#pragma once

#include "asynctest.h"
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

    // The base address the harness uses; paths in Outcome are under it.
    static QUrl baseURL() { return QUrl(QStringLiteral("https://api.kovs.test")); }
};

} // namespace kov::test
