#pragma once

// The current access settings of a Kov as the editor's rows that lead to the access panels show them: each
// empty while it is not known.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct KovAccessValues
{
    Q_GADGET
    QML_VALUE_TYPE(kovAccessValues)
    Q_PROPERTY(QString connections MEMBER connections CONSTANT FINAL)
    Q_PROPERTY(QString delegation MEMBER delegation CONSTANT FINAL)

public:
    QString connections; // the Kov's Connected apps panel
    QString delegation;  // the Kov's delegation panel

    // The value of the row that opens the panel of `kind` (an InspectorPanel::Kind); empty for any other.
    Q_INVOKABLE QString valueOf(int kind) const;

    friend bool operator==(const KovAccessValues &, const KovAccessValues &) = default;
};

} // namespace kov
