#pragma once

#include "core/async.h"
#include "core/coding.h"
#include "networking/apierror.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace kov::test {

// The recording part of every fake service family: each call is logged with its arguments, and answers
// are scripted per operation, in order. Answers are kept as JSON and decoded by the one coder, so one
// script serves every record type. An operation with nothing scripted fails as an unimplemented one does
// (APIError::invalidResponse()), except that an operation without a result then simply succeeds.
//
// Every call honours its cancel token as the real client does: one made with a cancelled token records
// nothing and ends with CancelledError; one held by hold() ends with CancelledError once its token is
// cancelled, or once the fake is gone.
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
        script(operation, Coding::encodeBytes(value));
    }
    void succeed(const QString &operation) { script(operation, QByteArray()); }
    template <class E>
    void fail(const QString &operation, E error)
    {
        script(operation, std::make_exception_ptr(std::move(error)));
    }

    // Every later call of `operation` records itself and takes its scripted answer at once, then waits for
    // release(operation).
    void hold(const QString &operation);
    void release(const QString &operation);

    const QList<Call> &calls() const { return m_calls; }
    QList<Call> callsOf(const QString &operation) const;
    qsizetype callCount(const QString &operation) const { return callsOf(operation).size(); }
    void clearCalls() { m_calls.clear(); }

protected:
    // After its first wait the body touches only its own frame: the fake may be gone by then.
    template <class T>
    QCoro::Task<T> reply(QString operation, QJsonObject arguments, CancelToken cancel)
    {
        cancel.throwIfCancelled();
        const Step step = next(operation, std::move(arguments));
        co_await heldUntilReleased(operation, cancel);
        if (const auto *error = std::get_if<std::exception_ptr>(&step))
            std::rethrow_exception(*error);
        if (const auto *bytes = std::get_if<QByteArray>(&step))
            co_return Coding::decodeBytes<T>(*bytes);
        throw APIError::invalidResponse();
    }

    QCoro::Task<> replyNothing(QString operation, QJsonObject arguments, CancelToken cancel);

    // Arguments as JSON through the one coder, for the call log.
    template <class T>
    static QJsonValue arg(const T &value)
    {
        return encode(value);
    }
    // An absent optional argument is logged as null.
    template <class T>
    static QJsonValue optionalArg(const std::optional<T> &value)
    {
        return value ? arg(*value) : QJsonValue(QJsonValue::Null);
    }

private:
    using Step = std::variant<std::monostate, QByteArray, std::exception_ptr>;
    Step next(const QString &operation, QJsonObject arguments);
    // Ends at once unless `operation` is held; CancelledError once `cancel` is cancelled.
    QCoro::Task<> heldUntilReleased(const QString &operation, CancelToken cancel) const;

    // Out of line: inlined into each test, GCC's optimiser warns of the step's variant as maybe uninitialised.
    void script(const QString &operation, QByteArray answer);
    void script(const QString &operation, std::exception_ptr error);

    QHash<QString, std::deque<Step>> m_script;
    QList<Call> m_calls;
    struct Held; // a gate, kept out of this header so that tests may name their own
    QHash<QString, std::shared_ptr<Held>> m_held;
};

} // namespace kov::test
