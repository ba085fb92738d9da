#pragma once

// The texts of the cards a reply carries for the files it made and the passages it quotes.

#include "core/listmodel.h"
#include "files/filepresentation.h"
#include "shell/keyedrow.h"

#include <QList>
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

    Q_PROPERTY(QString open READ open CONSTANT)

public:
    explicit FileCardsPresentation(QObject *parent = nullptr);

    static QString open() { return tr("Open"); }
    // "Sources (3)"
    Q_INVOKABLE static QString sourcesTitle(int count);

    // fileId, name, symbol, detail ("<type> · <size>"), provenance, accessibilityText and openLabel.
    static QVariantMap artifact(const ArtifactCard &card);
};

// The passages a reply cites, in order: two citations of one passage are two rows.
class CitationListModel : public ListModel<KeyedRow<CitationItem>>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a transcript row.")

public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        QuoteRole,
    };
    Q_ENUM(Role)

    explicit CitationListModel(QObject *parent = nullptr);

    void setItems(const QList<CitationItem> &items);

protected:
    QVariant roleData(const KeyedRow<CitationItem> &row, int role) const override;
};

} // namespace kov
