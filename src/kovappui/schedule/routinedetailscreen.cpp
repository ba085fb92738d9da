#include "routinedetailscreen.h"

#include "app/kovsfeature.h"
#include "core/taskscope.h"
#include "schedule/routineconversationrequest.h"
#include "schedule/routinepresentation.h"
#include "schedule/schedulefeature.h"
#include "schedule/scheduletexts.h"

#include <QHash>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The panel the routine's detail shows in: the account keeps the model, so the panel only points at it.
std::shared_ptr<QObject> keptByTheAccount(RoutineDetailModel *model)
{
    return std::shared_ptr<QObject>(model, [](QObject *) {});
}

} // namespace

RoutineDetailScreen::RoutineDetailScreen(QObject *parent)
    : QObject(parent)
    , m_runs(new RoutineRunListModel(this))
{}

RoutineDetailScreen::~RoutineDetailScreen() = default;

std::optional<InspectorPanel> RoutineDetailScreen::panelFor(ScheduleFeature *feature, const Routine &routine)
{
    RoutineDetailModel *model = feature ? feature->routineDetail(routine) : nullptr;
    if (!model)
        return std::nullopt;
    return InspectorPanel::make(
        InspectorPanel::Kind::RoutineDetail,
        {.key = routine.id, .kovId = routine.kovId, .name = routine.definition.name, .model = keptByTheAccount(model)});
}

void RoutineDetailScreen::open(ScheduleFeature *feature, PanelRouter *panels, const Routine &routine)
{
    const std::optional<InspectorPanel> panel = panelFor(feature, routine);
    if (panel && panels)
        panels->push(*panel);
}

ScheduleFeature *RoutineDetailScreen::feature() const
{
    return m_feature;
}

KovsFeature *RoutineDetailScreen::kovs() const
{
    return m_kovs;
}

void RoutineDetailScreen::setFeature(ScheduleFeature *feature)
{
    if (m_feature == feature)
        return;
    m_feature = feature;
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
    takeModelOfPanel();
}

void RoutineDetailScreen::setKovs(KovsFeature *kovs)
{
    if (m_kovs == kovs)
        return;
    m_kovs = kovs;
    // The Kov's name in the summary comes from the account's list.
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
}

void RoutineDetailScreen::setPanels(PanelRouter *panels)
{
    if (m_panels == panels)
        return;
    m_panels = panels;
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
    takeModelOfPanel();
}

void RoutineDetailScreen::setPanelId(const QString &panelId)
{
    if (m_panelId == panelId)
        return;
    m_panelId = panelId;
    Q_EMIT appChanged();
    takeModelOfPanel();
    retitlePanel();
}

void RoutineDetailScreen::takeModelOfPanel()
{
    if (m_model || !m_feature || !m_panels || m_panelId.isEmpty())
        return;
    for (const InspectorPanel &panel : m_panels->stack()) {
        if (panel.kind() != InspectorPanel::Kind::RoutineDetail || panel.id() != m_panelId)
            continue;
        // What the panel knows of the routine; its load fetches the rest, and a model the account already
        // keeps ignores this older copy.
        const InspectorPanel bare = InspectorPanel::make(InspectorPanel::Kind::RoutineDetail);
        Routine routine;
        routine.id = m_panelId.mid(bare.id().size());
        routine.kovId = panel.kovId();
        routine.definition.name = panel.title();
        routine.revision = 0;
        if (RoutineDetailModel *model = m_feature->routineDetail(routine))
            setModel(model);
        return;
    }
}

void RoutineDetailScreen::setModel(RoutineDetailModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        for (const auto signal : {&RoutineDetailModel::routineChanged, &RoutineDetailModel::occurrencesChanged,
                                  &RoutineDetailModel::isLoadingChanged, &RoutineDetailModel::isWorkingChanged,
                                  &RoutineDetailModel::skillChanged, &RoutineDetailModel::budgetResetsAtChanged,
                                  &RoutineDetailModel::canStopCurrentRunChanged})
            connect(m_model, signal, this, &RoutineDetailScreen::refresh);
    }
    Q_EMIT modelChanged();
    refresh();
    if (m_model)
        load();
    else
        takeModelOfPanel();
}

void RoutineDetailScreen::refresh()
{
    m_runs->setRows(m_model ? m_model->rows() : QList<OccurrenceRow>());
    Q_EMIT stateChanged();
    retitlePanel();
}

void RoutineDetailScreen::retitlePanel()
{
    // A routine renamed (by its form, or on another device) renames its panel too.
    const QString name = m_model ? m_model->routine().definition.name : QString();
    if (m_panels && !m_panelId.isEmpty() && !name.isEmpty())
        m_panels->retitle(m_panelId, name);
}

QString RoutineDetailScreen::statusTitle() const
{
    return m_model ? RoutineStatus::make(m_model->routine(), std::nullopt).title : QString();
}

QString RoutineDetailScreen::statusDetail() const
{
    return m_model ? RoutineStatus::make(m_model->routine(), std::nullopt).detail : QString();
}

bool RoutineDetailScreen::isPaused() const
{
    return m_model && m_model->routine().isPaused();
}

QString RoutineDetailScreen::failureText() const
{
    const qint64 failures = m_model ? m_model->routine().consecutiveFailures : 0;
    return failures > 0 ? tr("%1 failed in a row").arg(failures) : QString();
}

bool RoutineDetailScreen::showsUpgrade() const
{
    return m_model && m_model->upgradeRevision() && m_model->routine().definition.skill;
}

