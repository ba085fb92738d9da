#include "records/approval.h"

using namespace Qt::StringLiterals;

namespace kov {

bool Approval::isNewerOrEqual(const Approval &other) const
{
    if (version != other.version)
        return version > other.version;
    return !(status == ApprovalStatus::pending && other.status != ApprovalStatus::pending);
}

bool Approval::isExpired(const QDateTime &moment) const
{
    return status == ApprovalStatus::pending && expiresAt <= moment;
}

std::optional<IssueDraft> Approval::issueDraft() const
{
    if (tool != u"create_issue")
        return std::nullopt;
    // An input of another kind than text counts as missing; an empty text is kept.
    const auto text = [this](const QString &key) { return inputs.value(key).stringValue(); };
    return IssueDraft{
        text(u"repository"_s).value_or(target.value_or(QString())),
        text(u"title"_s).value_or(QString()),
        text(u"body"_s).value_or(QString()),
    };
}

QMap<QString, JSONValue> Approval::inputsWith(const QString &title, const QString &body) const
{
    QMap<QString, JSONValue> edited = inputs;
    edited.insert(u"title"_s, JSONValue::string(title));
    edited.insert(u"body"_s, JSONValue::string(body));
    return edited;
}

template <>
struct Fields<ApprovalTask>
{
    static constexpr auto list = std::tuple{
        required("taskId", &ApprovalTask::taskId),
        required("recipientKovId", &ApprovalTask::recipientKovId),
        required("recipientName", &ApprovalTask::recipientName),
        required("senderKovId", &ApprovalTask::senderKovId),
        required("senderName", &ApprovalTask::senderName),
        required("parentRunId", &ApprovalTask::parentRunId),
    };
};
KOV_DEFINE_RECORD(ApprovalTask);

template <>
struct Fields<Approval>
{
    static constexpr auto list = std::tuple{
        required("id", &Approval::id),
        required("actionId", &Approval::actionId),
        required("runId", &Approval::runId),
        required("kovId", &Approval::kovId),
        required("conversationId", &Approval::conversationId),
        required("connectionId", &Approval::connectionId),
        required("tool", &Approval::tool),
        optional("target", &Approval::target),
        required("inputs", &Approval::inputs),
        required("inputsDigest", &Approval::inputsDigest),
        required("version", &Approval::version),
        required("status", &Approval::status),
        required("expiresAt", &Approval::expiresAt),
        optional("decidedAt", &Approval::decidedAt),
        optional("decidedBy", &Approval::decidedBy),
        optional("task", &Approval::task),
        optional("annotations", &Approval::annotations),
    };
};
KOV_DEFINE_RECORD(Approval);

template <>
struct Fields<ApprovalsResponse>
{
    static constexpr auto list = std::tuple{required("approvals", &ApprovalsResponse::approvals)};
};
KOV_DEFINE_RECORD(ApprovalsResponse);

} // namespace kov
