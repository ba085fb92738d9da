#pragma once

// The welcome state of an empty conversation: the question, the starter suggestions and the closing line.

#include "records/skill.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One starter: picking it puts `prompt` into the composer.
struct WelcomeSuggestion
{
    QString id;
    QString symbol;
    QString title;
    QString prompt;

    friend bool operator==(const WelcomeSuggestion &, const WelcomeSuggestion &) = default;
};

class WelcomePresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString question READ question CONSTANT)
    Q_PROPERTY(QString suggestionHint READ suggestionHint CONSTANT)

public:
    explicit WelcomePresentation(QObject *parent = nullptr);

    static QString question() { return tr("What should we work on?"); }
    static QString suggestionHint() { return tr("Puts a starting message in the box. Nothing is sent."); }
    Q_INVOKABLE static QString closingLine(const QString &kovName);

    // The first three skills that are not archived, in order; the three generic starters when there is none.
    static QList<WelcomeSuggestion> suggestions(const QList<Skill> &skills);
    static QList<WelcomeSuggestion> genericSuggestions();

    // For QML: each suggestion as a map of id, symbol, title and prompt.
    static QVariantList toVariant(const QList<WelcomeSuggestion> &suggestions);
    // The starters of a skill composer's skills (the object is a SkillComposerModel; anything else, or
    // nothing, gives the generic starters).
    Q_INVOKABLE static QVariantList suggestionsFor(QObject *skillComposer);
};

} // namespace kov
