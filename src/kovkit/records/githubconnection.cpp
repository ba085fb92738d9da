#include "records/githubconnection.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

QString label(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected: return u"Connected"_s;
    case ConnectionStatus::expired: return u"Expired"_s;
    case ConnectionStatus::revoked: return u"Access revoked"_s;
    case ConnectionStatus::needsAttention: return u"Needs attention"_s;
    case ConnectionStatus::unknown: return u"Unknown state"_s;
    }
    return {};
}

std::optional<QString> explanation(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected: return std::nullopt;
    case ConnectionStatus::expired:
        return u"The GitHub sign-in expired. Reconnect to let Kovs use this account again."_s;
    case ConnectionStatus::revoked:
        return u"Access was revoked on GitHub. Reconnect to let Kovs use this account again."_s;
    case ConnectionStatus::needsAttention:
        return u"GitHub reported a problem with this connection. Reconnect to fix it."_s;
    case ConnectionStatus::unknown: return u"This app does not know this state. Reconnect, or update the app."_s;
    }
    return std::nullopt;
}

QString Connection::providerName() const
{
    if (provider == u"github")
        return u"GitHub"_s;
    // Words are separated by white space; within a word the first letter goes up, the rest down.
    QString out;
    out.reserve(provider.size());
    qsizetype i = 0;
    while (i < provider.size()) {
        if (provider.at(i).isSpace()) {
            out += provider.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < provider.size() && !provider.at(end).isSpace())
            ++end;
        const qsizetype firstLength = provider.at(i).isHighSurrogate() && i + 1 < end ? 2 : 1;
        out += provider.mid(i, firstLength).toUpper();
        out += provider.mid(i + firstLength, end - i - firstLength).toLower();
        i = end;
    }
    return out;
}

QString label(GitHubOperation operation)
{
    switch (operation) {
    case GitHubOperation::listRepositories: return u"List repositories"_s;
    case GitHubOperation::listIssues: return u"Read issues"_s;
    case GitHubOperation::getIssue: return u"Read one issue"_s;
    case GitHubOperation::createIssue: return u"Create issues (needs your approval each time)"_s;
    }
    return {};
}

QStringList orderedGitHubOperations(const QSet<QString> &operations)
{
    QStringList known;
    for (const GitHubOperation operation : allGitHubOperations) {
        const QString text = wireText(operation);
        if (operations.contains(text))
            known.append(text);
    }
    QStringList unknown;
    for (const QString &text : operations)
        if (!enumFromWireText<GitHubOperation>(text))
            unknown.append(text);
    std::sort(unknown.begin(), unknown.end());
    return known + unknown;
}

} // namespace kov
