#pragma once

#include "networking/httptransport.h"

#include <QList>

#include <exception>

namespace kov::test {

// A transport for pipeline tests: records every request it is asked to send and plays scripted outcomes
// in order, one per send, all at once (no event loop needed). A send beyond the script answers 500.
class RecordingTransport : public HTTPTransport
{
public:
    void answer(int status, QByteArray body = {}, HTTPHeaders headers = {});
    void fail(std::exception_ptr error);
    template <class E>
    void fail(E error)
    {
        fail(std::make_exception_ptr(std::move(error)));
    }
    // Waits until the send is cancelled, then ends with CancelledError (on the next turn of the event loop).
    void hold();

    const QList<HTTPRequest> &requests() const { return m_requests; }
    qsizetype remaining() const { return m_script.size(); }

    QCoro::Task<HTTPResponse> send(HTTPRequest request, CancelToken cancel) override;

private:
    struct Step
    {
        enum class Kind { answer, fail, hold };
        Kind kind = Kind::answer;
        HTTPResponse response;
        std::exception_ptr error;
    };
    QList<Step> m_script;
    QList<HTTPRequest> m_requests;
};

} // namespace kov::test