QString RoutineDetailScreen::upgradeText() const
{
    if (!showsUpgrade())
        return {};
    // One pass over the places: a skill's name may itself hold "%3".
    return tr("This routine uses revision %1 of %2. Revision %3 exists. Nothing changes until you upgrade.")
        .arg(QString::number(m_model->routine().definition.skill->revision),
             m_model->skillName().value_or(tr("its skill")), QString::number(*m_model->upgradeRevision()));
}

QString RoutineDetailScreen::upgradeButtonText() const
{
    return showsUpgrade() ? tr("Upgrade to skill revision %1").arg(*m_model->upgradeRevision()) : QString();
}

QString RoutineDetailScreen::kovName() const
{
    if (!m_model || !m_kovs)
        return tr("Kov");
    return m_kovs->kovName(m_model->routine().kovId).value_or(tr("Kov"));
}

RoutineSummaryValues RoutineDetailScreen::summary() const
{
    if (!m_model)
        return {};
    return RoutinePresentation::summaryValues(m_model->summary(kovName()));
}

bool RoutineDetailScreen::showsPause() const
{
    return !m_model || m_model->routine().enabled;
}

bool RoutineDetailScreen::showsStop() const
{
    return m_model && m_model->activeOccurrence().has_value();
}

bool RoutineDetailScreen::showsNoRuns() const
{
    return m_model && m_runs->count() == 0 && !m_model->isLoading();
}

QString RoutineDetailScreen::text(const QString &key)
{
    static const QHash<QString, const char *> texts{
        {u"status"_s, QT_TR_NOOP("Status")},
        {u"details"_s, QT_TR_NOOP("Details")},
        {u"controls"_s, QT_TR_NOOP("Controls")},
        {u"history"_s, QT_TR_NOOP("History")},
        {u"testNow"_s, QT_TR_NOOP("Test now")},
        {u"testNowHint"_s, QT_TR_NOOP("Starts a real run now, labelled as a test, with the Kov's normal permissions")},
        {u"pause"_s, QT_TR_NOOP("Pause")},
        {u"resume"_s, QT_TR_NOOP("Resume")},
        {u"stop"_s, QT_TR_NOOP("Stop current run")},
        {u"edit"_s, QT_TR_NOOP("Edit")},
        {u"openConversation"_s, QT_TR_NOOP("Open routine conversation")},
        {u"delete"_s, QT_TR_NOOP("Delete")},
        {u"noRuns"_s, QT_TR_NOOP("No runs yet.")},
        {u"openRun"_s, QT_TR_NOOP("Open run")},
        {u"openRunHint"_s, QT_TR_NOOP("Opens the routine conversation, where the run is shown")},
        {u"loadEarlier"_s, QT_TR_NOOP("Load earlier runs")},
        {u"deleteTitle"_s, QT_TR_NOOP("Delete this routine?")},
        {u"deleteMessage"_s, QT_TR_NOOP("No future runs will start. Approvals that wait for this routine are no "
                                        "longer valid. Past results stay in Activity.")},
        {u"deleteConfirm"_s, QT_TR_NOOP("Delete routine")},
    };
    const char *source = texts.value(key);
    return source ? tr(source) : QString();
}

void RoutineDetailScreen::load()
{
    if (m_model)
        m_model->load();
}

void RoutineDetailScreen::loadMore()
{
    if (m_model)
        m_model->loadMore();
}

void RoutineDetailScreen::testNow()
{
    if (m_model)
        m_model->testNow();
}

void RoutineDetailScreen::pause()
{
    if (m_model)
        m_model->pause();
}

void RoutineDetailScreen::resume()
{
    if (m_model)
        m_model->resume();
}

void RoutineDetailScreen::stopCurrentRun()
{
    if (m_model)
        m_model->stopCurrentRun();
}

void RoutineDetailScreen::upgradeSkill()
{
    if (m_model)
        m_model->upgradeSkill();
}

void RoutineDetailScreen::edit()
{
    if (!m_model || !m_feature || !m_panels)
        return;
    const Routine routine = m_model->routine();
    std::shared_ptr<QObject> form(m_feature->makeRoutineForm(routine, kovName()));
    if (form)
        m_panels->push(InspectorPanel::make(InspectorPanel::Kind::RoutineForm,
                                            {.key = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                             .kovId = routine.kovId,
                                             .model = std::move(form),
                                             .isEdit = true}));
}

void RoutineDetailScreen::openConversation()
{
    if (m_model)
        setRequest(new RoutineConversationRequest(m_model->routine(), this));
}

void RoutineDetailScreen::closeConversation()
{
    setRequest(nullptr);
}

void RoutineDetailScreen::setRequest(RoutineConversationRequest *request)
{
    if (m_request == request)
        return;
    // The sheet may still hold the old request for this turn.
    if (m_request)
        m_request->deleteLater();
    m_request = request;
    Q_EMIT conversationRequestChanged();
}

void RoutineDetailScreen::askToDelete()
{
    if (m_confirmsDelete || !m_model || m_model->isWorking())
        return;
    m_confirmsDelete = true;
    Q_EMIT confirmsDeleteChanged();
}

void RoutineDetailScreen::cancelDelete()
{
    if (!m_confirmsDelete)
        return;
    m_confirmsDelete = false;
    Q_EMIT confirmsDeleteChanged();
}

void RoutineDetailScreen::confirmDelete()
{
    cancelDelete();
    if (!m_model)
        return;
    // Only this panel closes, and only once the routine is gone: a refusal or a failure leaves it open
    // with the model's error.
    runDetached([](QCoro::Task<bool> deleting, QPointer<PanelRouter> panels, QString panelId) -> QCoro::Task<> {
        const bool deleted = co_await std::move(deleting);
        if (deleted && panels)
            panels->closePanel(panelId);
    }(m_model->awaitDeleteRoutine(), m_panels, m_panelId));
}

} // namespace kov

#include "moc_routinedetailscreen.cpp"
