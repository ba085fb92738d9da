#include "core/taskscope.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QtDebug>

#include <atomic>

namespace kov {

namespace {

std::atomic<int> unfinishedTasks{0};

} // namespace

struct TaskScope::State
{
    CancelSource source;
    int running = 0;
};

TaskScope::TaskScope()
    : m_state(std::make_shared<State>())
{}

TaskScope::~TaskScope()
{
    m_state->source.cancel();
}

CancelToken TaskScope::token() const
{
    return m_state->source.token();
}

void TaskScope::spawn(QCoro::Task<> task)
{
    ++m_state->running;
    ++unfinishedTasks;
    // The runner is let go on purpose, at the end of this function: QCoro frees a running coroutine's frame
    // when it ends, and the task it awaits ends at its next suspension once the token is cancelled.
    const QCoro::Task<> runner = run(m_state, std::move(task));
}

QCoro::Task<> TaskScope::run(std::shared_ptr<State> state, QCoro::Task<> task)
{
    try {
        co_await task;
    } catch (const CancelledError &) {
    } catch (const std::exception &error) {
        qCWarning(logCore, "A task ended with an error: %s", qUtf8Printable(forLog(QString::fromUtf8(error.what()))));
    } catch (...) {
        qCWarning(logCore, "A task ended with an unknown error");
    }
    --state->running;
    --unfinishedTasks;
}

int TaskScope::unfinished()
{
    return unfinishedTasks;
}

bool TaskScope::finishAll(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    // A cancelled wait resumes from a timer restarted at nought or a queued call; what a socket's end leaves
    // goes by deleteLater. A few turns more once no task is left let those go too.
    int quietTurns = 0;
    while (quietTurns < 3 && !deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        quietTurns = unfinished() == 0 ? quietTurns + 1 : 0;
    }
    return unfinished() == 0;
}

void TaskScope::cancelAll()
{
    m_state->source.cancel();
    m_state->source = CancelSource();
}

int TaskScope::running() const
{
    return m_state->running;
}

struct TaskScope::Slot::Run
{
    CancelSource source;
    CancelRegistration scopeEnd; // the scope's cancel reaches the slot's own source
    Body body;
    bool running = true;
};

TaskScope::Slot::Slot(TaskScope &scope)
    : m_scope(&scope)
{}

TaskScope::Slot::~Slot()
{
    cancel();
}

void TaskScope::Slot::start(Body body)
{
    cancel();
    auto current = std::make_shared<Run>();
    current->body = std::move(body);
    // A weak pointer: the registration lives in the run it cancels.
    current->scopeEnd = m_scope->token().onCancel([weak = std::weak_ptr<Run>(current)] {
        if (const auto run = weak.lock())
            run->source.cancel();
    });
    m_current = current;
    m_scope->spawn(Slot::run(std::move(current)));
}

QCoro::Task<> TaskScope::Slot::run(std::shared_ptr<Run> current)
{
    // The frame holds the run, and so the body and its captures, until the body has ended.
    struct EndsRunning
    {
        Run &run;
        ~EndsRunning() { run.running = false; }
    } ends{*current};
    co_await current->body(current->source.token());
}

void TaskScope::Slot::cancel()
{
    if (m_current)
        m_current->source.cancel();
}

bool TaskScope::Slot::isRunning() const
{
    return m_current && m_current->running && !m_current->source.isCancelled();
}

bool TaskScope::Slot::isCancelled() const
{
    return m_current && m_current->source.isCancelled();
}

void runDetached(QCoro::Task<> task)
{
    // Never destroyed: a task may still run while the application exits.
    static TaskScope *const scope = new TaskScope();
    scope->spawn(std::move(task));
}

} // namespace kov
