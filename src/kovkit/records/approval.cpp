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

} // namespace kov
