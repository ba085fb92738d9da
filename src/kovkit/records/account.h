#pragma once

// Who is signed in, their workspace, and the Kovs of the account.

#include "core/coding.h"
#include "records/modelmode.h"
#include "records/readstate.h"
#include "records/signinmethod.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

struct User
{
    QString id;
    QDateTime createdAt;
    friend bool operator==(const User &, const User &) = default;
};
KOV_DECLARE_RECORD(User);

struct Workspace
{
    QString id;
    QString ownerUserId;
    QDateTime createdAt;
    friend bool operator==(const Workspace &, const Workspace &) = default;
};
KOV_DECLARE_RECORD(Workspace);

// One assistant of the account. The last five fields came later and are lenient, so an older or newer
// service never makes a Kov unreadable through them.
struct Kov
{
    QString id;
    QString workspaceId;
    QString name;
    QString instructions;
    qint64 configVersion = 0;
    QString conversationId;
    std::optional<QDateTime> archivedAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    ModelMode modelMode = ModelModeCase::automatic;
    std::optional<QString> modelId;
    std::optional<ResolvedModels> resolvedModels;
    std::optional<KovUnread> unread;
    bool isStarter = false;
    friend bool operator==(const Kov &, const Kov &) = default;

    bool isArchived() const { return archivedAt.has_value(); }

    // The model a pinned Kov uses: its own choice, else what the service resolved for it.
    std::optional<QString> pinnedModelId() const
    {
        if (!isPinned(modelMode))
            return std::nullopt;
        if (modelId)
            return modelId;
        return resolvedModels ? resolvedModels->pinned : std::nullopt;
    }
};
KOV_DECLARE_RECORD(Kov);

// The Kov list. One unreadable Kov fails the whole answer.
struct KovsResponse
{
    QList<Kov> kovs;
    friend bool operator==(const KovsResponse &, const KovsResponse &) = default;
};
KOV_DECLARE_RECORD(KovsResponse);

// The answer of a completed sign-in.
struct AuthResponse
{
    QString sessionToken;
    User user;
    Workspace workspace;
    std::optional<SignInMethod> signInMethod;
    friend bool operator==(const AuthResponse &, const AuthResponse &) = default;
};
KOV_DECLARE_RECORD(AuthResponse);

// Who the current session belongs to.
struct MeResponse
{
    User user;
    Workspace workspace;
    QList<SignInMethod> signInMethods;
    friend bool operator==(const MeResponse &, const MeResponse &) = default;
};
KOV_DECLARE_RECORD(MeResponse);

} // namespace kov
