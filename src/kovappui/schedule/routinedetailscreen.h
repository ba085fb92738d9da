#pragma once

// The words and rules of one routine's panel: its status, the skill upgrade offer, the summary, the
// controls and the history of its runs, every time in the routine's own zone as its summary gives them,
// over the routine's detail model (kept by the account, so that live updates reach it). Opening the
// routine's conversation makes a new request each time; the sheet that shows it follows
// `conversationRequest`.

#include "records/routine.h"
#include "schedule/routinedetailmodel.h"
#include "schedule/routinerunlistmodel.h"
#include "schedule/routinesummaryvalues.h"
#include "shell/panelrouter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class KovsFeature;
class RoutineConversationRequest;
class ScheduleFeature;

namespace qml {
// The routine's detail model, made known to QML under its own name.
struct RoutineDetailModelForeign
{
    Q_GADGET
    QML_FOREIGN(kov::RoutineDetailModel)
    QML_NAMED_ELEMENT(RoutineDetailModel)
    QML_UNCREATABLE("Kept by the account for a routine's panel.")
};
} // namespace qml

class RoutineDetailScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/kovsfeature.h")
    Q_MOC_INCLUDE("schedule/routineconversationrequest.h")
    Q_MOC_INCLUDE("schedule/schedulefeature.h")
    Q_PROPERTY(kov::ScheduleFeature *feature READ feature WRITE setFeature NOTIFY appChanged FINAL)
    // The account's Kovs, for the Kov's name.
    Q_PROPERTY(kov::KovsFeature *kovs READ kovs WRITE setKovs NOTIFY appChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY appChanged FINAL)
    Q_PROPERTY(kov::RoutineDetailModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The id of this panel: a deleted routine closes it, wherever it is on the stack. A panel opened without
    // its model (by the routine's ids alone) takes the account's model for that routine.
    Q_PROPERTY(QString panelId READ panelId WRITE setPanelId NOTIFY appChanged FINAL)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY stateChanged FINAL)
    // "2 failed in a row"; empty without a failure.
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsUpgrade READ showsUpgrade NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString upgradeText READ upgradeText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString upgradeButtonText READ upgradeButtonText NOTIFY stateChanged FINAL)
    // The summary card's texts.
    Q_PROPERTY(kov::RoutineSummaryValues summary READ summary NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsPause READ showsPause NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsNoRuns READ showsNoRuns NOTIFY stateChanged FINAL)
    Q_PROPERTY(kov::RoutineRunListModel *runs READ runs CONSTANT FINAL)
    // The conversation sheet's request while it shows; null otherwise.
    Q_PROPERTY(kov::RoutineConversationRequest *conversationRequest READ conversationRequest NOTIFY
                   conversationRequestChanged FINAL)
    // Asking the user before a delete.
    Q_PROPERTY(bool confirmsDelete READ confirmsDelete NOTIFY confirmsDeleteChanged FINAL)

public:
    explicit RoutineDetailScreen(QObject *parent = nullptr);
    ~RoutineDetailScreen() override;

    // The routine's panel, pointing at the account's detail model for it; nothing while signed out.
    static std::optional<InspectorPanel> panelFor(ScheduleFeature *feature, const Routine &routine);
    // Opens that panel on top of `panels`.
    static void open(ScheduleFeature *feature, PanelRouter *panels, const Routine &routine);

    ScheduleFeature *feature() const;
    void setFeature(ScheduleFeature *feature);
    KovsFeature *kovs() const;
    void setKovs(KovsFeature *kovs);
    PanelRouter *panels() const { return m_panels; }
    void setPanels(PanelRouter *panels);
    QString panelId() const { return m_panelId; }
    void setPanelId(const QString &panelId);
    RoutineDetailModel *model() const { return m_model; }
    void setModel(RoutineDetailModel *model);

    QString statusTitle() const;
    QString statusDetail() const;
    bool isPaused() const;
    QString failureText() const;
    bool showsUpgrade() const;
    QString upgradeText() const;
    QString upgradeButtonText() const;
    RoutineSummaryValues summary() const;
    // The name the summary gives the Kov: the list's, else "Kov".
    QString kovName() const;
    bool showsPause() const;
    bool showsStop() const;
    bool showsNoRuns() const;
    RoutineRunListModel *runs() const { return m_runs; }
    RoutineConversationRequest *conversationRequest() const { return m_request; }
    bool confirmsDelete() const { return m_confirmsDelete; }

    Q_INVOKABLE static QString text(const QString &key);

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void testNow();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void stopCurrentRun();
    Q_INVOKABLE void upgradeSkill();
    // Opens the routine form on the routine as it is now.
    Q_INVOKABLE void edit();
    // The whole conversation, from the controls or from a run's row: a new request each time.
    Q_INVOKABLE void openConversation();
    Q_INVOKABLE void closeConversation();
    Q_INVOKABLE void askToDelete();
    Q_INVOKABLE void cancelDelete();
    // Deletes; a routine deleted closes this panel, a failure leaves it open with the model's error.
    Q_INVOKABLE void confirmDelete();

Q_SIGNALS:
    void appChanged();
    void modelChanged();
    void stateChanged();
    void conversationRequestChanged();
    void confirmsDeleteChanged();

private:
    void refresh();
    void retitlePanel();
    // Without a model, the account's one for the routine of this panel.
    void takeModelOfPanel();
    void setRequest(RoutineConversationRequest *request);

    QPointer<ScheduleFeature> m_feature;
    QPointer<KovsFeature> m_kovs;
    QPointer<PanelRouter> m_panels;
    QPointer<RoutineDetailModel> m_model;
    QString m_panelId;
    RoutineRunListModel *m_runs;
    RoutineConversationRequest *m_request = nullptr;
    bool m_confirmsDelete = false;
};

} // namespace kov
