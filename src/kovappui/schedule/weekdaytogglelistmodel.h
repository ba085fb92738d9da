#pragma once

// The weekday buttons of the routine form, Monday to Sunday, keyed by day: a toggled day is that row's
// dataChanged, so the button keeps its delegate and focus.

#include "core/listmodel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct WeekdayToggle
{
    int day = 1; // 1 is Monday
    QString name;
    bool checked = false;
    friend bool operator==(const WeekdayToggle &, const WeekdayToggle &) = default;
};

class WeekdayToggleListModel : public ListModel<WeekdayToggle>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a screen.")

public:
    enum Role {
        DayRole = Qt::UserRole + 1,
        NameRole,
        IsCheckedRole,
    };
    Q_ENUM(Role)

    explicit WeekdayToggleListModel(QObject *parent = nullptr);

    // The seven days, those in `checked` on.
    void setChecked(const QList<int> &checked);

protected:
    QVariant roleData(const WeekdayToggle &row, int role) const override;
};

} // namespace kov
