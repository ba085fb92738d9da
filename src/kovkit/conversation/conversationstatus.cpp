#include "conversation/conversationstatus.h"

namespace kov {

void ConversationStatus::setOffline(bool offline)
{
    if (m_isOffline == offline)
        return;
    m_isOffline = offline;
    Q_EMIT isOfflineChanged();
}

void ConversationStatus::setErrorMessage(const std::optional<QString> &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void ConversationStatus::endSession()
{
    if (!m_sessionEnded) {
        m_sessionEnded = true;
        Q_EMIT sessionEndedChanged();
    }
    Q_EMIT ended();
}

void ConversationStatus::handle(const Failure &failure)
{
    if (const std::optional<APIError> &error = failure.api) {
        setOffline(error->isNetwork());
        if (error->isNetwork())
            return;
        if (error->isSessionExpiry()) {
            endSession();
            return;
        }
    }
    setErrorMessage(failureSentence(failure));
}

} // namespace kov

#include "moc_conversationstatus.cpp"
