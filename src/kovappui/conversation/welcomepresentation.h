#pragma once

// The welcome state of an empty conversation: the question, the starter suggestions and the closing line.

#include "core/listmodel.h"
#include "records/skill.h"

#include <QList>
#include <QObject>
#include <QString>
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

    // The starters of a skill composer's skills (the object is a SkillComposerModel; anything else, or
    // nothing, gives the generic starters).
    static QList<WelcomeSuggestion> suggestionsFor(QObject *skillComposer);
};

// The starters in order, keyed by their ids.
class WelcomeSuggestionListModel : public ListModel<WelcomeSuggestion>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a screen.")

public:
    enum Role {
        SuggestionIdRole = Qt::UserRole + 1,
        SymbolRole,
        TitleRole,
        PromptRole, // what picking the starter puts into the composer
    };
    Q_ENUM(Role)

    explicit WelcomeSuggestionListModel(QObject *parent = nullptr);

    void setSuggestions(const QList<WelcomeSuggestion> &suggestions) { store().replaceAll(suggestions); }

protected:
    QVariant roleData(const WelcomeSuggestion &row, int role) const override;
};

} // namespace kov
