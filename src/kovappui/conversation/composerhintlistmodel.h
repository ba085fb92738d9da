#pragma once

#include "core/listmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One line under the card.
struct ComposerHint
{
    enum class Kind { counter, queue, offline, skill, attachments };
    enum class Tone { muted, alert, emberText };

    Kind kind = Kind::counter;
    QString text;
    Tone tone = Tone::muted;
    friend bool operator==(const ComposerHint &, const ComposerHint &) = default;
};

// The hint lines under the composer card, in the order they stack, each with its tone.
class ComposerHintListModel : public ListModel<ComposerHint>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The hint lines of a composer.")

public:
    enum Role {
        HintTextRole = Qt::UserRole + 1,
        ToneRole, // "muted", "alert" or "emberText"
    };
    Q_ENUM(Role)

    explicit ComposerHintListModel(QObject *parent = nullptr);
    void setRows(QList<ComposerHint> rows) { store().replaceAll(std::move(rows)); }

protected:
    QVariant roleData(const ComposerHint &row, int role) const override;
};

} // namespace kov
