#pragma once

// What one run drew on (its context snapshot), and the skills and memory records a reply proposes to keep.

#include "core/coding.h"
#include "records/files.h"
#include "records/memory.h"
#include "records/modelmode.h"
#include "records/skill.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace kov {

// One model step of a run.
struct ContextStep
{
    qint64 step = 0;
    QString model;
    ModelTier tier = ModelTier::fromRawValue(QString());
    QString routingReason;                // the service's code for why this model was chosen
    std::optional<QString> escalatedFrom; // the model of the first attempt, when the step was retried

    // "3#m#" for step 3 of model m, "3#m#f" when escalated from f: the identity of a step row.
    QString id() const;

    friend bool operator==(const ContextStep &, const ContextStep &) = default;
};
KOV_DECLARE_RECORD(ContextStep);

// The skill a run used: the same fields and coding as the skill note of a message.
using RunContextSkill = SkillRef;

// What one run used.
struct RunContextSnapshot
{
    QString runId;
    qint64 kovConfigVersion = 0;
    QString model;
    std::optional<RunContextSkill> skill;
    QList<QString> injectedMemoryIds;
    QList<QString> omittedMemoryIds;
    std::optional<QString> omittedReason; // the service's reason code
    bool memoryEnabled = true;
    QList<QString> tools;
    QList<FileRef> attachments;
    QList<ContextStep> steps;

    friend bool operator==(const RunContextSnapshot &, const RunContextSnapshot &) = default;
};
KOV_DECLARE_RECORD(RunContextSnapshot);

enum class ProposalKind { skill, memory, unknown };
template <>
struct EnumTraits<ProposalKind>
{
    static constexpr std::array cases{WireCase{ProposalKind::skill, "skill"}, WireCase{ProposalKind::memory, "memory"},
                                      WireCase{ProposalKind::unknown, "unknown"}};
    static constexpr ProposalKind fallback = ProposalKind::unknown;
};

enum class ProposalStatus { pending, saved, dismissed, unknown };
template <>
struct EnumTraits<ProposalStatus>
{
    static constexpr std::array cases{
        WireCase{ProposalStatus::pending, "pending"}, WireCase{ProposalStatus::saved, "saved"},
        WireCase{ProposalStatus::dismissed, "dismissed"}, WireCase{ProposalStatus::unknown, "unknown"}};
    static constexpr ProposalStatus fallback = ProposalStatus::unknown;
};

// Saved or dismissed: the user has answered it, and a later copy that is still pending must not undo that.
constexpr bool isDecided(ProposalStatus status)
{
    return status == ProposalStatus::saved || status == ProposalStatus::dismissed;
}

// A memory record a reply proposes: its scope and content.
struct MemoryProposal
{
    MemoryScope scope = MemoryScope::kov;
    QString content;
    friend bool operator==(const MemoryProposal &, const MemoryProposal &) = default;
};
KOV_DECLARE_RECORD(MemoryProposal);

// A payload the client could not read for the proposal's kind, or a kind it does not know.
struct UnknownProposal
{
    friend bool operator==(const UnknownProposal &, const UnknownProposal &) = default;
};

// What a proposal would save: a skill definition, a memory record, or nothing readable.
using ProposalPayload = std::variant<UnknownProposal, SkillDefinition, MemoryProposal>;

// A skill or memory record that a reply proposes for saving.
struct Proposal
{
    QString id;
    ProposalKind kind = ProposalKind::unknown;
    std::optional<QString> runId;
    std::optional<QString> messageId;
    ProposalPayload payload;
    ProposalStatus status = ProposalStatus::unknown;
    std::optional<QString> savedId; // the skill or memory record made from it, once saved

    bool isPending() const { return status == ProposalStatus::pending; }

    friend bool operator==(const Proposal &, const Proposal &) = default;
};

// Every field but the payload. Listed once here so the payload coder below reads and writes them the
// usual way.

// The payload's shape depends on the kind read before it, and no payload, however broken, may fail the
// proposal: it falls back to UnknownProposal and is then left out when writing.
template <>
struct Coder<Proposal>
{
    static Proposal decode(const QJsonValue &json);
    static QJsonValue encode(const Proposal &value);
};

} // namespace kov
