#include "fakeapi.h"

namespace kov::test {

QList<FakeAPIBase::Call> FakeAPIBase::callsOf(const QString &operation) const
{
    QList<Call> found;
    for (const Call &call : m_calls)
        if (call.operation == operation)
            found.append(call);
    return found;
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

QCoro::Task<> FakeAPIBase::replyNothing(QString operation, QJsonObject arguments)
{
    const Step step = next(operation, std::move(arguments));
    if (const auto *error = std::get_if<std::exception_ptr>(&step))
        std::rethrow_exception(*error);
    co_return;
}

} // namespace kov::test
