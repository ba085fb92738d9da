#pragma once

// The JSON bodies the API client sends. Each operation fills one record from its own parameters and the
// client encodes it with the one coder (keys sorted, absent optionals left out, never null, except where a
// field below says so). The field lists also decode, so recording fakes and tests can read a sent body back.

#include "core/coding.h"
#include "core/jsonvalue.h"
#include "records/action.h"
#include "records/approval.h"
#include "records/awareness.h"
#include "records/device.h"
#include "records/mcpgrant.h"
#include "records/memory.h"
#include "records/modelmode.h"
#include "records/routine.h"
#include "records/skill.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kov {

// ----------------------------------------------------------------------------------------------------
// Account, sign-in and Kovs
// ----------------------------------------------------------------------------------------------------

struct ExchangeBody
{
    QString provider;
    QString identityToken;
    std::optional<QString> nonce;
    friend bool operator==(const ExchangeBody &, const ExchangeBody &) = default;
};
template <>
struct Fields<ExchangeBody>
{
    static inline const auto list = std::tuple{
        required("provider", &ExchangeBody::provider),
        required("identityToken", &ExchangeBody::identityToken),
        optional("nonce", &ExchangeBody::nonce),
    };
};

// `purpose` is "link" when the flow adds e-mail to a signed-in account, and absent for a sign-in.
struct EmailStartBody
{
    QString email;
    QString verifierChallenge;
    std::optional<QString> purpose;
    friend bool operator==(const EmailStartBody &, const EmailStartBody &) = default;
};
template <>
struct Fields<EmailStartBody>
{
    static inline const auto list = std::tuple{
        required("email", &EmailStartBody::email),
        required("verifierChallenge", &EmailStartBody::verifierChallenge),
        optional("purpose", &EmailStartBody::purpose),
    };
};

struct EmailCompleteBody
{
    QString flowId;
    QString verifier;
    std::optional<QString> token;
    std::optional<QString> code;
    friend bool operator==(const EmailCompleteBody &, const EmailCompleteBody &) = default;
};
template <>
struct Fields<EmailCompleteBody>
{
    static inline const auto list = std::tuple{
        required("flowId", &EmailCompleteBody::flowId),
        required("verifier", &EmailCompleteBody::verifier),
        optional("token", &EmailCompleteBody::token),
        optional("code", &EmailCompleteBody::code),
    };
};

struct RedeemBody
{
    QString code;
    friend bool operator==(const RedeemBody &, const RedeemBody &) = default;
};
template <>
struct Fields<RedeemBody>
{
    static inline const auto list = std::tuple{required("code", &RedeemBody::code)};
};

struct CreateKovBody
{
    QString operationId;
    QString name;
    QString instructions;
    friend bool operator==(const CreateKovBody &, const CreateKovBody &) = default;
};
template <>
struct Fields<CreateKovBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &CreateKovBody::operationId),
        required("name", &CreateKovBody::name),
        required("instructions", &CreateKovBody::instructions),
    };
};

// Only what is given changes: with nothing given the body is the empty object. Automatic sends "modelMode"
// alone; a pinned model sends "modelMode" and "modelId".
struct UpdateKovBody
{
    std::optional<QString> name;
    std::optional<QString> instructions;
    std::optional<ModelMode> modelMode;
    std::optional<QString> modelId;
    friend bool operator==(const UpdateKovBody &, const UpdateKovBody &) = default;
};
template <>
struct Fields<UpdateKovBody>
{
    static inline const auto list = std::tuple{
        optional("name", &UpdateKovBody::name),
        optional("instructions", &UpdateKovBody::instructions),
        optional("modelMode", &UpdateKovBody::modelMode),
        optional("modelId", &UpdateKovBody::modelId),
    };
};

// ----------------------------------------------------------------------------------------------------
// Conversations
// ----------------------------------------------------------------------------------------------------

