#pragma once

// The words for the GitHub connection records: what the screens show for a status, an operation, an access
// mode.

#include "records/awareness.h"
#include "records/githubconnection.h"

#include <QString>

#include <optional>

namespace kov {

QString label(ConnectionAccessMode mode);

QString label(ConnectionStatus status);

// Nothing for a working connection; otherwise what went wrong and that reconnecting mends it.
std::optional<QString> explanation(ConnectionStatus status);

QString label(GitHubOperation operation);

} // namespace kov
