#include "records/action.h"

#include "core/links.h"

#include <QJsonObject>

namespace kov {

namespace {

// The object form of an ActionError, before the message falls back.
struct ActionErrorObject
{
    std::optional<QString> code;
    std::optional<QString> message;
    friend bool operator==(const ActionErrorObject &, const ActionErrorObject &) = default;
};

} // namespace

template <>
struct Fields<ActionErrorObject>
{
    static inline const auto list = std::tuple{
        optional("code", &ActionErrorObject::code),
        optional("message", &ActionErrorObject::message),
    };
};
template <>
struct Coder<ActionErrorObject> : RecordCoding<ActionErrorObject>
{};

ActionError Coder<ActionError>::decode(const QJsonValue &json)
{
    if (json.isString())
        return {std::nullopt, json.toString()};
    const auto object = Coder<ActionErrorObject>::decode(json); // fails for anything but an object
    return {object.code, object.message ? object.message : object.code};
}

QJsonValue Coder<ActionError>::encode(const ActionError &value)
{
    return value.message ? QJsonValue(*value.message) : QJsonValue(QJsonObject());
}

std::optional<QUrl> Action::issueURL() const
{
    if (status != ActionStatus::succeeded || !result || !result->url)
        return std::nullopt;
    return ApprovalLinks::httpsURL(*result->url);
}

template <>
struct Fields<ActionResult>
{
    static constexpr auto list = std::tuple{
        optional("url", &ActionResult::url),
        optional("number", &ActionResult::number),
        optional("summary", &ActionResult::summary),
    };
};
KOV_DEFINE_RECORD(ActionResult);

template <>
struct Fields<Action>
{
    static constexpr auto list = std::tuple{
        required("id", &Action::id),
        required("tool", &Action::tool),
        required("connectionId", &Action::connectionId),
        optional("target", &Action::target),
        defaulted("inputsDigest", &Action::inputsDigest),
        optional("approvalId", &Action::approvalId),
        required("runId", &Action::runId),
        required("status", &Action::status),
        defaulted("attempt", &Action::attempt, qint64(1)),
        optional("result", &Action::result),
        optional("error", &Action::error),
        required("createdAt", &Action::createdAt),
        required("updatedAt", &Action::updatedAt),
    };
};
KOV_DEFINE_RECORD(Action);

} // namespace kov
