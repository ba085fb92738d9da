#pragma once

// The welcome state of an empty conversation: the question, the starter suggestions and the closing line.

#include "conversation/welcomesuggestionlistmodel.h"
#include "records/skill.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class WelcomePresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString question READ question CONSTANT FINAL)
    Q_PROPERTY(QString suggestionHint READ suggestionHint CONSTANT FINAL)

public:
    explicit WelcomePresentation(QObject *parent = nullptr);

    static QString question() { return tr("What should we work on?"); }
    static QString suggestionHint() { return tr("Puts a starting message in the box. Nothing is sent."); }
    Q_INVOKABLE static QString closingLine(const QString &kovName);

    // The first three skills that are not archived, in order; the three generic starters when there is none.
    static QList<WelcomeSuggestion> suggestions(const QList<Skill> &skills);
    static QList<WelcomeSuggestion> genericSuggestions();

    // The starters of a skill composer's skills (the object is a SkillComposerModel; anything else, or
    // nothing, gives the generic starters).
    static QList<WelcomeSuggestion> suggestionsFor(QObject *skillComposer);
};

} // namespace kov
