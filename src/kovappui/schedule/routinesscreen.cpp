#include "routinesscreen.h"

#include "schedule/routinedetailscreen.h"
#include "schedule/routineformmodel.h"
#include "schedule/schedulefeature.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace kov {

RoutinesScreen::RoutinesScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new RoutineRowListModel(this))
{}

ScheduleFeature *RoutinesScreen::feature() const
{
    return m_feature;
}

void RoutinesScreen::setFeature(ScheduleFeature *feature)
{
    if (m_feature == feature)
        return;
    m_feature = feature;
    Q_EMIT modelChanged();
}

void RoutinesScreen::setKovList(KovListModel *list)
{
    if (m_kovList == list)
        return;
    if (m_kovList)
        disconnect(m_kovList, nullptr, this, nullptr);
    m_kovList = list;
    // The Kov's name and whether it is archived follow the list.
    if (m_kovList)
        connect(m_kovList, &KovListModel::kovsChanged, this, &RoutinesScreen::stateChanged);
    Q_EMIT modelChanged();
    Q_EMIT stateChanged();
}

void RoutinesScreen::setModel(RoutinesModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &RoutinesModel::routinesChanged, this, &RoutinesScreen::refresh);
        connect(m_model, &RoutinesModel::isLoadingChanged, this, &RoutinesScreen::stateChanged);
        connect(m_model, &RoutinesModel::hasLoadedChanged, this, &RoutinesScreen::stateChanged);
        connect(m_model, &RoutinesModel::errorMessageChanged, this, &RoutinesScreen::stateChanged);
    }
    refresh();
    Q_EMIT modelChanged();
    // The panel shows: the list is fetched again, whatever it holds.
    load();
}

void RoutinesScreen::refresh()
{
    m_rows->setRoutines(m_model ? m_model->sorted() : QList<Routine>{});
    Q_EMIT stateChanged();
}

std::optional<Kov> RoutinesScreen::kov() const
{
    if (!m_kovList || !m_model)
        return std::nullopt;
    return m_kovList->kov(m_model->kovId());
}

bool RoutinesScreen::canCreate() const
{
    if (!m_model || m_model->activeCount() >= RoutineFormModel::maxActiveRoutines)
        return false;
    const std::optional<Kov> owner = kov();
    return owner && !owner->isArchived();
}

bool RoutinesScreen::showsEmpty() const
{
    return m_model && m_model->routines().isEmpty() && m_model->hasLoaded();
}

bool RoutinesScreen::showsSpinner() const
{
    return m_model && m_model->isLoading() && m_model->routines().isEmpty();
}

QString RoutinesScreen::errorMessage() const
{
    return m_model ? m_model->errorMessage() : QString();
}

QString RoutinesScreen::emptyText() const
{
    const std::optional<Kov> owner = kov();
    return emptyText(owner ? owner->name : QString());
}

QString RoutinesScreen::emptyText(const QString &kovName)
{
    return tr("No routines yet. A routine lets ") + kovName + tr(" do bounded work on a schedule, while you are away.");
}

QString RoutinesScreen::footerText() const
{
    return footerText(m_model ? m_model->activeCount() : 0);
}

QString RoutinesScreen::footerText(int activeCount)
{
    // The limit is named, not the count: six active routines still read "5".
    if (activeCount >= RoutineFormModel::maxActiveRoutines)
        return tr("This Kov has ") + QString::number(RoutineFormModel::maxActiveRoutines) +
               tr(" active routines. Pause or delete one to add another.");
    return tr("Scheduled writes still wait for your approval. Activity shows every result.");
}

void RoutinesScreen::load()
{
    if (m_model)
        m_model->load();
}

void RoutinesScreen::newRoutine()
{
    const std::optional<Kov> owner = kov();
    if (!m_panels || !m_feature || !owner || !canCreate())
        return;
    std::shared_ptr<QObject> form(m_feature->makeRoutineForm(*owner, std::nullopt),
                                  [](QObject *object) { object->deleteLater(); });
    if (form)
        m_panels->push(InspectorPanel::make(
            InspectorPanel::Kind::RoutineForm,
            {.key = QUuid::createUuid().toString(QUuid::WithoutBraces), .kovId = owner->id, .model = std::move(form)}));
}

void RoutinesScreen::openRoutine(const QString &routineId)
{
    if (!m_panels || !m_model)
        return;
    const std::optional<Routine> routine = m_model->routine(routineId);
    if (routine)
        RoutineDetailScreen::open(m_feature, m_panels, *routine);
}

} // namespace kov

#include "moc_routinesscreen.cpp"
