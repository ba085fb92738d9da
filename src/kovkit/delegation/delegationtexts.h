#pragma once

// The words of delegation: what the screens show for a recipient mode, a task's status and a source's kind.

#include "records/awareness.h"
#include "records/delegation.h"

#include <QString>

namespace kov {

QString label(RecipientMode mode);
QString label(const DelegationStatus &status);
// An unknown kind is shown from its own text: "pull_request" reads "Pull Request".
QString label(const SourceRefKind &kind);

} // namespace kov
