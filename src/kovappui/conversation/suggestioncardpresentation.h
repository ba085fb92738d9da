#pragma once

// What a connection suggestion card shows: its icon tile, texts, action by state and spoken summary.

#include "records/awareness.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kov {

class SuggestionCardPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString connect READ connect CONSTANT)
    Q_PROPERTY(QString connecting READ connecting CONSTANT)
    Q_PROPERTY(QString connected READ connected CONSTANT)

public:
    // The action shown at the card's trailing edge.
    // Capitalised: QML reads only enumerators that start with a capital letter.
    enum class Action { None, ConnectButton, Connecting, Connected };
    Q_ENUM(Action)

    explicit SuggestionCardPresentation(QObject *parent = nullptr);

    static QString connect() { return tr("Connect"); }
    static QString connecting() { return tr("Connecting\u2026"); }
    static QString connected() { return tr("Connected"); }

    static Action action(const ConnectionSuggestion &suggestion, const ConnectionSuggestionState &state);
    // "Suggestion: connect <name>", the reason when there is one, "Connected" when connected; joined by ". ".
    static QString accessibilityText(const ConnectionSuggestion &suggestion, const ConnectionSuggestionState &state);
    // The tile drawn while a remote icon loads, after it failed, or in fixed scenes: the name's first
    // character as it stands, upper-cased, or "?" for an empty name.
    static QString remoteFallbackLetter(const ConnectionSuggestion &suggestion);
    static int paletteIndex(const ConnectionSuggestion &suggestion);

    // Everything the card's QML reads: displayName, reason, failure, action (Action), remoteIcon (an https
    // address or empty), letter, paletteIndex, accessibilityText, connectLabel, connectHint.
    static QVariantMap card(const ConnectionSuggestion &suggestion, const ConnectionSuggestionState &state);
};

} // namespace kov