// `attachments` holds file ids; an empty list sends no key at all, so a plain message carries only
// "content" and "operationId" (and "retryOfRunId" when it retries a run).
struct SubmitBody
{
    QString operationId;
    QString content;
    std::optional<QString> retryOfRunId;
    QList<QString> attachments;
    std::optional<SkillInvocation> skill;
    friend bool operator==(const SubmitBody &, const SubmitBody &) = default;
};
template <>
struct Fields<SubmitBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &SubmitBody::operationId),
        required("content", &SubmitBody::content),
        optional("retryOfRunId", &SubmitBody::retryOfRunId),
        writtenWhen(defaulted("attachments", &SubmitBody::attachments),
                    [](const SubmitBody &body) { return !body.attachments.isEmpty(); }),
        optional("skill", &SubmitBody::skill),
    };
};

struct SteerBody
{
    QString operationId;
    QString content;
    friend bool operator==(const SteerBody &, const SteerBody &) = default;
};
template <>
struct Fields<SteerBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &SteerBody::operationId),
        required("content", &SteerBody::content),
    };
};

// ----------------------------------------------------------------------------------------------------
// Files
// ----------------------------------------------------------------------------------------------------

struct CreateUploadBody
{
    QString operationId;
    QString fileName;
    QString mediaType;
    qint64 byteSize = 0;
    QString sha256;
    friend bool operator==(const CreateUploadBody &, const CreateUploadBody &) = default;
};
template <>
struct Fields<CreateUploadBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &CreateUploadBody::operationId), required("fileName", &CreateUploadBody::fileName),
        required("mediaType", &CreateUploadBody::mediaType),     required("byteSize", &CreateUploadBody::byteSize),
        required("sha256", &CreateUploadBody::sha256),
    };
};

// ----------------------------------------------------------------------------------------------------
// GitHub connections
// ----------------------------------------------------------------------------------------------------

struct StartBody
{
    QString operationId;
    QString returnScheme;
    friend bool operator==(const StartBody &, const StartBody &) = default;
};
template <>
struct Fields<StartBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &StartBody::operationId),
        required("returnScheme", &StartBody::returnScheme),
    };
};

struct CompleteBody
{
    QString code;
    QString state;
    friend bool operator==(const CompleteBody &, const CompleteBody &) = default;
};
template <>
struct Fields<CompleteBody>
{
    static inline const auto list = std::tuple{
        required("code", &CompleteBody::code),
        required("state", &CompleteBody::state),
    };
};

// Repository full names and operation wire texts (unknown ones included, so an edit keeps them).
struct GrantBody
{
    QList<QString> repositories;
    QList<QString> operations;
    friend bool operator==(const GrantBody &, const GrantBody &) = default;
};
template <>
struct Fields<GrantBody>
{
    static inline const auto list = std::tuple{
        required("repositories", &GrantBody::repositories),
        required("operations", &GrantBody::operations),
    };
};

struct AccessBody
{
    ConnectionAccessMode mode = ConnectionAccessMode::selected;
    friend bool operator==(const AccessBody &, const AccessBody &) = default;
};
template <>
struct Fields<AccessBody>
{
    static inline const auto list = std::tuple{required("mode", &AccessBody::mode)};
};

// ----------------------------------------------------------------------------------------------------
// Approvals and actions
// ----------------------------------------------------------------------------------------------------

// The edited inputs go back as they are: JSONValue keeps big integers exact and nulls as nulls.
struct DraftBody
{
    qint64 expectedVersion = 0;
    QMap<QString, JSONValue> inputs;
    friend bool operator==(const DraftBody &, const DraftBody &) = default;
};
template <>
struct Fields<DraftBody>
{
    static inline const auto list = std::tuple{
        required("expectedVersion", &DraftBody::expectedVersion),
        required("inputs", &DraftBody::inputs),
    };
};

