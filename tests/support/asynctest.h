#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

namespace kov::test {

// Runs the event loop until `task` has ended, then returns its value or rethrows its error. (QCoro's
// waitFor() never returns when the task throws.) A task that has not ended after a long while is a hung
// test: the watchdog stops the test run with a message rather than letting it hang.
template <class T>
T runTask(QCoro::Task<T> task)
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    struct Outcome
    {
        bool done = false;
        std::optional<Stored> value;
        std::exception_ptr error;
    } outcome;
    QEventLoop loop;

    auto drive = [](QCoro::Task<T> inner, Outcome &out, QEventLoop &loop) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await inner;
                out.value.emplace(true);
            } else {
                out.value.emplace(co_await inner);
            }
        } catch (...) {
            out.error = std::current_exception();
        }
        out.done = true;
        loop.quit();
    };
    const QCoro::Task<> driving = drive(std::move(task), outcome, loop);

    if (!outcome.done) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &loop, &QEventLoop::quit);
        watchdog.start(std::chrono::seconds(30));
        loop.exec();
        if (!outcome.done)
            qFatal("runTask: the task did not end");
    }
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

// Lets the work that ended tasks left queued (a cancelled timer firing, replies deleted later) run, so
// that no coroutine is still parked when a test ends. Waits for no real time.
void drainEventLoop();

// The error a task ended with, as E; nothing when it ended otherwise (a value or another error).
template <class E, class T>
std::optional<E> errorOf(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const E &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace kov::test
