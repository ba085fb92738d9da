#pragma once

// The user's connected GitHub accounts, the repositories they reach, and what each Kov may do with them.
// Unlike the awareness records these read strictly: a missing required key or a value of the wrong kind
// fails the whole record.

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace kov {

enum class ConnectionStatus { connected, expired, revoked, needsAttention, unknown };
template <>
struct EnumTraits<ConnectionStatus>
{
    static constexpr std::array cases{
        WireCase{ConnectionStatus::connected, "connected"},
        WireCase{ConnectionStatus::expired, "expired"},
        WireCase{ConnectionStatus::revoked, "revoked"},
        WireCase{ConnectionStatus::needsAttention, "needs_attention"},
        WireCase{ConnectionStatus::unknown, "unknown"},
    };
    static constexpr ConnectionStatus fallback = ConnectionStatus::unknown;
};

constexpr bool canReconnect(ConnectionStatus status)
{
    return status != ConnectionStatus::connected;
}

// One connected account.
struct Connection
{
    QString id;
    QString provider; // "github"
    QString accountLabel;
    QList<QString> scopes;
    ConnectionStatus status = ConnectionStatus::unknown;
    std::optional<QString> installationId;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool isConnected() const { return status == ConnectionStatus::connected; }
    // "GitHub" for "github"; any other provider text capitalised word by word.
    QString providerName() const;

    friend bool operator==(const Connection &, const Connection &) = default;
};
KOV_DECLARE_RECORD(Connection);

// One repository that a connection can reach; its full name identifies it.
struct Repository
{
    QString fullName; // owner/name
    bool isPrivate = false;
    QString htmlUrl;

    const QString &id() const { return fullName; }

    friend bool operator==(const Repository &, const Repository &) = default;
};
KOV_DECLARE_RECORD(Repository);

// An operation a Kov may be granted on a connection. Grants carry operations as their wire texts, so that
// ones this client does not know survive an edit.
enum class GitHubOperation { listRepositories, listIssues, getIssue, createIssue };
template <>
struct EnumTraits<GitHubOperation>
{
    static constexpr std::array cases{
        WireCase{GitHubOperation::listRepositories, "list_repositories"},
        WireCase{GitHubOperation::listIssues, "list_issues"},
        WireCase{GitHubOperation::getIssue, "get_issue"},
        WireCase{GitHubOperation::createIssue, "create_issue"},
    };
};

// Every operation, in the order operation lists are written.
inline constexpr std::array allGitHubOperations{GitHubOperation::listRepositories, GitHubOperation::listIssues,
                                                GitHubOperation::getIssue, GitHubOperation::createIssue};

constexpr bool isWrite(GitHubOperation operation)
{
    return operation == GitHubOperation::createIssue;
}

// The operation texts of a grant in their fixed order: the known ones as allGitHubOperations lists them,
// then the unknown ones alphabetically.
QStringList orderedGitHubOperations(const QSet<QString> &operations);

// What one Kov may use through one connection.
struct KovConnectionGrant
{
    QString kovId;
    QString connectionId;
    QList<QString> repositories; // full names
    QList<QString> operations;   // wire texts of GitHubOperation, unknown ones kept
    QDateTime updatedAt;
    std::optional<bool> implicit;

    bool isImplicit() const { return implicit.value_or(false); }

    friend bool operator==(const KovConnectionGrant &, const KovConnectionGrant &) = default;
};
KOV_DECLARE_RECORD(KovConnectionGrant);

// The start of a connection made in the browser.
struct ConnectionStart
{
    QString authorizeUrl;
    QString state; // the browser's return must carry it back
    QDateTime expiresAt;
    friend bool operator==(const ConnectionStart &, const ConnectionStart &) = default;
};
KOV_DECLARE_RECORD(ConnectionStart);

struct ConnectionsResponse
{
    QList<Connection> connections;
    friend bool operator==(const ConnectionsResponse &, const ConnectionsResponse &) = default;
};
KOV_DECLARE_RECORD(ConnectionsResponse);

struct RepositoriesResponse
{
    QList<Repository> repositories;
    friend bool operator==(const RepositoriesResponse &, const RepositoriesResponse &) = default;
};
KOV_DECLARE_RECORD(RepositoriesResponse);

struct GrantsResponse
{
    QList<KovConnectionGrant> grants;
    friend bool operator==(const GrantsResponse &, const GrantsResponse &) = default;
};
KOV_DECLARE_RECORD(GrantsResponse);

} // namespace kov
