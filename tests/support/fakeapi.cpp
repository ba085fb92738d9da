#include "fakeapi.h"

#include "core/asyncqueue.h"

namespace kov::test {

namespace {

QCoro::Task<> cancelCheck(CancelToken cancel)
{
    cancel.throwIfCancelled();
    co_return;
}

} // namespace

QList<FakeAPIBase::Call> FakeAPIBase::callsOf(const QString &operation) const
{
    QList<Call> found;
    for (const Call &call : m_calls)
        if (call.operation == operation)
            found.append(call);
    return found;
}

void FakeAPIBase::script(const QString &operation, QByteArray answer)
{
    m_script[operation].emplace_back(std::in_place_type<QByteArray>, std::move(answer));
}

void FakeAPIBase::script(const QString &operation, std::exception_ptr error)
{
    m_script[operation].emplace_back(std::in_place_type<std::exception_ptr>, std::move(error));
}

FakeAPIBase::Step FakeAPIBase::next(const QString &operation, QJsonObject arguments)
{
    m_calls.append({operation, std::move(arguments)});
    auto it = m_script.find(operation);
    if (it == m_script.end() || it->empty())
        return std::monostate{};
    Step step = std::move(it->front());
    it->pop_front();
    return step;
}

struct FakeAPIBase::Held
{
    Gate gate;
};

void FakeAPIBase::hold(const QString &operation)
{
    if (!m_held.contains(operation))
        m_held.insert(operation, std::make_shared<Held>());
}

void FakeAPIBase::release(const QString &operation)
{
    if (const std::shared_ptr<Held> held = m_held.take(operation))
        held->gate.open();
}

QCoro::Task<> FakeAPIBase::heldUntilReleased(const QString &operation, CancelToken cancel) const
{
    const std::shared_ptr<Held> held = m_held.value(operation);
    if (!held)
        return cancelCheck(std::move(cancel));
    return held->gate.wait(std::move(cancel));
}

QCoro::Task<> FakeAPIBase::replyNothing(QString operation, QJsonObject arguments, CancelToken cancel)
{
    cancel.throwIfCancelled();
    const Step step = next(operation, std::move(arguments));
    co_await heldUntilReleased(operation, cancel);
    if (const auto *error = std::get_if<std::exception_ptr>(&step))
        std::rethrow_exception(*error);
    co_return;
}

} // namespace kov::test
