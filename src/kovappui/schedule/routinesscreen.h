#pragma once

// The words and rules of the routine panels: a Kov's routine list, the routine form with its review step,
// and the summary card the review step and a routine's detail show. The models do the work; these objects
// say what is shown and pass each action on.

#include "app/kovlistmodel.h"
#include "schedule/routinerowlistmodel.h"
#include "schedule/routinesmodel.h"
#include "shell/panelrouter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class ScheduleFeature;

// The routine list of one Kov, over the list the app keeps for the Kov (the panel carries it).
class RoutinesScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("schedule/schedulefeature.h")
    Q_PROPERTY(kov::ScheduleFeature *feature READ feature WRITE setFeature NOTIFY modelChanged FINAL)
    // The account's Kovs: the Kov's name and whether it is archived.
    Q_PROPERTY(kov::KovListModel *kovList READ kovList WRITE setKovList NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::RoutinesModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::RoutineRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString footerText READ footerText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString newRoutineText READ newRoutineText CONSTANT FINAL)

public:
    explicit RoutinesScreen(QObject *parent = nullptr);

    ScheduleFeature *feature() const;
    void setFeature(ScheduleFeature *feature);
    KovListModel *kovList() const { return m_kovList; }
    void setKovList(KovListModel *list);
    RoutinesModel *model() const { return m_model; }
    void setModel(RoutinesModel *model);
    RoutineRowListModel *rows() const { return m_rows; }

    // Below the limit of active routines, and the Kov is not archived.
    bool canCreate() const;
    bool showsEmpty() const;
    // Only while a load runs over an empty list: the rows already shown stay in view otherwise.
    bool showsSpinner() const;
    QString errorMessage() const;
    QString emptyText() const;
    QString footerText() const;

    static QString newRoutineText() { return tr("New routine"); }
    static QString emptyText(const QString &kovName);
    // The limit sentence at or over the limit of active routines, else the approval sentence.
    static QString footerText(int activeCount);

    // Fetches the list again (each time the panel comes on screen, and for Refresh).
    Q_INVOKABLE void load();
    Q_INVOKABLE void newRoutine();
    Q_INVOKABLE void openRoutine(const QString &routineId);

Q_SIGNALS:
    void modelChanged();
    void stateChanged();

private:
    void refresh();
    std::optional<Kov> kov() const;

    QPointer<ScheduleFeature> m_feature;
    QPointer<KovListModel> m_kovList;
    QPointer<PanelRouter> m_panels;
    QPointer<RoutinesModel> m_model;
    RoutineRowListModel *m_rows;
};

} // namespace kov
