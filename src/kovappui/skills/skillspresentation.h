#pragma once

// What the skill panels share.

#include <QString>

namespace kov {

// The request id of a skill editor panel the library or a skill's detail opens: a new one each time.
QString skillPanelRequestId();

} // namespace kov
