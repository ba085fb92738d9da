#pragma once

// The JSON bodies the API client sends for Kovs and their conversations. Like every body they go out through the one
// coder (keys sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"
#include "records/modelmode.h"
#include "records/skill.h"

#include <QList>
#include <QString>

#include <optional>

namespace kov {

struct ExchangeBody
{
    QString provider;
    QString identityToken;
    std::optional<QString> nonce;
    friend bool operator==(const ExchangeBody &, const ExchangeBody &) = default;
};
KOV_DECLARE_RECORD(ExchangeBody);

struct CreateKovBody
{
    QString operationId;
    QString name;
    QString instructions;
    friend bool operator==(const CreateKovBody &, const CreateKovBody &) = default;
};
KOV_DECLARE_RECORD(CreateKovBody);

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
KOV_DECLARE_RECORD(UpdateKovBody);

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
KOV_DECLARE_RECORD(SubmitBody);

struct SteerBody
{
    QString operationId;
    QString content;
    friend bool operator==(const SteerBody &, const SteerBody &) = default;
};
KOV_DECLARE_RECORD(SteerBody);

} // namespace kov
