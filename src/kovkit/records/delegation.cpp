#include "records/delegation.h"

namespace kov {

bool isActive(const DelegationStatus &status)
{
    switch (status.value()) {
    case DelegationStatusCase::pending:
    case DelegationStatusCase::dispatched:
    case DelegationStatusCase::running:
    case DelegationStatusCase::awaitingApproval: return true;
    default: return false;
    }
}

bool isTerminal(const DelegationStatus &status)
{
    switch (status.value()) {
    case DelegationStatusCase::done:
    case DelegationStatusCase::failed:
    case DelegationStatusCase::blocked:
    case DelegationStatusCase::cancelled:
    case DelegationStatusCase::timedOut: return true;
    default: return false;
    }
}

bool isFailureLike(const DelegationStatus &status)
{
    return isTerminal(status) && status.value() != DelegationStatusCase::done;
}

int rank(const DelegationStatus &status)
{
    switch (status.value()) {
    case DelegationStatusCase::pending: return 0;
    case DelegationStatusCase::dispatched: return 1;
    case DelegationStatusCase::running:
    case DelegationStatusCase::awaitingApproval: return 2;
    case DelegationStatusCase::done:
    case DelegationStatusCase::failed:
    case DelegationStatusCase::blocked:
    case DelegationStatusCase::cancelled:
    case DelegationStatusCase::timedOut: return 4;
    case DelegationStatusCase::other: break;
    }
    return -1;
}

bool Delegation::isNewerOrEqual(const Delegation &held) const
{
    if (isTerminal(held.status) && !isTerminal(status))
        return false;
    if (updatedAt != held.updatedAt)
        return updatedAt > held.updatedAt;
    return rank(status) >= rank(held.status);
}

namespace detail {

void DelegationErrorField::decodeInto(const QJsonObject &object, Delegation &out) const
{
    const QJsonValue value = object.value(QLatin1String("error"));
    out.error = std::nullopt;
    if (value.isString()) {
        out.error = value.toString();
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject error = value.toObject();
    const QJsonValue message = error.value(QLatin1String("message"));
    const QJsonValue code = error.value(QLatin1String("code"));
    const auto usable = [](const QJsonValue &member) {
        return member.isUndefined() || member.isNull() || member.isString();
    };
    if (!usable(message) || !usable(code))
        return;
    if (message.isString())
        out.error = message.toString();
    else if (code.isString())
        out.error = code.toString();
}

void DelegationErrorField::encodeInto(const Delegation &in, QJsonObject &object) const
{
    if (in.error)
        object.insert(QLatin1String("error"), *in.error);
}

} // namespace detail

template <>
struct Fields<TaskReference>
{
    static inline const auto list = std::tuple{
        lenient("kind", &TaskReference::kind, SourceRefKind::fromRawValue({})),
        defaulted("ref", &TaskReference::ref),
    };
};
KOV_DEFINE_RECORD(TaskReference);

template <>
struct Fields<TaskBrief>
{
    static constexpr auto list = std::tuple{
        defaulted("objective", &TaskBrief::objective),
        defaulted("requiredOutput", &TaskBrief::requiredOutput),
        lenient("sourceRefs", &TaskBrief::sourceRefs),
        lenient("deadline", &TaskBrief::deadline),
    };
};
KOV_DEFINE_RECORD(TaskBrief);

template <>
struct Fields<ConnectionResourceGrant>
{
    static constexpr auto list = std::tuple{
        required("connectionId", &ConnectionResourceGrant::connectionId),
        defaulted("repositories", &ConnectionResourceGrant::repositories),
        defaulted("operations", &ConnectionResourceGrant::operations),
    };
};
KOV_DEFINE_RECORD(ConnectionResourceGrant);

template <>
struct Fields<McpResourceGrant>
{
    static constexpr auto list = std::tuple{
        required("connectionId", &McpResourceGrant::connectionId),
        lenient("tools", &McpResourceGrant::tools),
    };
};
KOV_DEFINE_RECORD(McpResourceGrant);

template <>
struct Fields<TaskResourceGrants>
{
    static constexpr auto list = std::tuple{
        defaulted("fileIds", &TaskResourceGrants::fileIds),
        lenient("connections", &TaskResourceGrants::connections),
        lenient("mcp", &TaskResourceGrants::mcp),
    };
};
KOV_DEFINE_RECORD(TaskResourceGrants);

template <>
struct Fields<TaskBudget>
{
    static constexpr auto list = std::tuple{lenient("maxTokens", &TaskBudget::maxTokens)};
};
KOV_DEFINE_RECORD(TaskBudget);

template <>
struct Fields<TaskResult>
{
    static constexpr auto list = std::tuple{
        defaulted("summary", &TaskResult::summary),
        lenient("evidence", &TaskResult::evidence),
        defaulted("partial", &TaskResult::partial, false),
    };
};
KOV_DEFINE_RECORD(TaskResult);

template <>
struct Fields<Delegation>
{
    static constexpr auto list = std::tuple{
        required("id", &Delegation::id),
        required("rootRunId", &Delegation::rootRunId),
        defaulted("parentRunId", &Delegation::parentRunId, [](const Delegation &d) { return d.rootRunId; }),
        optional("childRunId", &Delegation::childRunId),
        defaulted("senderKovId", &Delegation::senderKovId),
        defaulted("recipientKovId", &Delegation::recipientKovId),
        defaulted("depth", &Delegation::depth, qint64(1)),
        lenient("brief", &Delegation::brief),
        lenient("resourceGrants", &Delegation::resourceGrants),
        lenient("budget", &Delegation::budget),
        lenient("remainingBudget", &Delegation::remainingBudget),
        optional("childConversationId", &Delegation::childConversationId),
        defaulted("status", &Delegation::status, [](const Delegation &) { return DelegationStatus::fromRawValue({}); }),
        lenient("result", &Delegation::result),
        detail::DelegationErrorField{},
        defaulted("createdAt", &Delegation::createdAt,
                  [](const Delegation &) { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); }),
        defaulted("updatedAt", &Delegation::updatedAt, [](const Delegation &d) { return d.createdAt; }),
    };
};
KOV_DEFINE_RECORD(Delegation);

template <>
struct Fields<DelegationRef>
{
    static constexpr auto list = std::tuple{
        required("taskId", &DelegationRef::taskId),
        defaulted("recipientKovId", &DelegationRef::recipientKovId),
        defaulted("recipientName", &DelegationRef::recipientName),
        defaulted("objective", &DelegationRef::objective),
        defaulted("status", &DelegationRef::status,
                  [](const DelegationRef &) { return DelegationStatus::fromRawValue({}); }),
    };
};
KOV_DEFINE_RECORD(DelegationRef);

} // namespace kov
