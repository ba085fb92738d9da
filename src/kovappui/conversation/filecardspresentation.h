#pragma once

// The texts of the cards a reply carries for the files it made and the passages it quotes.

#include "files/filepresentation.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kov {

class FileCardsPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString open READ open CONSTANT FINAL)

public:
    explicit FileCardsPresentation(QObject *parent = nullptr);

    static QString open() { return tr("Open"); }
    // "Sources (3)"
    Q_INVOKABLE static QString sourcesTitle(int count);

    // fileId, name, symbol, detail ("<type> · <size>"), provenance, accessibilityText and openLabel.
    static QVariantMap artifact(const ArtifactCard &card);
};

} // namespace kov