struct DecisionBody
{
    qint64 expectedVersion = 0;
    ApprovalDecision decision = ApprovalDecision::approve;
    QString operationId;
    friend bool operator==(const DecisionBody &, const DecisionBody &) = default;
};
template <>
struct Fields<DecisionBody>
{
    static inline const auto list = std::tuple{
        required("expectedVersion", &DecisionBody::expectedVersion),
        required("decision", &DecisionBody::decision),
        required("operationId", &DecisionBody::operationId),
    };
};

struct ReconcileBody
{
    std::optional<ReconcileResolution> resolution;
    std::optional<QString> url;
    friend bool operator==(const ReconcileBody &, const ReconcileBody &) = default;
};
template <>
struct Fields<ReconcileBody>
{
    static inline const auto list = std::tuple{
        optional("resolution", &ReconcileBody::resolution),
        optional("url", &ReconcileBody::url),
    };
};

// ----------------------------------------------------------------------------------------------------
// Skills and memory
// ----------------------------------------------------------------------------------------------------

struct CreateSkillBody
{
    QString operationId;
    SkillDefinition definition;
    std::optional<QString> sourceRunId;
    friend bool operator==(const CreateSkillBody &, const CreateSkillBody &) = default;
};
template <>
struct Fields<CreateSkillBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &CreateSkillBody::operationId),
        required("definition", &CreateSkillBody::definition),
        optional("sourceRunId", &CreateSkillBody::sourceRunId),
    };
};

struct ReviseSkillBody
{
    qint64 expectedRevision = 0;
    SkillDefinition definition;
    friend bool operator==(const ReviseSkillBody &, const ReviseSkillBody &) = default;
};
template <>
struct Fields<ReviseSkillBody>
{
    static inline const auto list = std::tuple{
        required("expectedRevision", &ReviseSkillBody::expectedRevision),
        required("definition", &ReviseSkillBody::definition),
    };
};

struct EnabledBody
{
    bool enabled = false;
    friend bool operator==(const EnabledBody &, const EnabledBody &) = default;
};
template <>
struct Fields<EnabledBody>
{
    static inline const auto list = std::tuple{required("enabled", &EnabledBody::enabled)};
};

// A record for the whole workspace has no Kov: "kovId" then goes out as null, the one null of any body.
struct CreateMemoryBody
{
    QString operationId;
    std::optional<QString> kovId;
    MemoryScope scope = MemoryScope::kov;
    QString content;
    std::optional<QString> sourceMessageId;
    std::optional<QString> sourceRunId;
    std::optional<QDateTime> expiresAt;
    friend bool operator==(const CreateMemoryBody &, const CreateMemoryBody &) = default;
};
template <>
struct Fields<CreateMemoryBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &CreateMemoryBody::operationId),
        writtenAsNull(optional("kovId", &CreateMemoryBody::kovId)),
        required("scope", &CreateMemoryBody::scope),
        required("content", &CreateMemoryBody::content),
        optional("sourceMessageId", &CreateMemoryBody::sourceMessageId),
        optional("sourceRunId", &CreateMemoryBody::sourceRunId),
        optional("expiresAt", &CreateMemoryBody::expiresAt),
    };
};

// Leaving content or expiry out leaves it unchanged; an update cannot remove an expiry.
struct UpdateMemoryBody
{
    qint64 expectedVersion = 0;
    std::optional<QString> content;
    std::optional<QDateTime> expiresAt;
    friend bool operator==(const UpdateMemoryBody &, const UpdateMemoryBody &) = default;
};
template <>
struct Fields<UpdateMemoryBody>
{
    static inline const auto list = std::tuple{
        required("expectedVersion", &UpdateMemoryBody::expectedVersion),
        optional("content", &UpdateMemoryBody::content),
        optional("expiresAt", &UpdateMemoryBody::expiresAt),
    };
};

// ----------------------------------------------------------------------------------------------------
// Routines, devices and budget
// ----------------------------------------------------------------------------------------------------

struct CreateRoutineBody
{
    QString operationId;
    RoutineDefinition definition;
    friend bool operator==(const CreateRoutineBody &, const CreateRoutineBody &) = default;
};
template <>
struct Fields<CreateRoutineBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &CreateRoutineBody::operationId),
        required("definition", &CreateRoutineBody::definition),
    };
};

