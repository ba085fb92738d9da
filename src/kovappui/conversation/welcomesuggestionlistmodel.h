#pragma once

#include "core/listmodel.h"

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

// The starters in order, keyed by their ids.
class WelcomeSuggestionListModel : public ListModel<WelcomeSuggestion>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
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
