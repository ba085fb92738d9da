#include "skills/skilltexts.h"

namespace kov {

QString SkillTexts::label(const SkillInputKind &kind)
{
    switch (kind.value()) {
    case SkillInputKindCase::text: return tr("Text");
    case SkillInputKindCase::file: return tr("File");
    case SkillInputKindCase::repository: return tr("Repository");
    case SkillInputKindCase::other: break;
    }
    return kind.rawValue();
}

QString SkillTexts::label(const SkillCapability &capability)
{
    switch (capability.value()) {
    case SkillCapabilityCase::files: return tr("Files");
    case SkillCapabilityCase::githubRead: return tr("GitHub (read)");
    case SkillCapabilityCase::githubWrite: return tr("GitHub (write, with approval)");
    case SkillCapabilityCase::other: break;
    }
    return capability.rawValue();
}

QString SkillTexts::usedText(const SkillRef &skill)
{
    return tr("Used %1 (revision %2)").arg(skill.name, QString::number(skill.revision));
}

QString MemoryTexts::label(MemoryScope scope)
{
    switch (scope) {
    case MemoryScope::kov: return tr("This Kov only");
    case MemoryScope::workspace: return tr("All Kovs");
    case MemoryScope::unknown: break;
    }
    return tr("Unknown scope");
}

} // namespace kov
