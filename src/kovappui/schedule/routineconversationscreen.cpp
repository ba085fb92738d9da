#include "routineconversationscreen.h"

#include "app/appmodel.h"
#include "conversation/conversationmodel.h"
#include "conversation/conversationscreen.h"

namespace kov {

RoutineConversationRequest::RoutineConversationRequest(Routine routine, QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_routine(std::move(routine))
{}

RoutineConversationScreen::RoutineConversationScreen(QObject *parent)
    : QObject(parent)
{}

AppModel *RoutineConversationScreen::app() const
{
    return m_app;
}

void RoutineConversationScreen::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    // Signing out takes the account's conversations away; signing in again may give one.
    if (m_app)
        connect(m_app, &AppModel::accountModelsChanged, this, &RoutineConversationScreen::resolve);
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
    m_conversation = m_app && m_request ? m_app->routineConversationModel(m_request->routine()) : nullptr;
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
    return m_app && m_request ? m_app->routineKov(m_request->routine()).name : QString();
}

void RoutineConversationScreen::show(ConversationScreen *screen) const
{
    if (!screen || !m_app || !m_request || !m_conversation)
        return;
    screen->setKov(m_app->routineKov(m_request->routine()));
    screen->setConversation(m_conversation);
}

} // namespace kov

#include "moc_routineconversationscreen.cpp"
