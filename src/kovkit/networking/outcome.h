#pragma once

// How a model sees the end of one service operation: the value, an APIError, or cancelled; never an
// exception to re-throw. attempt() is the one place that classifies what an operation threw, and
// failureSentence() the one place that turns a failure into words.
//
//     const Outcome<MeResponse> me = co_await attempt(m_api->me(cancel), cancel);
//     if (me.isCancelled())
//         co_return; // the owner may be gone: touch nothing
//     if (me) ... me.value() ... else if (auto text = errorToShow(me)) setErrorMessage(*text);

#include "core/async.h"
#include "core/failurekind.h"
#include "networking/apierror.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace kov {

// An operation's failure that is no cancellation: an APIError, or an error of another kind (a store, the
// browser) kept as its kind and its generic sentence.
struct Failure
{
    using Kind = FailureKind;

    std::optional<APIError> api;
    QString otherSentence;        // the sentence of an error that is not an APIError
    Kind otherKind = Kind::other; // the kind of an error that is not an APIError

    Kind kind() const { return api ? Kind::service : otherKind; }

    // The failure of an error just caught, read once where it is caught so that nobody throws it again to
    // find out what it was; unknown() for a caught value that is no std::exception.
    static Failure of(const std::exception &error);
    static Failure unknown();

    // A service answer that ends the session (the account session reports it; nobody shows it).
    bool endsSession() const { return api && api->isSessionExpiry(); }
};

template <class T>
class Outcome
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    struct Cancelled
    {};

    Outcome(Cancelled)
        : m_state(Cancelled{})
    {}
    Outcome(Failure failure)
        : m_state(std::move(failure))
    {}
    template <class U = Stored>
    Outcome(U value) requires(!std::is_same_v<std::decay_t<U>, Failure> && !std::is_same_v<std::decay_t<U>, Cancelled>)
        : m_state(Stored(std::move(value)))
    {}

    bool isCancelled() const { return std::holds_alternative<Cancelled>(m_state); }
    bool succeeded() const { return std::holds_alternative<Stored>(m_state); }
    explicit operator bool() const { return succeeded(); }

    const Stored &value() const { return std::get<Stored>(m_state); }
    Stored &value() { return std::get<Stored>(m_state); }
    const Stored *operator->() const { return &value(); }
    // The failure; nothing for a value or a cancel.
    const Failure *failure() const { return std::get_if<Failure>(&m_state); }
    const APIError *apiError() const
    {
        const Failure *found = failure();
        return found && found->api ? &*found->api : nullptr;
    }

private:
    std::variant<Stored, Failure, Cancelled> m_state;
};

// Awaits `operation` and returns how it ended. Cancelled when `cancel` is cancelled by then, whatever the
// operation did: its owner may be gone, so the caller must end without touching it.
template <class T>
QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> operation, CancelToken cancel = {})
{
    std::optional<Outcome<T>> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await operation;
            outcome.emplace(std::monostate{});
        } else {
            outcome.emplace(co_await operation);
        }
    } catch (const CancelledError &) {
        outcome.emplace(typename Outcome<T>::Cancelled{});
    } catch (const std::exception &error) {
        outcome.emplace(Failure::of(error));
    } catch (...) {
        outcome.emplace(Failure::unknown());
    }
    if (cancel.isCancelled())
        co_return typename Outcome<T>::Cancelled{};
    co_return std::move(*outcome);
}

// The one sentence of a failure: `wording` words an APIError (userMessage() unless given), an error of
// another kind gets its generic sentence.
QString failureSentence(const Failure &failure, const std::function<QString(const APIError &)> &wording = {});
template <class T>
QString failureSentence(const Outcome<T> &outcome, const std::function<QString(const APIError &)> &wording = {})
{
    const Failure *failure = outcome.failure();
    return failure ? failureSentence(*failure, wording) : QString();
}

// What a model shows for how an operation ended: nothing for a value or a cancel, nothing for an answer that
// ends the session (the session watch has reported it, and the account's screens go), the failure's sentence
// otherwise. A caller stores a returned sentence and leaves the one it shows as it was on nothing.
//
//     if (const std::optional<QString> text = errorToShow(saved))
//         setErrorMessage(*text);
std::optional<QString> errorToShow(const Failure *failure,
                                   const std::function<QString(const APIError &)> &wording = {});
template <class T>
std::optional<QString> errorToShow(const Outcome<T> &outcome,
                                   const std::function<QString(const APIError &)> &wording = {})
{
    return errorToShow(outcome.failure(), wording);
}

} // namespace kov
