#pragma once

// One logging category per layer, named after it: a layer logs under its own (qCWarning(logCore, ...)),
// never through the uncategorised macros, so that QT_LOGGING_RULES can quiet or open one layer
// ("kovs.networking.debug=true"). A category shows its info lines and above; its debug lines only when the
// rules open them. Whatever text goes to a log passes through forLog() first.

#include <QLoggingCategory>
#include <QString>

namespace kov {

Q_DECLARE_LOGGING_CATEGORY(logCore)         // kovs.core
Q_DECLARE_LOGGING_CATEGORY(logRecords)      // kovs.records
Q_DECLARE_LOGGING_CATEGORY(logNetworking)   // kovs.networking
Q_DECLARE_LOGGING_CATEGORY(logStorage)      // kovs.storage
Q_DECLARE_LOGGING_CATEGORY(logAccount)      // kovs.account
Q_DECLARE_LOGGING_CATEGORY(logFeatures)     // kovs.features: connections, MCP, files, skills and the others
Q_DECLARE_LOGGING_CATEGORY(logConversation) // kovs.conversation
Q_DECLARE_LOGGING_CATEGORY(logApp)          // kovs.app
Q_DECLARE_LOGGING_CATEGORY(logScreens)      // kovs.screens
Q_DECLARE_LOGGING_CATEGORY(logMain)         // kovs.main: the executable

// `text` as it may go to a log. An address keeps its scheme, host and path, never its user information,
// query or fragment (where sign-in codes, states, tokens and signatures travel); a bearer credential and a
// code, state, token or signature given as name=value keep only their name.
QString forLog(QString text);

} // namespace kov
