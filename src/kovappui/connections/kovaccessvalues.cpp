#include "kovaccessvalues.h"

#include "shell/inspectorpanel.h"

namespace kov {

QString KovAccessValues::valueOf(int kind) const
{
    switch (InspectorPanel::Kind(kind)) {
    case InspectorPanel::Kind::KovConnections: return connections;
    case InspectorPanel::Kind::KovDelegation: return delegation;
    default: return {};
    }
}

} // namespace kov

#include "moc_kovaccessvalues.cpp"
