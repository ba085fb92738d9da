#include "records/delegation.h"

using namespace Qt::StringLiterals;

namespace kov {

QString label(const DelegationStatus &status)
{
    switch (status.value()) {
    case DelegationStatusCase::pending:
    case DelegationStatusCase::dispatched: return u"Waiting to start"_s;
    case DelegationStatusCase::running: return u"Working"_s;
    case DelegationStatusCase::awaitingApproval: return u"Needs your approval"_s;
    case DelegationStatusCase::done: return u"Done"_s;
    case DelegationStatusCase::failed: return u"Failed"_s;
    case DelegationStatusCase::blocked: return u"Blocked"_s;
    case DelegationStatusCase::cancelled: return u"Stopped"_s;
    case DelegationStatusCase::timedOut: return u"Timed out"_s;
    case DelegationStatusCase::other: break;
    }
    return u"Unknown status"_s;
}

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

QString label(const SourceRefKind &kind)
{
    switch (kind.value()) {
    case SourceRefKindCase::file: return u"File"_s;
    case SourceRefKindCase::githubIssue: return u"GitHub issue"_s;
    case SourceRefKindCase::message: return u"Message"_s;
    case SourceRefKindCase::other: break;
    }
    QString text = kind.rawValue();
    text.replace(u'_', u' ');
    bool wordStart = true;
    for (QChar &c : text) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return text;
}

namespace {

// Only for ordering two copies with the same update time: a waiting-for-approval task is no further along
// than a running one, and unknown statuses rank below every known one.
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

} // namespace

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

} // namespace kov
