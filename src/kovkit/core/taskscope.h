#pragma once

// The one owner of a model's coroutines. Every task a model starts is spawned in its scope; cancelAll() or
// the scope's end cancels every one of them, so each ends at its next suspension with CancelledError and
// its frame is freed once the aborted wait resumes (on a later turn of the event loop, never inside the
// cancelling code). A body must hand the scope's token to every wait and re-check it after each co_await
// that does not take one (attempt() does that): after a cancel the owner may be gone.
//
//     m_tasks.spawn(doLoad(m_tasks.token()));
//
// A task is never started and dropped: a discarded QCoro::Task does not compile (core/nodiscardtask.h).

#include "core/async.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>

namespace kov {

class TaskScope
{
public:
    TaskScope();
    TaskScope(const TaskScope &) = delete;
    TaskScope &operator=(const TaskScope &) = delete;
    ~TaskScope(); // cancels

    // The token of the tasks spawned from now on, until the next cancelAll().
    CancelToken token() const;

    // Takes a started task made with token(). An error other than CancelledError that ends it is logged: a
    // body should turn its errors into state itself.
    void spawn(QCoro::Task<> task);
    // A task whose value nobody reads (a command's "did it save"): the value is dropped, the rest as above.
    template <class T>
    requires(!std::is_void_v<T>) void spawn(QCoro::Task<T> task) { spawn(dropValue(std::move(task))); }

    // Cancels every task spawned so far; tasks spawned later get a fresh token.
    void cancelAll();

    // Tasks spawned and not ended yet.
    int running() const;

    // Tasks of every scope (and detached ones) not ended yet.
    static int unfinished();
    // For the app's end, once every owner of tasks is gone: a task they cancelled ends only on a later turn of
    // the event loop, which has stopped by then, and its frame stays allocated until it does. Turns the loop
    // until none is left, or `limit` has passed; true when none is left.
    static bool finishAll(std::chrono::milliseconds limit);

    // One task of the scope that is started again and again (a listener, a timer): starting it cancels the
    // slot's previous task, and cancelAll() or the scope's end cancels it like any task of the scope. The
    // body (a lambda coroutine included, with its captures) is kept alive until its coroutine has ended.
    // Its token is the only guard a body needs: once cancelled, the body ends at its next wait with
    // CancelledError, before it could touch an owner that is gone.
    //
    //     TaskScope m_tasks;
    //     TaskScope::Slot m_listening{m_tasks};
    //     m_listening.start([this](CancelToken cancel) { return listen(cancel); });
    class Slot
    {
    public:
        using Body = std::function<QCoro::Task<>(CancelToken)>;

        explicit Slot(TaskScope &scope);
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;
        ~Slot(); // cancels

        void start(Body body);
        void cancel();
        bool isRunning() const; // started, and neither cancelled nor ended: a cancelled task no longer counts
        bool isCancelled() const;

    private:
        struct Run;
        static QCoro::Task<> run(std::shared_ptr<Run> current);

        TaskScope *m_scope; // read only when starting: the slot may be declared before its scope
        std::shared_ptr<Run> m_current;
    };

    template <class T>
    static QCoro::Task<> dropValue(QCoro::Task<T> task)
    {
        co_await std::move(task);
    }

private:
    struct State;
    static QCoro::Task<> run(std::shared_ptr<State> state, QCoro::Task<> task);

    std::shared_ptr<State> m_state;
};

// Runs a started task to its end in a scope that nothing cancels. ONLY for an operation a screen starts that
// must outlive the screen (a save, a download): it must finish even when the screen (a list row, a panel)
// goes away first. The operation's own model still cancels it through its token when the model goes.
// Everything else belongs to its owner's TaskScope (or one of its slots).
void runDetached(QCoro::Task<> task);
template <class T>
requires(!std::is_void_v<T>) void runDetached(QCoro::Task<T> task)
{
    runDetached(TaskScope::dropValue(std::move(task)));
}

} // namespace kov
