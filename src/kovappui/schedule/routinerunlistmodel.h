#pragma once

#include "core/listmodel.h"
#include "schedule/scheduletexts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The colour a run's status is written in. Upper case: QML reads no lower-case enumerator.
namespace RunTone {
Q_NAMESPACE
QML_ELEMENT
enum Tone { Muted, Pass, Alert, Accent };
Q_ENUM_NS(Tone)
} // namespace RunTone

// One run of the history, as its row shows it.
class RoutineRunListModel : public ListModel<OccurrenceRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The runs of a routine's panel.")

public:
    enum Role {
        RunIdRole = Qt::UserRole + 1, // the occurrence's id
        WhenRole,                     // the scheduled time in the routine's zone
        StatusTextRole,               // "Test: " first for a test run
        DetailRole,                   // the failure, approval or skip sentence; empty without one
        HasRunRole,                   // the run has a conversation run to open
        FractionRole,                 // how far the bar is filled
        BarStyleRole,                 // BarStyle
        ToneRole,                     // RunTone of the status text
        AccessibleRole,               // the row's texts read as one
    };
    Q_ENUM(Role)

    explicit RoutineRunListModel(QObject *parent = nullptr);
    void setRows(const QList<OccurrenceRow> &rows);

    // How a status shows: the bar's fill and look, and the colour of its words.
    static double fraction(OccurrenceStatus status);
    static int barStyle(OccurrenceStatus status);
    static RunTone::Tone tone(OccurrenceStatus status);

protected:
    QVariant roleData(const OccurrenceRow &row, int role) const override;
};

} // namespace kov
