#pragma once

#include "schedule/routinesummaryvalues.h"
#include "schedule/scheduletexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// The words of the summary card, and a summary as the card reads it.
class RoutinePresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString kovLabel READ kovLabel CONSTANT FINAL)
    Q_PROPERTY(QString timezoneLabel READ timezoneLabel CONSTANT FINAL)
    Q_PROPERTY(QString frequencyLabel READ frequencyLabel CONSTANT FINAL)
    Q_PROPERTY(QString nextRunsLabel READ nextRunsLabel CONSTANT FINAL)
    Q_PROPERTY(QString noUpcomingRun READ noUpcomingRun CONSTANT FINAL)
    Q_PROPERTY(QString dstLabel READ dstLabel CONSTANT FINAL)
    Q_PROPERTY(QString budgetLabel READ budgetLabel CONSTANT FINAL)
    Q_PROPERTY(QString notificationsLabel READ notificationsLabel CONSTANT FINAL)

public:
    explicit RoutinePresentation(QObject *parent = nullptr);

    static QString kovLabel() { return tr("Kov"); }
    static QString timezoneLabel() { return tr("Time zone"); }
    static QString frequencyLabel() { return tr("Frequency"); }
    static QString nextRunsLabel() { return tr("Next runs"); }
    static QString noUpcomingRun() { return tr("No upcoming run."); }
    static QString dstLabel() { return tr("Daylight saving time"); }
    static QString budgetLabel() { return tr("Budget"); }
    static QString notificationsLabel() { return tr("Notifications"); }

    // What RoutineSummaryCard.qml reads; not shown without a summary (no card).
    static RoutineSummaryValues summaryValues(const std::optional<RoutineSummary> &summary);
};

} // namespace kov
