#include "welcomesuggestionlistmodel.h"

using namespace Qt::StringLiterals;

namespace kov {

WelcomeSuggestionListModel::WelcomeSuggestionListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const WelcomeSuggestion &row) { return row.id; }, parent)
{}

QVariant WelcomeSuggestionListModel::roleData(const WelcomeSuggestion &row, int role) const
{
    switch (role) {
    case SuggestionIdRole: return row.id;
    case SymbolRole: return row.symbol;
    case TitleRole: return row.title;
    case PromptRole: return row.prompt;
    default: return {};
    }
}

} // namespace kov

#include "moc_welcomesuggestionlistmodel.cpp"
