#include "connections/connectiontexts.h"

#include <QCoreApplication>

namespace kov {

QString label(ConnectionAccessMode mode)
{
    switch (mode) {
    case ConnectionAccessMode::all: return QCoreApplication::translate("Awareness", "All (writes ask first)");
    case ConnectionAccessMode::selected: return QCoreApplication::translate("Awareness", "Selected");
    }
    return {};
}

QString label(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected: return QCoreApplication::translate("GitHub", "Connected");
    case ConnectionStatus::expired: return QCoreApplication::translate("GitHub", "Expired");
    case ConnectionStatus::revoked: return QCoreApplication::translate("GitHub", "Access revoked");
    case ConnectionStatus::needsAttention: return QCoreApplication::translate("GitHub", "Needs attention");
    case ConnectionStatus::unknown: return QCoreApplication::translate("GitHub", "Unknown state");
    }
    return {};
}

std::optional<QString> explanation(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected: return std::nullopt;
    case ConnectionStatus::expired:
        return QCoreApplication::translate("GitHub",
                                           "The GitHub sign-in expired. Reconnect to let Kovs use this account again.");
    case ConnectionStatus::revoked:
        return QCoreApplication::translate(
            "GitHub", "Access was revoked on GitHub. Reconnect to let Kovs use this account again.");
    case ConnectionStatus::needsAttention:
        return QCoreApplication::translate("GitHub",
                                           "GitHub reported a problem with this connection. Reconnect to fix it.");
    case ConnectionStatus::unknown:
        return QCoreApplication::translate("GitHub",
                                           "This app does not know this state. Reconnect, or update the app.");
    }
    return std::nullopt;
}

QString label(GitHubOperation operation)
{
    switch (operation) {
    case GitHubOperation::listRepositories: return QCoreApplication::translate("GitHub", "List repositories");
    case GitHubOperation::listIssues: return QCoreApplication::translate("GitHub", "Read issues");
    case GitHubOperation::getIssue: return QCoreApplication::translate("GitHub", "Read one issue");
    case GitHubOperation::createIssue:
        return QCoreApplication::translate("GitHub", "Create issues (needs your approval each time)");
    }
    return {};
}

} // namespace kov
