#pragma once

// The words and rules of the Kov editor's model section and of the step list of a reply. The choice model
// holds the state and the catalogue its models; these only say what is shown.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ModelSectionPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString automaticTitle READ automaticTitle CONSTANT FINAL)
    Q_PROPERTY(QString automaticExplanation READ automaticExplanation CONSTANT FINAL)
    Q_PROPERTY(QString pinnedTitle READ pinnedTitle CONSTANT FINAL)
    Q_PROPERTY(QString pinnedExplanation READ pinnedExplanation CONSTANT FINAL)
    Q_PROPERTY(QString unchangedNote READ unchangedNote CONSTANT FINAL)
    Q_PROPERTY(QString missingPinnedWarning READ missingPinnedWarning CONSTANT FINAL)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT FINAL)

public:
    explicit ModelSectionPresentation(QObject *parent = nullptr);

    static QString automaticTitle();
    static QString automaticExplanation();
    static QString pinnedTitle();
    static QString pinnedExplanation();
    static QString unchangedNote();
    static QString missingPinnedWarning();

    static QString retryTitle();

    // The line shown while the catalogue is not loaded: its error, else "Loading models".
    Q_INVOKABLE static QString loadingLine(const QString &catalogError);
    // The spinner turns only while the catalogue is on its way; a failed load shows its error and a way to
    // load again instead.
    Q_INVOKABLE static bool showsLoadingSpinner(const QString &catalogError) { return catalogError.isEmpty(); }
    Q_INVOKABLE static bool showsRetry(const QString &catalogError) { return !catalogError.isEmpty(); }
    // "Error: <message>"
    Q_INVOKABLE static QString errorAccessible(const QString &message);
    // A model row is marked while a model is being chosen and it is the one picked.
    Q_INVOKABLE static bool isModelSelected(bool isAutomatic, const QString &pinnedModelId, const QString &modelId);
    // Name, speed, cost, features (", ") and description, always five parts joined by ". ".
    Q_INVOKABLE static QString modelAccessibilityLabel(const QString &displayName, const QString &speed,
                                                       const QString &costAccessibility, const QStringList &features,
                                                       const QString &description);
};

} // namespace kov
