#include "records/skill.h"

namespace kov {

const QList<SkillCapability> &knownSkillCapabilities()
{
    static const QList<SkillCapability> known{SkillCapabilityCase::files, SkillCapabilityCase::githubRead,
                                              SkillCapabilityCase::githubWrite};
    return known;
}

QString SkillRevision::id() const
{
    return skillId + u'#' + QString::number(revision);
}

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
KOV_DEFINE_RECORD(SkillInput);

template <>
struct Fields<SkillDefinition>
{
    static constexpr auto list = std::tuple{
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
KOV_DEFINE_RECORD(SkillDefinition);

template <>
struct Fields<Skill>
{
    static constexpr auto list = std::tuple{
        required("id", &Skill::id),
        defaulted("workspaceId", &Skill::workspaceId),
        required("currentRevision", &Skill::currentRevision),
        required("definition", &Skill::definition),
        optional("archivedAt", &Skill::archivedAt),
        required("createdAt", &Skill::createdAt),
        defaulted("updatedAt", &Skill::updatedAt, [](const Skill &skill) { return skill.createdAt; }),
    };
};
KOV_DEFINE_RECORD(Skill);

template <>
struct Fields<SkillRevision>
{
    static constexpr auto list = std::tuple{
        required("skillId", &SkillRevision::skillId),         required("revision", &SkillRevision::revision),
        required("definition", &SkillRevision::definition),   required("createdAt", &SkillRevision::createdAt),
        optional("sourceRunId", &SkillRevision::sourceRunId),
    };
};
KOV_DEFINE_RECORD(SkillRevision);

template <>
struct Fields<KovSkillAssignment>
{
    static constexpr auto list = std::tuple{
        required("kovId", &KovSkillAssignment::kovId),
        required("skillId", &KovSkillAssignment::skillId),
        required("assignedAt", &KovSkillAssignment::assignedAt),
    };
};
KOV_DEFINE_RECORD(KovSkillAssignment);

template <>
struct Fields<SkillRef>
{
    static constexpr auto list = std::tuple{
        required("skillId", &SkillRef::skillId),
        required("revision", &SkillRef::revision),
        required("name", &SkillRef::name),
    };
};
KOV_DEFINE_RECORD(SkillRef);

template <>
struct Fields<SkillInvocation>
{
    static constexpr auto list = std::tuple{
        required("skillId", &SkillInvocation::skillId),
        optional("revision", &SkillInvocation::revision),
        required("inputs", &SkillInvocation::inputs),
    };
};
KOV_DEFINE_RECORD(SkillInvocation);

template <>
struct Fields<SkillsResponse>
{
    static constexpr auto list = std::tuple{required("skills", &SkillsResponse::skills)};
};
KOV_DEFINE_RECORD(SkillsResponse);

template <>
struct Fields<SkillAssignmentsResponse>
{
    static constexpr auto list = std::tuple{required("assignments", &SkillAssignmentsResponse::assignments)};
};
KOV_DEFINE_RECORD(SkillAssignmentsResponse);

} // namespace kov
