#pragma once

// Where a message that goes out by itself waits, and what sends it: the composer's words say which.

namespace kov {

enum class PendingSend {
    none,
    // The composer holds it (as it did when the app closed) while the conversation is offline: it goes when the
    // connection returns.
    inComposer,
    // Lost on its way, it waits in its own row for the live connection to return.
    whenConnected,
    // Lost on its way while the live connection is up: it goes again after the backoff.
    triedAgain,
};

} // namespace kov
