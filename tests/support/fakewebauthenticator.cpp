#include "fakewebauthenticator.h"

namespace kov::test {

FakeWebAuthenticator::~FakeWebAuthenticator() = default;

void FakeWebAuthenticator::answer(Respond respond)
{
    m_script.emplace_back(std::move(respond));
}

void FakeWebAuthenticator::answer(QUrl callback)
{
    answer([callback = std::move(callback)](const QUrl &) { return callback; });
}

bool FakeWebAuthenticator::receives(const QString &callbackScheme) const
{
    return receivedSchemes.isEmpty() || receivedSchemes.contains(callbackScheme, Qt::CaseInsensitive);
}

QCoro::Task<QUrl> FakeWebAuthenticator::authenticate(QUrl url, QString callbackScheme, CallbackFilter belongs,
                                                     CancelToken cancel)
{
    cancel.throwIfCancelled();
    m_requests.append({url, callbackScheme, belongs});
    if (m_script.empty())
        throw WebAuthError::failed(QStringLiteral("No browser is available."));
    const Step step = std::move(m_script.front());
    m_script.pop_front();
    if (const auto *error = std::get_if<std::exception_ptr>(&step))
        std::rethrow_exception(*error);
    co_return std::get<Respond>(step)(url);
}

} // namespace kov::test
