#pragma once

#include "networking/api/accountapi.h"
#include "networking/api/conversationapi.h"
#include "networking/api/kovsapi.h"

#include <QCoro/QCoroTask>

// Each family's header of this layer (a path, which spaces would break).
// clang-format off
#define KOVS_FAMILY_HEADER(name) KOVS_STRINGIFY(networking/api/name##api.h)
// clang-format on
#include "networking/api/servicefamilies.h"
#undef KOVS_FAMILY_HEADER

namespace kov {

#define KOVS_FAMILY_API(Name) , public virtual Name##API

// The whole service: the account's, Kovs' and conversations' operations and every family.
class KovAPI : public virtual AccountAPI,
               public virtual KovsAPI,
               public virtual ConversationAPI
               KOVS_SERVICE_FAMILIES(KOVS_FAMILY_API)
{
public:
    ~KovAPI() override = default;
};

} // namespace kov

#undef KOVS_FAMILY_API
