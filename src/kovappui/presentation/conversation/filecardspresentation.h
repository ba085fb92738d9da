#pragma once

// The texts of the cards a reply carries for the files it made and the passages it quotes.

#include "files/filepresentation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kov {

class FileCardsPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString open READ open CONSTANT)

public:
    explicit FileCardsPresentation(QObject *parent = nullptr);

    static QString open() { return tr("Open"); }
    // "Sources (3)"
    Q_INVOKABLE static QString sourcesTitle(int count);

    // fileId, name, symbol, detail ("<type> · <size>"), provenance, accessibilityText and openLabel.
    static QVariantMap artifact(const ArtifactCard &card);
    static QVariantList artifacts(const QList<ArtifactCard> &cards);
    // label and quote.
    static QVariantMap citation(const CitationItem &item);
    static QVariantList citations(const QList<CitationItem> &items);
};

} // namespace kov
