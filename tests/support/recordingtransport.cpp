#include "recordingtransport.h"

#include <QTimer>

#include <coroutine>
#include <memory>

namespace kov::test {

namespace {

struct Parked
{
    std::coroutine_handle<> handle;
};

struct ParkIn
{
    Parked *parked;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { parked->handle = handle; }
    void await_resume() const noexcept {}
};

} // namespace

void RecordingTransport::answer(int status, QByteArray body, HTTPHeaders headers)
{
    Step step;
    step.response = HTTPResponse{status, std::move(headers), std::move(body)};
    m_script.append(std::move(step));
}

void RecordingTransport::fail(std::exception_ptr error)
{
    Step step;
    step.kind = Step::Kind::fail;
    step.error = std::move(error);
    m_script.append(std::move(step));
}

void RecordingTransport::hold()
{
    Step step;
    step.kind = Step::Kind::hold;
    m_script.append(std::move(step));
}

QCoro::Task<HTTPResponse> RecordingTransport::send(HTTPRequest request, CancelToken cancel)
{
    cancel.throwIfCancelled(); // nothing is sent for a cancelled call
    m_requests.append(std::move(request));
    const Step step =
        m_script.isEmpty() ? Step{Step::Kind::answer, HTTPResponse{500, {}, "unscripted"}, {}} : m_script.takeFirst();
    switch (step.kind) {
    case Step::Kind::answer: co_return step.response;
    case Step::Kind::fail: std::rethrow_exception(step.error);
    case Step::Kind::hold: break;
    }
    const auto parked = std::make_shared<Parked>();
    const CancelRegistration registration =
        cancel.onCancel([parked] { QTimer::singleShot(0, [parked] { parked->handle.resume(); }); });
    co_await ParkIn{parked.get()};
    throw CancelledError();
}

} // namespace kov::test
