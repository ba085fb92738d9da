#include "records/skill.h"

using namespace Qt::StringLiterals;

namespace kov {

QString label(const SkillInputKind &kind)
{
    switch (kind.value()) {
    case SkillInputKindCase::text: return u"Text"_s;
    case SkillInputKindCase::file: return u"File"_s;
    case SkillInputKindCase::repository: return u"Repository"_s;
    case SkillInputKindCase::other: break;
    }
    return kind.rawValue();
}

QString label(const SkillCapability &capability)
{
    switch (capability.value()) {
    case SkillCapabilityCase::files: return u"Files"_s;
    case SkillCapabilityCase::githubRead: return u"GitHub (read)"_s;
    case SkillCapabilityCase::githubWrite: return u"GitHub (write, with approval)"_s;
    case SkillCapabilityCase::other: break;
    }
    return capability.rawValue();
}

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

QString SkillRef::usedText() const
{
    return u"Used "_s + name + u" (revision "_s + QString::number(revision) + u')';
}

} // namespace kov
