#pragma once

// The two addresses of a connection made in the browser (a GitHub account, an MCP server): the sign-in page
// the service hands over, which the app opens only when it is a web page it trusts, and the address on the
// app's own scheme on which that page comes back.

#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace kov::SignInAddress {

// The page `text` names once trimmed, when the app may open it: https with a host, or http to this
// computer ("localhost", "127.0.0.1", "::1" or "[::1]", exactly as written). Nothing otherwise.
std::optional<QUrl> page(const QString &text);

// Whether `address` is on `scheme` and `host`, each compared without regard to case.
bool isOn(const QUrl &address, const QString &scheme, QStringView host);

// The one piece of the address's decoded path cut at "/", empty pieces left out ("/complete/" and
// "//complete" both give "complete"); nothing when there is not exactly one.
std::optional<QString> onlyPathPiece(const QUrl &address);

// The value of the first query item named exactly `name`; nothing when there is none or its value is
// empty. Later items of that name are never consulted, so a second value cannot stand in for an empty one.
std::optional<QString> value(const QUrl &address, QStringView name);

} // namespace kov::SignInAddress
