#include "routineconversationscreen.h"

#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "conversation/conversationscreen.h"

namespace kov {

RoutineConversationScreen::RoutineConversationScreen(QObject *parent)
    : QObject(parent)
{}

KovsFeature *RoutineConversationScreen::kovs() const
{
    return m_kovs;
}

void RoutineConversationScreen::setKovs(KovsFeature *kovs)
{
    // Signing out takes the account's conversations away; signing in again may give one.
    if (m_kovs == kovs)
        return;
    m_kovs = kovs;
    resolve();
}

void RoutineConversationScreen::setRequest(RoutineConversationRequest *request)
{
    if (m_request == request)
        return;
    m_request = request;
    resolve();
}

void RoutineConversationScreen::resolve()
{
    // Asked every time: the account's model for the conversation is marked read-only on each asking,
    // whatever it was before.
    m_conversation = m_kovs && m_request ? m_kovs->routineConversation(m_request->routine()) : nullptr;
    Q_EMIT changed();
}

bool RoutineConversationScreen::isAvailable() const
{
    return m_conversation != nullptr;
}

ConversationModel *RoutineConversationScreen::conversation() const
{
    return m_conversation;
}

QString RoutineConversationScreen::title() const
{
    return m_kovs && m_request ? m_kovs->routineKov(m_request->routine()).name : QString();
}

void RoutineConversationScreen::show(ConversationScreen *screen) const
{
    if (!screen || !m_kovs || !m_request || !m_conversation)
        return;
    screen->setKov(m_kovs->routineKov(m_request->routine()));
    screen->setConversation(m_conversation);
}

} // namespace kov

#include "moc_routineconversationscreen.cpp"
