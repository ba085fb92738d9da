#include "suggestioncardpresentation.h"

#include "conversation/suggestioncards.h"
#include "core/pixelavatar.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kov {

SuggestionCardPresentation::SuggestionCardPresentation(QObject *parent)
    : QObject(parent)
{}

SuggestionCardPresentation::Action SuggestionCardPresentation::action(const ConnectionSuggestion &suggestion,
                                                                      const ConnectionSuggestionState &state)
{
    switch (state.kind) {
    case ConnectionSuggestionState::Kind::connected: return Action::Connected;
    case ConnectionSuggestionState::Kind::connecting: return Action::Connecting;
    case ConnectionSuggestionState::Kind::ready:
    case ConnectionSuggestionState::Kind::failed: break;
    }
    return suggestion.canConnect() ? Action::ConnectButton : Action::None;
}

QString SuggestionCardPresentation::accessibilityText(const ConnectionSuggestion &suggestion,
                                                      const ConnectionSuggestionState &state)
{
    QStringList parts{tr("Suggestion: connect %1").arg(SuggestionCards::shownName(suggestion))};
    if (!suggestion.reason.isEmpty())
        parts.append(suggestion.reason);
    if (state.kind == ConnectionSuggestionState::Kind::connected)
        parts.append(connected());
    return parts.join(u". "_s);
}

QString SuggestionCardPresentation::remoteFallbackLetter(const ConnectionSuggestion &suggestion)
{
    const QString name = SuggestionCards::shownName(suggestion);
    if (name.isEmpty())
        return u"?"_s;
    // A whole character, so a name that starts outside the basic plane keeps its first symbol.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.first(length).toUpper();
}

int SuggestionCardPresentation::paletteIndex(const ConnectionSuggestion &suggestion)
{
    const DirectoryIconChoice icon = suggestion.iconChoice(SuggestionCards::shownName(suggestion));
    return icon.isRemote() ? PixelAvatar(suggestion.directoryId.value_or(wireText(suggestion.kind))).backgroundIndex()
                           : icon.paletteIndex;
}

SuggestionCard SuggestionCardPresentation::card(const ConnectionSuggestion &suggestion,
                                                const ConnectionSuggestionState &state)
{
    const QString name = SuggestionCards::shownName(suggestion);
    const DirectoryIconChoice icon = suggestion.iconChoice(name);
    SuggestionCard card;
    card.id = suggestion.id();
    card.displayName = name;
    card.reason = suggestion.reason;
    card.failure = state.kind == ConnectionSuggestionState::Kind::failed ? state.message : QString();
    card.action = static_cast<int>(action(suggestion, state));
    card.remoteIcon = icon.isRemote() ? icon.url.toString(QUrl::FullyEncoded) : QString();
    card.letter = icon.isRemote() ? remoteFallbackLetter(suggestion) : icon.letter;
    card.paletteIndex = paletteIndex(suggestion);
    card.accessibilityText = accessibilityText(suggestion, state);
    card.connectLabel = tr("Connect %1").arg(name);
    card.connectHint = tr("Opens the sign-in of %1. Nothing is connected until you finish it.").arg(name);
    return card;
}

} // namespace kov

#include "moc_suggestioncardpresentation.cpp"
