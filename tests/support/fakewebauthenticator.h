#pragma once

#include "account/webauthenticator.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

namespace kov::test {

// A browser sign-in for tests: records every page it is asked to open and plays scripted outcomes in order,
// one per call, at once. A call beyond the script fails as no browser would: "No browser is available.".
// The scripted callback is returned as it is, whatever the call's filter says (requests() keeps the filter
// so a test can ask it).
class FakeWebAuthenticator : public WebAuthenticator
{
public:
    struct Request
    {
        QUrl url;
        QString callbackScheme;
        CallbackFilter belongs;
    };
    // Makes the callback from the page that was opened (to echo its state, say).
    using Respond = std::function<QUrl(const QUrl &opened)>;

    ~FakeWebAuthenticator() override;

    void answer(Respond respond);
    void answer(QUrl callback);
    template <class E>
    void fail(E error)
    {
        m_script.emplace_back(std::make_exception_ptr(std::move(error)));
    }

    const QList<Request> &requests() const { return m_requests; }

    // The schemes the app receives; empty: any.
    QStringList receivedSchemes;
    bool receives(const QString &callbackScheme) const override;

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, CallbackFilter belongs = {},
                                   CancelToken cancel = {}) override;

private:
    using Step = std::variant<Respond, std::exception_ptr>;
    std::deque<Step> m_script;
    QList<Request> m_requests;
};

} // namespace kov::test
