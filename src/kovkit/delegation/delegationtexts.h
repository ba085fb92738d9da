#pragma once

// The words for the delegation settings: what the screens show for a recipient mode.

#include "records/awareness.h"

#include <QString>

#include <optional>

namespace kov {

QString label(RecipientMode mode);

} // namespace kov
