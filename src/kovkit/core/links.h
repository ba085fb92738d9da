#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace kov::ApprovalLinks {

// Accepts only an absolute https address with a host, after trimming Unicode
// white space and line breaks at both ends, whose encoded form reads back as the
// same address. Addresses sent by the service pass
// through here before they are shown as links or loaded as images.
std::optional<QUrl> httpsURL(const QString &text);

} // namespace kov::ApprovalLinks
