#include "records/account.h"

namespace kov {

template <>
struct Fields<User>
{
    static constexpr auto list = std::tuple{
        required("id", &User::id),
        required("createdAt", &User::createdAt),
    };
};
KOV_DEFINE_RECORD(User);

template <>
struct Fields<Workspace>
{
    static constexpr auto list = std::tuple{
        required("id", &Workspace::id),
        required("ownerUserId", &Workspace::ownerUserId),
        required("createdAt", &Workspace::createdAt),
    };
};
KOV_DEFINE_RECORD(Workspace);

template <>
struct Fields<Kov>
{
    static inline const auto list = std::tuple{
        required("id", &Kov::id),
        required("workspaceId", &Kov::workspaceId),
        required("name", &Kov::name),
        required("instructions", &Kov::instructions),
        required("configVersion", &Kov::configVersion),
        required("conversationId", &Kov::conversationId),
        optional("archivedAt", &Kov::archivedAt),
        required("createdAt", &Kov::createdAt),
        required("updatedAt", &Kov::updatedAt),
        lenient("modelMode", &Kov::modelMode, ModelMode(ModelModeCase::automatic)),
        lenient("modelId", &Kov::modelId),
        lenient("resolvedModels", &Kov::resolvedModels),
        lenient("unread", &Kov::unread),
        lenient("isStarter", &Kov::isStarter),
    };
};
KOV_DEFINE_RECORD(Kov);

template <>
struct Fields<KovsResponse>
{
    static constexpr auto list = std::tuple{
        required("kovs", &KovsResponse::kovs),
    };
};
KOV_DEFINE_RECORD(KovsResponse);

template <>
struct Fields<AuthResponse>
{
    static constexpr auto list = std::tuple{
        required("sessionToken", &AuthResponse::sessionToken),
        required("user", &AuthResponse::user),
        required("workspace", &AuthResponse::workspace),
        optional("signInMethod", &AuthResponse::signInMethod),
    };
};
KOV_DEFINE_RECORD(AuthResponse);

template <>
struct Fields<MeResponse>
{
    static constexpr auto list = std::tuple{
        required("user", &MeResponse::user),
        required("workspace", &MeResponse::workspace),
        defaulted("signInMethods", &MeResponse::signInMethods),
    };
};
KOV_DEFINE_RECORD(MeResponse);

} // namespace kov
