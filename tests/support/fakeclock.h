#pragma once

#include "core/async.h"
#include "core/clock.h"

#include <QDateTime>
#include <QList>

#include <chrono>
#include <memory>

namespace kov::test {

// A clock whose time moves only when the test says so. Its sleep function suspends until advance() has
// moved the time past the sleep's deadline; sleeps resume in the order of their deadlines (equal deadlines
// in the order they began), each seeing now() at its own deadline. A cancelled sleep resumes on the next
// turn of the event loop with CancelledError, as the real one does. Nothing here waits for real time.
class FakeClock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC));

    Sleep sleepFunction() const;
    Now nowFunction() const;

    QDateTime now() const;
    std::chrono::milliseconds elapsed() const;

    // Moves the time forward and resumes, in order, every sleep whose deadline has come, including sleeps
    // that the resumed code begins within the same span.
    void advance(std::chrono::milliseconds by);

    // Sleeps waiting now.
    qsizetype pendingSleeps() const;
    // Every duration asked of the sleep function so far, in the order asked.
    QList<std::chrono::milliseconds> requestedSleeps() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kov::test
