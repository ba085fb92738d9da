#include "kovdelegationscreen.h"

#include "delegation/delegationfeature.h"
#include "delegation/kovdelegationmodel.h"
#include "shell/panelrouter.h"

namespace kov {

KovDelegationScreen::KovDelegationScreen(QObject *parent)
    : QObject(parent)
    , m_candidates(new DelegationCandidateListModel(this))
{}

KovDelegationScreen::~KovDelegationScreen()
{
    release();
}

// A save started from the panel finishes even when the panel closes: its model goes once it is idle.
void KovDelegationScreen::release()
{
    KovDelegationModel *model = m_model;
    if (!m_ownsModel || !model)
        return;
    m_ownsModel = false;
    if (model->isSaving())
        QObject::connect(model, &KovDelegationModel::isSavingChanged, model, &QObject::deleteLater);
    else
        model->deleteLater();
}

KovDelegationModel *KovDelegationScreen::model() const
{
    return m_model;
}

void KovDelegationScreen::open(DelegationFeature *feature, PanelRouter *panels)
{
    const std::optional<InspectorPanel> shown = panels ? panels->current() : std::nullopt;
    if (!feature || !shown || shown->kind() != InspectorPanel::Kind::KovDelegation || !shown->kov())
        return;
    KovDelegationModel *model = feature->makeKovDelegation(*shown->kov());
    if (!model)
        return;
    show(model, shown->kov()->name);
    m_ownsModel = true;
    model->reload();
}

void KovDelegationScreen::show(KovDelegationModel *model, const QString &kovName)
{
    release();
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_model = model;
    m_kovName = kovName;
    if (m_model) {
        const auto update = [this] { refresh(); };
        m_connections.append(connect(m_model, &KovDelegationModel::editsChanged, this, update));
        m_connections.append(connect(m_model, &KovDelegationModel::hasLoadedChanged, this, update));
        m_connections.append(connect(m_model, &KovDelegationModel::droppedRecipientCountChanged, this, update));
    }
    Q_EMIT modelChanged();
    refresh();
}

void KovDelegationScreen::refresh()
{
    QList<DelegationCandidateRow> rows;
    if (m_model) {
        const QList<Kov> kovs = m_model->candidates();
        rows.reserve(kovs.size());
        for (const Kov &kov : kovs)
            rows.append({kov.id, kov.name, m_model->isSelected(kov.id)});
    }
    m_candidates->store().replaceAll(std::move(rows));
    Q_EMIT changed();
}

bool KovDelegationScreen::showsModes() const
{
    return m_model && m_model->enabled();
}

bool KovDelegationScreen::showsList() const
{
    return showsModes() && !m_model->selectsAll();
}

QString KovDelegationScreen::droppedText(int count)
{
    if (count < 1)
        return {};
    if (count == 1)
        return tr("1 saved recipient is archived or gone. Save to remove it.");
    return tr("%1 saved recipients are archived or gone. Save to remove them.").arg(count);
}

QString KovDelegationScreen::droppedText() const
{
    return droppedText(m_model ? m_model->droppedRecipientCount() : 0);
}

QString KovDelegationScreen::switchHint() const
{
    return tr("Lets %1 hand a bounded task to a Kov you choose").arg(m_kovName);
}

QString KovDelegationScreen::allDetailFor(const QString &kovName)
{
    return tr("%1 can hand a task to any other active Kov, including Kovs you create later.").arg(kovName);
}

void KovDelegationScreen::chooseAll()
{
    if (m_model)
        m_model->setSelectsAll(true);
}

void KovDelegationScreen::chooseSelected()
{
    if (m_model)
        m_model->setSelectsAll(false);
}

void KovDelegationScreen::toggle(const QString &kovId)
{
    if (m_model)
        m_model->toggle(kovId);
}

void KovDelegationScreen::save()
{
    if (m_model && m_model->canSave())
        m_model->requestSave();
}

void KovDelegationScreen::retryLoad()
{
    if (m_model && m_model->canRetryLoad())
        m_model->reload();
}

} // namespace kov

#include "moc_kovdelegationscreen.cpp"
