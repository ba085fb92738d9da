#pragma once

#include "core/listmodel.h"
#include "records/routine.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One routine of the list, its texts worked out once for the locale it is shown in.
struct RoutineRowItem
{
    QString routineId;
    QString name;
    QString statusTitle; // "Active" or "Paused"
    bool isPaused = false;
    QString scheduleLine; // the frequency, " · ", the zone
    QString detail;       // the status sentence; empty when there is none

    static RoutineRowItem make(const Routine &routine, const QLocale &locale = QLocale());
    friend bool operator==(const RoutineRowItem &, const RoutineRowItem &) = default;
};

// The routines of the Routines panel, each with its status and schedule already in words.
class RoutineRowListModel : public ListModel<RoutineRowItem>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The rows of a routine list.")

public:
    enum Role {
        RoutineIdRole = Qt::UserRole + 1,
        NameRole,         // the definition's name
        StatusTitleRole,  // "Active" or "Paused"
        IsPausedRole,     // paused: the title in the accent text colour, else in the pass colour
        ScheduleLineRole, // "Every day at 09:00 · Europe/Berlin"
        DetailRole,       // the status sentence, or empty
        AccessibleRole,   // the row's texts read as one
    };
    Q_ENUM(Role)

    explicit RoutineRowListModel(QObject *parent = nullptr);
    void setRoutines(const QList<Routine> &sorted);

protected:
    QVariant roleData(const RoutineRowItem &row, int role) const override;
};

} // namespace kov
