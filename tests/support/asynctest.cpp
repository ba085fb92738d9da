#include "asynctest.h"

#include <QCoreApplication>
#include <QEvent>

namespace kov::test {

void drainEventLoop()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace kov::test
