#include "kovaccesssummary.h"

#include "shell/panelmodels.h"

using namespace Qt::StringLiterals;

namespace kov {

KovAccessSummary::KovAccessSummary(QObject *parent)
    : QObject(parent)
{}

KovAccessSummary::~KovAccessSummary()
{
    if (m_ownsModel && m_access)
        m_access->deleteLater();
}

void KovAccessSummary::open(ConnectionsFeature *feature, const QString &kovId)
{
    if (!feature || kovId.isEmpty())
        return;
    Kov kov;
    kov.id = kovId;
    KovAccessModel *access = feature->makeKovAccess(kov);
    show(access);
    m_ownsModel = true;
    access->load();
}

void KovAccessSummary::show(KovAccessModel *access)
{
    followModel(this, m_access, access, &KovAccessSummary::valuesChanged,
                {&KovAccessModel::connectionModeChanged, &KovAccessModel::delegationChanged});
    Q_EMIT valuesChanged();
}

KovAccessValues KovAccessSummary::values(const std::optional<QString> &connectionSummary,
                                         const std::optional<QString> &delegationSummary)
{
    return {connectionSummary.value_or(QString()), delegationSummary.value_or(QString())};
}

KovAccessValues KovAccessSummary::values() const
{
    if (!m_access)
        return {};
    return values(m_access->connectionSummary(), m_access->delegationSummary());
}

} // namespace kov

#include "moc_kovaccesssummary.cpp"
