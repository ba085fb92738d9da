#pragma once

#include "core/listmodel.h"
#include "files/filepresentation.h"
#include "shell/keyedrow.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The passages a reply cites, in order: two citations of one passage are two rows.
class CitationListModel : public ListModel<KeyedRow<CitationItem>>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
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
