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

// "Text", "File", "Repository"; an unknown kind shows its own text.
QString label(const SkillInputKind &kind);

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

QString label(const SkillCapability &capability);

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
template <>
struct Fields<SkillInput>
{
    static inline const auto list = std::tuple{
        required("name", &SkillInput::name),
        defaulted("label", &SkillInput::label, [](const SkillInput &input) { return input.name; }),
        defaulted("required", &SkillInput::required, true),
        defaulted("kind", &SkillInput::kind, SkillInputKind(SkillInputKindCase::text)),
    };
};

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
template <>
struct Fields<SkillDefinition>
{
    static inline const auto list = std::tuple{
        defaulted("name", &SkillDefinition::name),
        defaulted("description", &SkillDefinition::description),
        defaulted("whenToUse", &SkillDefinition::whenToUse),
        defaulted("inputs", &SkillDefinition::inputs),
        defaulted("instructions", &SkillDefinition::instructions),
        defaulted("validationSteps", &SkillDefinition::validationSteps),
        defaulted("expectedOutput", &SkillDefinition::expectedOutput),
        defaulted("requiredCapabilities", &SkillDefinition::requiredCapabilities),
    };
};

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
template <>
struct Fields<Skill>
{
    static inline const auto list = std::tuple{
        required("id", &Skill::id),
        defaulted("workspaceId", &Skill::workspaceId),
        required("currentRevision", &Skill::currentRevision),
        required("definition", &Skill::definition),
        optional("archivedAt", &Skill::archivedAt),
        required("createdAt", &Skill::createdAt),
        defaulted("updatedAt", &Skill::updatedAt, [](const Skill &skill) { return skill.createdAt; }),
    };
};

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
template <>
struct Fields<SkillRevision>
{
    static inline const auto list = std::tuple{
        required("skillId", &SkillRevision::skillId),         required("revision", &SkillRevision::revision),
        required("definition", &SkillRevision::definition),   required("createdAt", &SkillRevision::createdAt),
        optional("sourceRunId", &SkillRevision::sourceRunId),
    };
};

struct KovSkillAssignment
{
    QString kovId;
    QString skillId;
    QDateTime assignedAt;

    friend bool operator==(const KovSkillAssignment &, const KovSkillAssignment &) = default;
};
template <>
struct Fields<KovSkillAssignment>
{
    static inline const auto list = std::tuple{
        required("kovId", &KovSkillAssignment::kovId),
        required("skillId", &KovSkillAssignment::skillId),
        required("assignedAt", &KovSkillAssignment::assignedAt),
    };
};

// The skill and revision a reply used.
struct SkillRef
{
    QString skillId;
    qint64 revision = 0;
    QString name; // the skill's name at that revision

    // "Used Weekly report (revision 2)"
    QString usedText() const;

    friend bool operator==(const SkillRef &, const SkillRef &) = default;
};
template <>
struct Fields<SkillRef>
{
    static inline const auto list = std::tuple{
        required("skillId", &SkillRef::skillId),
        required("revision", &SkillRef::revision),
        required("name", &SkillRef::name),
    };
};

// A skill chosen for one outgoing message, with the texts entered for its inputs (keyed by input name).
struct SkillInvocation
{
    QString skillId;
    std::optional<qint64> revision;
    QMap<QString, QString> inputs;

    friend bool operator==(const SkillInvocation &, const SkillInvocation &) = default;
};
template <>
struct Fields<SkillInvocation>
{
    static inline const auto list = std::tuple{
        required("skillId", &SkillInvocation::skillId),
        optional("revision", &SkillInvocation::revision),
        required("inputs", &SkillInvocation::inputs),
    };
};

struct SkillsResponse
{
    QList<Skill> skills;
    friend bool operator==(const SkillsResponse &, const SkillsResponse &) = default;
};
template <>
struct Fields<SkillsResponse>
{
    static inline const auto list = std::tuple{required("skills", &SkillsResponse::skills)};
};

struct SkillAssignmentsResponse
{
    QList<KovSkillAssignment> assignments;
    friend bool operator==(const SkillAssignmentsResponse &, const SkillAssignmentsResponse &) = default;
};
template <>
struct Fields<SkillAssignmentsResponse>
{
    static inline const auto list = std::tuple{required("assignments", &SkillAssignmentsResponse::assignments)};
};

} // namespace kov
