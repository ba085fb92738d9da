#pragma once

// The account's connections as the GitHub and MCP models keep them: oldest first, equal dates by id, each
// entry replaced only by news at least as recent.

#include "networking/apierror.h"
#include "networking/outcome.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace kov::ConnectionList {

template <class T>
QList<T> sorted(QList<T> connections)
{
    std::stable_sort(connections.begin(), connections.end(), [](const T &a, const T &b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.id < b.id;
    });
    return connections;
}

template <class T>
QList<T> without(QList<T> connections, const QString &id)
{
    connections.removeIf([&id](const T &entry) { return entry.id == id; });
    return connections;
}

// `connections` with `connection` in: a new one joins in order, a held one is replaced unless it is newer
// (nothing then). `keep` takes what the news leaves out from the held entry.
template <class T>
std::optional<QList<T>> applied(QList<T> connections, T connection,
                                const std::function<void(T &news, const T &held)> &keep = {})
{
    const auto held = std::find_if(connections.begin(), connections.end(),
                                   [&connection](const T &entry) { return entry.id == connection.id; });
    if (held == connections.end()) {
        connections.append(std::move(connection));
        return sorted(std::move(connections));
    }
    if (connection.updatedAt < held->updatedAt)
        return std::nullopt;
    if (keep)
        keep(connection, *held);
    *held = std::move(connection);
    return connections;
}

// Whether a disconnect leaves the connection gone: it succeeded, or the service no longer knows it.
inline bool isGone(const Outcome<void> &removed)
{
    const APIError *error = removed.apiError();
    return removed.succeeded() ||
           (error && error->kind() == APIError::Kind::server && error->code() == APIErrorCode::notFound);
}

} // namespace kov::ConnectionList
