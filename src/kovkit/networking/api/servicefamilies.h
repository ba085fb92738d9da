// The service's families, one row each: a new family is its own files and two lines here, its row in the list
// and its include under it.
//
// A family `Name` (files `name…`) is the pure interface `NameAPI` (networking/api/nameapi.h), its endpoints
// `NameEndpoints` (networking/endpoints/nameendpoints.h) and its stub `StubNameAPI`, every operation failing
// unsent, for the scenes' and the tests' stand-ins (the fixtures' stubs/stubnameapi.h). The whole service
// (KovAPI), the one client (APIClient) and the stand-ins' base (StubFamilies) each derive from the list, every
// row giving the class of its own layer. The account's, Kovs' and conversations' operations are not a row: they
// are the core of KovAPI, which KovEndpoints implements and no stub stands in for.
//
// Each of the three includes this file with KOVS_FAMILY_HEADER(name) naming its layer's header of a family, so
// the includes at the end are read once for each layer; the list is defined once.

#ifndef KOVS_SERVICE_FAMILIES

#define KOVS_STRINGIFY_TEXT(text) #text
#define KOVS_STRINGIFY(text) KOVS_STRINGIFY_TEXT(text)

// clang-format off
#define KOVS_SERVICE_FAMILIES(X) \
    X(Approvals)                 \
    X(Connections)               \
    X(Delegation)                \
    X(Files)                     \
    X(Groups)                    \
    X(Mcp)                       \
    X(ModelsUsage)               \
    X(Read)                      \
    X(Schedule)                  \
    X(SignIn)                    \
    X(SkillsMemory)
// clang-format on

#endif

#ifdef KOVS_FAMILY_HEADER
// clang-format off
#include KOVS_FAMILY_HEADER(approvals)
#include KOVS_FAMILY_HEADER(connections)
#include KOVS_FAMILY_HEADER(delegation)
#include KOVS_FAMILY_HEADER(files)
#include KOVS_FAMILY_HEADER(groups)
#include KOVS_FAMILY_HEADER(mcp)
#include KOVS_FAMILY_HEADER(modelsusage)
#include KOVS_FAMILY_HEADER(read)
#include KOVS_FAMILY_HEADER(schedule)
#include KOVS_FAMILY_HEADER(signin)
#include KOVS_FAMILY_HEADER(skillsmemory)
// clang-format on
#endif
