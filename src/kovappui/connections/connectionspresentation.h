#pragma once

// How the screens of connections word and colour a connection's status.

#include "records/githubconnection.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

namespace ConnectionTexts {
// "Connected", "Expired", "Access revoked", "Needs attention", "Unknown state".
QString statusText(ConnectionStatus status);
// "GitHub" for github, any other provider capitalised, then " · " and the status.
QString statusLine(const Connection &connection);
// "Access: repo, read:org"; empty without scopes.
QString scopesLine(const Connection &connection);
} // namespace ConnectionTexts

// How a status reads: good, needing a look, or broken. Upper case: QML reads no lower-case enumerator.
namespace StatusTone {
Q_NAMESPACE
QML_ELEMENT
enum Tone { Pass, Warning, Alert };
Q_ENUM_NS(Tone)
} // namespace StatusTone

} // namespace kov
