#pragma once

// A conversation's error state, and the one sink its collaborators report failures to: a cancel clears the
// sentence, a network failure marks the conversation offline, a session-ending answer ends it (the session
// watch reports the end to the account; the conversation only stops), and any other failure becomes the
// sentence shown. Each setter notifies only on a change.

#include "networking/outcome.h"

#include <QObject>
#include <QString>

#include <optional>

namespace kov {

class ConversationStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isOffline() const { return m_isOffline; }
    bool sessionEnded() const { return m_sessionEnded; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    void setOffline(bool offline);
    void setErrorMessage(const std::optional<QString> &message);
    // The service ended the session: ended() asks the conversation to stop, each time it is told.
    void endSession();
    void handle(const Failure &failure);

Q_SIGNALS:
    void isOfflineChanged();
    void sessionEndedChanged();
    void errorMessageChanged();
    void ended();

private:
    bool m_isOffline = false;
    bool m_sessionEnded = false;
    std::optional<QString> m_errorMessage;
};

} // namespace kov
