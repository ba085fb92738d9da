#pragma once

// A short list of labelled values that a panel shows as rows (a file's details, what a run used). Rows are
// keyed by label, so a changed value is one row's dataChanged and the view keeps the rest.

#include "core/listmodel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct LabelValueRow
{
    QString label;
    QString value;
    friend bool operator==(const LabelValueRow &, const LabelValueRow &) = default;
};

class LabelValueListModel : public ListModel<LabelValueRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a screen.")

public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        ValueRole,
    };
    Q_ENUM(Role)

    explicit LabelValueListModel(QObject *parent = nullptr);

    void setRows(const QList<LabelValueRow> &rows) { store().replaceAll(rows); }

protected:
    QVariant roleData(const LabelValueRow &row, int role) const override;
};

} // namespace kov
