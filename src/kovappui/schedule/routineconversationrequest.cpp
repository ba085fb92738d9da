#include "routineconversationrequest.h"

namespace kov {

RoutineConversationRequest::RoutineConversationRequest(Routine routine, QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_routine(std::move(routine))
{}

} // namespace kov

#include "moc_routineconversationrequest.cpp"
