#include "welcomepresentation.h"

#include "skills/skillcomposermodel.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {
constexpr qsizetype maxSkillStarters = 3;
}

WelcomePresentation::WelcomePresentation(QObject *parent)
    : QObject(parent)
{}

QString WelcomePresentation::closingLine(const QString &kovName)
{
    return kovName + tr(" is an AI assistant and can make mistakes.");
}

QList<WelcomeSuggestion> WelcomePresentation::suggestions(const QList<Skill> &skills)
{
    QList<WelcomeSuggestion> result;
    for (const Skill &skill : skills) {
        if (skill.isArchived())
            continue;
        if (result.size() == maxSkillStarters)
            break;
        const QString &name = skill.definition.name;
        const QString description = skill.definition.description.trimmed();
        const QString prompt = description.isEmpty() ? tr("Use the skill %1.").arg(name)
                                                     : tr("Use the skill %1: %2").arg(name, description);
        result.append({u"skill-"_s + skill.id, u"wand.and.stars"_s, name, prompt});
    }
    return result.isEmpty() ? genericSuggestions() : result;
}

QList<WelcomeSuggestion> WelcomePresentation::genericSuggestions()
{
    return {
        {u"generic-summarise"_s, u"doc.text"_s, tr("Summarise a document"),
         tr("Summarise the attached document in five short points.")},
        {u"generic-draft"_s, u"square.and.pencil"_s, tr("Draft a short message"),
         tr("Draft a short, friendly message to the team about ")},
        {u"generic-plan"_s, u"checklist"_s, tr("Plan the next steps"), tr("Help me plan the next steps for ")},
    };
}

QList<WelcomeSuggestion> WelcomePresentation::suggestionsFor(QObject *skillComposer)
{
    const auto *composer = qobject_cast<SkillComposerModel *>(skillComposer);
    return suggestions(composer ? composer->skills() : QList<Skill>{});
}

} // namespace kov

#include "moc_welcomepresentation.cpp"
