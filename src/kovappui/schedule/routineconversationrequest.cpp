#include "routineconversationrequest.h"

#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "conversation/conversationscreen.h"

#include <QPointer>

namespace kov {

RoutineConversationRequest::RoutineConversationRequest(Routine routine, QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_routine(std::move(routine))
{}

} // namespace kov

#include "moc_routineconversationrequest.cpp"
