#pragma once

#include "core/coding.h"
#include "networking/apierror.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>
#include <exception>
#include <variant>

namespace kov::test {

// The recording part of every fake service family: each call is logged with its arguments, and answers
// are scripted per operation, in order. Answers are kept as JSON and decoded by the one coder, so one
// script serves every record type. An operation with nothing scripted fails as an unimplemented one does
// (APIError::invalidResponse()), except that an operation without a result then simply succeeds.
class FakeAPIBase
{
public:
    struct Call
    {
        QString operation;
        QJsonObject arguments;
    };

    template <class T>
    void answer(const QString &operation, const T &value)
    {
        m_script[operation].push_back(Coding::encodeBytes(value));
    }
    void succeed(const QString &operation) { m_script[operation].push_back(QByteArray()); }
    template <class E>
    void fail(const QString &operation, E error)
    {
        m_script[operation].push_back(std::make_exception_ptr(std::move(error)));
    }

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> callsOf(const QString &operation) const;
    qsizetype callCount(const QString &operation) const { return callsOf(operation).size(); }
    void clearCalls() { m_calls.clear(); }

protected:
    template <class T>
    QCoro::Task<T> reply(QString operation, QJsonObject arguments)
    {
        const Step step = next(operation, std::move(arguments));
        if (const auto *error = std::get_if<std::exception_ptr>(&step))
            std::rethrow_exception(*error);
        if (const auto *bytes = std::get_if<QByteArray>(&step))
            co_return Coding::decodeBytes<T>(*bytes);
        throw APIError::invalidResponse();
    }

    QCoro::Task<> replyNothing(QString operation, QJsonObject arguments);

    // Arguments as JSON through the one coder, for the call log.
    template <class T>
    static QJsonValue arg(const T &value)
    {
        return encode(value);
    }

private:
    using Step = std::variant<std::monostate, QByteArray, std::exception_ptr>;
    Step next(const QString &operation, QJsonObject arguments);

    QHash<QString, std::deque<Step>> m_script;
    QList<Call> m_calls;
};

} // namespace kov::test
