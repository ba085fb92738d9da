#pragma once

// What a connection suggestion card shows: its icon tile, texts, action by state and spoken summary.

#include "records/awareness.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// Everything a connection suggestion card reads.
struct SuggestionCard
{
    Q_GADGET
    QML_VALUE_TYPE(suggestionCard)
    Q_PROPERTY(QString id MEMBER id CONSTANT FINAL)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT FINAL)
    Q_PROPERTY(QString reason MEMBER reason CONSTANT FINAL)
    Q_PROPERTY(QString failure MEMBER failure CONSTANT FINAL)
    Q_PROPERTY(int action MEMBER action CONSTANT FINAL)
    Q_PROPERTY(QString remoteIcon MEMBER remoteIcon CONSTANT FINAL)
    Q_PROPERTY(QString letter MEMBER letter CONSTANT FINAL)
    Q_PROPERTY(int paletteIndex MEMBER paletteIndex CONSTANT FINAL)
    Q_PROPERTY(QString accessibilityText MEMBER accessibilityText CONSTANT FINAL)
    Q_PROPERTY(QString connectLabel MEMBER connectLabel CONSTANT FINAL)
    Q_PROPERTY(QString connectHint MEMBER connectHint CONSTANT FINAL)

public:
    QString id;
    QString displayName;
    QString reason;
    QString failure;    // the sentence of a failed attempt
    int action = 0;     // a SuggestionCardPresentation::Action
    QString remoteIcon; // an https address, or empty
    QString letter;
    int paletteIndex = 0;
    QString accessibilityText;
    QString connectLabel;
    QString connectHint;

    friend bool operator==(const SuggestionCard &, const SuggestionCard &) = default;
};

class SuggestionCardPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString connect READ connect CONSTANT FINAL)
    Q_PROPERTY(QString connecting READ connecting CONSTANT FINAL)
    Q_PROPERTY(QString connected READ connected CONSTANT FINAL)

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

    static SuggestionCard card(const ConnectionSuggestion &suggestion, const ConnectionSuggestionState &state);
};

} // namespace kov
