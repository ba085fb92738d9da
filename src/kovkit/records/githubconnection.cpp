#include "records/githubconnection.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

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

template <>
struct Fields<Connection>
{
    static constexpr auto list = std::tuple{
        required("id", &Connection::id),
        required("provider", &Connection::provider),
        required("accountLabel", &Connection::accountLabel),
        defaulted("scopes", &Connection::scopes),
        required("status", &Connection::status),
        optional("installationId", &Connection::installationId),
        required("createdAt", &Connection::createdAt),
        required("updatedAt", &Connection::updatedAt),
    };
};
KOV_DEFINE_RECORD(Connection);

template <>
struct Fields<Repository>
{
    static constexpr auto list = std::tuple{
        required("fullName", &Repository::fullName),
        defaulted("private", &Repository::isPrivate),
        defaulted("htmlUrl", &Repository::htmlUrl),
    };
};
KOV_DEFINE_RECORD(Repository);

template <>
struct Fields<KovConnectionGrant>
{
    static constexpr auto list = std::tuple{
        required("kovId", &KovConnectionGrant::kovId),
        required("connectionId", &KovConnectionGrant::connectionId),
        required("repositories", &KovConnectionGrant::repositories),
        required("operations", &KovConnectionGrant::operations),
        required("updatedAt", &KovConnectionGrant::updatedAt),
        optional("implicit", &KovConnectionGrant::implicit),
    };
};
KOV_DEFINE_RECORD(KovConnectionGrant);

template <>
struct Fields<ConnectionStart>
{
    static constexpr auto list = std::tuple{
        required("authorizeUrl", &ConnectionStart::authorizeUrl),
        required("state", &ConnectionStart::state),
        required("expiresAt", &ConnectionStart::expiresAt),
    };
};
KOV_DEFINE_RECORD(ConnectionStart);

template <>
struct Fields<ConnectionsResponse>
{
    static constexpr auto list = std::tuple{required("connections", &ConnectionsResponse::connections)};
};
KOV_DEFINE_RECORD(ConnectionsResponse);

template <>
struct Fields<RepositoriesResponse>
{
    static constexpr auto list = std::tuple{required("repositories", &RepositoriesResponse::repositories)};
};
KOV_DEFINE_RECORD(RepositoriesResponse);

template <>
struct Fields<GrantsResponse>
{
    static constexpr auto list = std::tuple{required("grants", &GrantsResponse::grants)};
};
KOV_DEFINE_RECORD(GrantsResponse);

} // namespace kov
