#pragma once

// A routine's summary as the summary card reads it: the texts come ready-made; `shown` is false without a
// summary, and then there is no card.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct RoutineSummaryValues
{
    Q_GADGET
    QML_VALUE_TYPE(routineSummary)
    Q_PROPERTY(bool shown MEMBER shown CONSTANT FINAL)
    Q_PROPERTY(QString routineName MEMBER routineName CONSTANT FINAL)
    Q_PROPERTY(QString kovName MEMBER kovName CONSTANT FINAL)
    Q_PROPERTY(QString workLabel MEMBER workLabel CONSTANT FINAL)
    Q_PROPERTY(QString workText MEMBER workText CONSTANT FINAL)
    Q_PROPERTY(QString timezone MEMBER timezone CONSTANT FINAL)
    Q_PROPERTY(QString frequencyText MEMBER frequencyText CONSTANT FINAL)
    Q_PROPERTY(QStringList nextRuns MEMBER nextRuns CONSTANT FINAL)
    Q_PROPERTY(QStringList dstNotes MEMBER dstNotes CONSTANT FINAL)
    Q_PROPERTY(QString budgetText MEMBER budgetText CONSTANT FINAL)
    Q_PROPERTY(QString notifyText MEMBER notifyText CONSTANT FINAL)

public:
    bool shown = false;
    QString routineName;
    QString kovName;
    QString workLabel;
    QString workText;
    QString timezone;
    QString frequencyText;
    QStringList nextRuns;
    QStringList dstNotes;
    QString budgetText;
    QString notifyText;

    friend bool operator==(const RoutineSummaryValues &, const RoutineSummaryValues &) = default;
};

} // namespace kov
