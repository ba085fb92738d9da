#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace kov::test {

// The global thread pool cut to one worker, kept busy until release(): work handed to the pool meanwhile waits,
// so that what is checked right after handing it over never depends on how soon a worker has done it. The pool
// is given back as it was at the end.
class HeldWorkers
{
public:
    HeldWorkers()
    {
        m_pool->waitForDone();
        m_pool->setMaxThreadCount(1);
        m_pool->start([held = m_held] { held->acquire(); });
    }
    ~HeldWorkers()
    {
        release();
        m_pool->waitForDone();
        m_pool->setMaxThreadCount(m_threads);
    }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

    void release()
    {
        if (!std::exchange(m_released, true))
            m_held->release();
    }

private:
    QThreadPool *m_pool = QThreadPool::globalInstance();
    int m_threads = m_pool->maxThreadCount();
    std::shared_ptr<QSemaphore> m_held = std::make_shared<QSemaphore>();
    bool m_released = false;
};

} // namespace kov::test
