#include "networking/workspaceevents.h"

namespace kov {

WorkspaceEvents::WorkspaceEvents(QObject *parent)
    : QObject(parent)
{}

} // namespace kov

#include "moc_workspaceevents.cpp"