struct PreviewBody
{
    Schedule schedule;
    friend bool operator==(const PreviewBody &, const PreviewBody &) = default;
};
template <>
struct Fields<PreviewBody>
{
    static inline const auto list = std::tuple{required("schedule", &PreviewBody::schedule)};
};

struct UpdateRoutineBody
{
    qint64 expectedRevision = 0;
    RoutineDefinition definition;
    friend bool operator==(const UpdateRoutineBody &, const UpdateRoutineBody &) = default;
};
template <>
struct Fields<UpdateRoutineBody>
{
    static inline const auto list = std::tuple{
        required("expectedRevision", &UpdateRoutineBody::expectedRevision),
        required("definition", &UpdateRoutineBody::definition),
    };
};

struct OperationBody
{
    QString operationId;
    friend bool operator==(const OperationBody &, const OperationBody &) = default;
};
template <>
struct Fields<OperationBody>
{
    static inline const auto list = std::tuple{required("operationId", &OperationBody::operationId)};
};

struct UpgradeBody
{
    qint64 expectedRevision = 0;
    qint64 skillRevision = 0;
    friend bool operator==(const UpgradeBody &, const UpgradeBody &) = default;
};
template <>
struct Fields<UpgradeBody>
{
    static inline const auto list = std::tuple{
        required("expectedRevision", &UpgradeBody::expectedRevision),
        required("skillRevision", &UpgradeBody::skillRevision),
    };
};

struct DeviceBody
{
    QString installationId;
    DevicePlatform platform = DevicePlatform::unknown;
    QString apnsToken;
    PushEnvironment environment = PushEnvironment::unknown;
    DevicePreferences preferences;
    friend bool operator==(const DeviceBody &, const DeviceBody &) = default;
};
template <>
struct Fields<DeviceBody>
{
    static inline const auto list = std::tuple{
        required("installationId", &DeviceBody::installationId), required("platform", &DeviceBody::platform),
        required("apnsToken", &DeviceBody::apnsToken),           required("environment", &DeviceBody::environment),
        required("preferences", &DeviceBody::preferences),
    };
};

struct PreferencesBody
{
    DevicePreferences preferences;
    friend bool operator==(const PreferencesBody &, const PreferencesBody &) = default;
};
template <>
struct Fields<PreferencesBody>
{
    static inline const auto list = std::tuple{required("preferences", &PreferencesBody::preferences)};
};

struct BudgetBody
{
    qint64 dailySpendCeilingTokens = 0;
    friend bool operator==(const BudgetBody &, const BudgetBody &) = default;
};
template <>
struct Fields<BudgetBody>
{
    static inline const auto list =
        std::tuple{required("dailySpendCeilingTokens", &BudgetBody::dailySpendCeilingTokens)};
};

// ----------------------------------------------------------------------------------------------------
// Delegation and read positions
// ----------------------------------------------------------------------------------------------------

struct DelegationBody
{
    bool enabled = false;
    QList<QString> allowedRecipientKovIds;
    friend bool operator==(const DelegationBody &, const DelegationBody &) = default;
};
template <>
struct Fields<DelegationBody>
{
    static inline const auto list = std::tuple{
        required("enabled", &DelegationBody::enabled),
        required("allowedRecipientKovIds", &DelegationBody::allowedRecipientKovIds),
    };
};

struct DelegationModeBody
{
    bool enabled = false;
    RecipientMode recipientMode = RecipientMode::selected;
    QList<QString> allowedRecipientKovIds;
    friend bool operator==(const DelegationModeBody &, const DelegationModeBody &) = default;
};
template <>
struct Fields<DelegationModeBody>
{
    static inline const auto list = std::tuple{
        required("enabled", &DelegationModeBody::enabled),
        required("recipientMode", &DelegationModeBody::recipientMode),
        required("allowedRecipientKovIds", &DelegationModeBody::allowedRecipientKovIds),
    };
};

