#pragma once

#include "core/async.h"
#include "networking/api/accountapi.h"
#include "networking/api/approvalsapi.h"
#include "networking/api/connectionsapi.h"
#include "networking/api/conversationapi.h"
#include "networking/api/delegationapi.h"
#include "networking/api/filesapi.h"
#include "networking/api/groupsapi.h"
#include "networking/api/kovsapi.h"
#include "networking/api/mcpapi.h"
#include "networking/api/modelsusageapi.h"
#include "networking/api/readapi.h"
#include "networking/api/scheduleapi.h"
#include "networking/api/signinapi.h"
#include "networking/api/skillsmemoryapi.h"
#include "records/account.h"
#include "records/message.h"
#include "records/modelcatalog.h"
#include "records/queue.h"
#include "records/run.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// The whole service: every family.
class KovAPI : public virtual AccountAPI,
               public virtual KovsAPI,
               public virtual ConversationAPI,
               public virtual ApprovalsAPI,
               public virtual ConnectionsAPI,
               public virtual DelegationAPI,
               public virtual FilesAPI,
               public virtual GroupsAPI,
               public virtual McpAPI,
               public virtual ModelsUsageAPI,
               public virtual ReadAPI,
               public virtual ScheduleAPI,
               public virtual SignInAPI,
               public virtual SkillsMemoryAPI
{
public:
    ~KovAPI() override = default;
};

} // namespace kov
