#pragma once

// Skills: saved, revisioned instructions with named inputs that a user runs in a conversation, assigns to
// a Kov or attaches to a routine.

#include "core/coding.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace kov {

// The kind of value a skill input takes; a kind the client does not know is kept as it came.
enum class SkillInputKindCase { text, file, repository, other };
template <>
struct EnumTraits<SkillInputKindCase>
{
    static constexpr std::array cases{WireCase{SkillInputKindCase::text, "text"},
                                      WireCase{SkillInputKindCase::file, "file"},
                                      WireCase{SkillInputKindCase::repository, "repository"}};
};
using SkillInputKind = Open<SkillInputKindCase>;

// A capability a skill needs to run; unknown capabilities are kept as they came.
enum class SkillCapabilityCase { files, githubRead, githubWrite, other };
template <>
struct EnumTraits<SkillCapabilityCase>
{
    static constexpr std::array cases{WireCase{SkillCapabilityCase::files, "files"},
                                      WireCase{SkillCapabilityCase::githubRead, "github.read"},
                                      WireCase{SkillCapabilityCase::githubWrite, "github.write"}};
};
using SkillCapability = Open<SkillCapabilityCase>;

// The capabilities the skill editor offers, in the order it shows them.
const QList<SkillCapability> &knownSkillCapabilities();

struct SkillInput
{
    QString name; // the key under which an invocation carries the input's value
    QString label;
    bool required = true;
    SkillInputKind kind = SkillInputKindCase::text;

    friend bool operator==(const SkillInput &, const SkillInput &) = default;
};
KOV_DECLARE_RECORD(SkillInput);

// What a user writes; the same shape in a skill, a revision and a skill proposal.
struct SkillDefinition
{
    QString name;
    QString description;
    QString whenToUse;
    QList<SkillInput> inputs;
    QString instructions;
    QList<QString> validationSteps;
    QString expectedOutput;
    QList<SkillCapability> requiredCapabilities;

    friend bool operator==(const SkillDefinition &, const SkillDefinition &) = default;
};
KOV_DECLARE_RECORD(SkillDefinition);

struct Skill
{
    QString id;
    QString workspaceId;
    qint64 currentRevision = 0;
    SkillDefinition definition;
    std::optional<QDateTime> archivedAt;
    QDateTime createdAt;
    QDateTime updatedAt;

    bool isArchived() const { return archivedAt.has_value(); }

    friend bool operator==(const Skill &, const Skill &) = default;
};
KOV_DECLARE_RECORD(Skill);

// One fixed past revision of a skill.
struct SkillRevision
{
    QString skillId;
    qint64 revision = 0;
    SkillDefinition definition;
    QDateTime createdAt;
    std::optional<QString> sourceRunId;

    // "abc#3": a revision's identity in lists.
    QString id() const;

    friend bool operator==(const SkillRevision &, const SkillRevision &) = default;
};
KOV_DECLARE_RECORD(SkillRevision);

struct KovSkillAssignment
{
    QString kovId;
    QString skillId;
    QDateTime assignedAt;

    friend bool operator==(const KovSkillAssignment &, const KovSkillAssignment &) = default;
};
KOV_DECLARE_RECORD(KovSkillAssignment);

// The skill and revision a reply used.
struct SkillRef
{
    QString skillId;
    qint64 revision = 0;
    QString name; // the skill's name at that revision

    friend bool operator==(const SkillRef &, const SkillRef &) = default;
};
KOV_DECLARE_RECORD(SkillRef);

// A skill chosen for one outgoing message, with the texts entered for its inputs (keyed by input name).
struct SkillInvocation
{
    QString skillId;
    std::optional<qint64> revision;
    QMap<QString, QString> inputs;

    friend bool operator==(const SkillInvocation &, const SkillInvocation &) = default;
};
KOV_DECLARE_RECORD(SkillInvocation);

struct SkillsResponse
{
    QList<Skill> skills;
    friend bool operator==(const SkillsResponse &, const SkillsResponse &) = default;
};
KOV_DECLARE_RECORD(SkillsResponse);

struct SkillAssignmentsResponse
{
    QList<KovSkillAssignment> assignments;
    friend bool operator==(const SkillAssignmentsResponse &, const SkillAssignmentsResponse &) = default;
};
KOV_DECLARE_RECORD(SkillAssignmentsResponse);

} // namespace kov