struct ReadBody
{
    qint64 sequence = 0;
    friend bool operator==(const ReadBody &, const ReadBody &) = default;
};
template <>
struct Fields<ReadBody>
{
    static inline const auto list = std::tuple{required("sequence", &ReadBody::sequence)};
};

// ----------------------------------------------------------------------------------------------------
// Groups
// ----------------------------------------------------------------------------------------------------

struct CreateGroupBody
{
    QString operationId;
    QString name;
    QList<QString> memberKovIds;
    QString leadKovId;
    friend bool operator==(const CreateGroupBody &, const CreateGroupBody &) = default;
};
template <>
struct Fields<CreateGroupBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &CreateGroupBody::operationId),
        required("name", &CreateGroupBody::name),
        required("memberKovIds", &CreateGroupBody::memberKovIds),
        required("leadKovId", &CreateGroupBody::leadKovId),
    };
};

// Only what is given changes: with nothing given the body is the empty object.
struct UpdateGroupBody
{
    std::optional<QString> name;
    std::optional<QList<QString>> memberKovIds;
    std::optional<QString> leadKovId;
    friend bool operator==(const UpdateGroupBody &, const UpdateGroupBody &) = default;
};
template <>
struct Fields<UpdateGroupBody>
{
    static inline const auto list = std::tuple{
        optional("name", &UpdateGroupBody::name),
        optional("memberKovIds", &UpdateGroupBody::memberKovIds),
        optional("leadKovId", &UpdateGroupBody::leadKovId),
    };
};

// ----------------------------------------------------------------------------------------------------
// MCP servers: their own bodies, apart from the GitHub ones of similar names
// ----------------------------------------------------------------------------------------------------

// A server from the directory (`directoryId`) or by address (`url`).
struct McpCreateBody
{
    QString operationId;
    std::optional<QString> directoryId;
    std::optional<QString> url;
    std::optional<QString> displayName;
    friend bool operator==(const McpCreateBody &, const McpCreateBody &) = default;
};
template <>
struct Fields<McpCreateBody>
{
    static inline const auto list = std::tuple{
        required("operationId", &McpCreateBody::operationId),
        optional("directoryId", &McpCreateBody::directoryId),
        optional("url", &McpCreateBody::url),
        optional("displayName", &McpCreateBody::displayName),
    };
};

struct McpStartBody
{
    QString returnScheme;
    friend bool operator==(const McpStartBody &, const McpStartBody &) = default;
};
template <>
struct Fields<McpStartBody>
{
    static inline const auto list = std::tuple{required("returnScheme", &McpStartBody::returnScheme)};
};

struct McpCompleteBody
{
    QString code;
    QString state;
    friend bool operator==(const McpCompleteBody &, const McpCompleteBody &) = default;
};
template <>
struct Fields<McpCompleteBody>
{
    static inline const auto list = std::tuple{
        required("code", &McpCompleteBody::code),
        required("state", &McpCompleteBody::state),
    };
};

// The key travels only here, in the body, never in the address.
struct McpApiKeyBody
{
    QString headerName;
    QString value;
    friend bool operator==(const McpApiKeyBody &, const McpApiKeyBody &) = default;
};
template <>
struct Fields<McpApiKeyBody>
{
    static inline const auto list = std::tuple{
        required("headerName", &McpApiKeyBody::headerName),
        required("value", &McpApiKeyBody::value),
    };
};

// The tools in the caller's order; no tools goes out as an empty list. A tool mode this app does not know
// goes out as "ask" (the tool request's own encoding sees to that).
struct McpGrantBody
{
    QList<McpGrantToolRequest> tools;
    friend bool operator==(const McpGrantBody &, const McpGrantBody &) = default;
};
template <>
struct Fields<McpGrantBody>
{
    static inline const auto list = std::tuple{required("tools", &McpGrantBody::tools)};
};

} // namespace kov
