#include "delegation/kovdelegationmodel.h"

#include "account/sessioncall.h"
#include "networking/api/delegationapi.h"
#include "networking/outcome.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace kov {

KovDelegationModel::KovDelegationModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{
    if (!m_account.queries.kovs)
        m_account.queries.kovs = [] { return QList<Kov>(); };
    // Saved settings that change move the notice and the save button's state with them.
    connect(this, &KovDelegationModel::hasLoadedChanged, this, &KovDelegationModel::editsChanged);
    connect(this, &KovDelegationModel::isSavingChanged, this, &KovDelegationModel::editsChanged);
}

KovDelegationModel::~KovDelegationModel() = default;

void KovDelegationModel::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    Q_EMIT editsChanged();
}

void KovDelegationModel::setRecipientMode(RecipientMode mode)
{
    if (m_recipientMode == mode)
        return;
    m_recipientMode = mode;
    Q_EMIT editsChanged();
}

QList<Kov> KovDelegationModel::candidates() const
{
    QList<Kov> kovs = m_account.queries.kovs();
    kovs.removeIf([this](const Kov &kov) { return kov.isArchived() || kov.id == m_kovId; });
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(kovs.begin(), kovs.end(),
                     [&collator](const Kov &a, const Kov &b) { return collator.compare(a.name, b.name) < 0; });
    return kovs;
}

QSet<QString> KovDelegationModel::candidateIds() const
{
    QSet<QString> ids;
    for (const Kov &kov : candidates())
        ids.insert(kov.id);
    return ids;
}

void KovDelegationModel::toggle(const QString &kovId)
{
    if (!candidateIds().contains(kovId))
        return;
    QSet<QString> ids = m_selected;
    if (!ids.remove(kovId))
        ids.insert(kovId);
    setSelected(ids);
    setNotice({});
}

QStringList KovDelegationModel::recipientIds() const
{
    const QSet<QString> candidates = candidateIds();
    QStringList ids;
    for (const QString &id : m_selected) {
        if (candidates.contains(id))
            ids.append(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool KovDelegationModel::hasChanges() const
{
    if (!m_saved)
        return m_enabled || !m_selected.isEmpty();
    const QStringList ids = recipientIds();
    const QSet<QString> chosen(ids.cbegin(), ids.cend());
    const QSet<QString> stored(m_saved->allowedRecipientKovIds.cbegin(), m_saved->allowedRecipientKovIds.cend());
    return m_enabled != m_saved->enabled || m_recipientMode != m_saved->recipientMode || chosen != stored;
}

bool KovDelegationModel::canSave() const
{
    return m_hasLoaded && m_saved && hasChanges() && !m_isSaving;
}

QString KovDelegationModel::hint() const
{
    if (m_enabled && m_recipientMode == RecipientMode::selected && recipientIds().isEmpty())
        return tr("Choose at least one Kov, or this Kov cannot hand work to anyone.");
    if (candidates().isEmpty())
        return tr("There is no other active Kov to ask. Create another Kov first.");
    return {};
}

QString KovDelegationModel::footerText()
{
    return tr("A Kov that can ask others hands a bounded task to another Kov. The other Kov can use only what it "
              "already has access to, and only what the task grants. Writes still need your approval.");
}

QCoro::Task<> KovDelegationModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

void KovDelegationModel::reload()
{
    m_tasks.spawn(doLoad(m_tasks.token()));
}

QCoro::Task<bool> KovDelegationModel::awaitSave()
{
    return doSave(m_tasks.token());
}

void KovDelegationModel::requestSave()
{
    m_tasks.spawn([](KovDelegationModel *model, CancelToken cancel) -> QCoro::Task<> {
        const bool saved = co_await model->doSave(cancel);
        Q_UNUSED(saved); // the model's notice and error tell the screen what happened
    }(this, m_tasks.token()));
}

QCoro::Task<> KovDelegationModel::doLoad(CancelToken cancel)
{
    setIsLoading(true);
    const auto api = m_services.api;
    const Outcome<DelegationSettings> fetched =
        co_await m_account.session->attempt(sessionCall(api->delegationSettings(m_kovId, cancel)), cancel);
    if (fetched.isCancelled())
        co_return;
    if (fetched) {
        adopt(fetched.value());
        setErrorMessage({});
    } else if (const std::optional<QString> text = errorToShow(fetched)) {
        // The edits stay as they were.
        setErrorMessage(*text);
    }
    setIsLoading(false);
    setHasLoaded(true);
}

QCoro::Task<bool> KovDelegationModel::doSave(CancelToken cancel)
{
    if (!canSave())
        co_return false;
    setIsSaving(true);
    setErrorMessage({});
    setNotice({});
    const auto api = m_services.api;
    // The ids go whatever the mode, so that a later switch to chosen Kovs finds them; edits made while
    // this waits give way to what the service stored.
    const Outcome<DelegationSettings> stored = co_await m_account.session->attempt(
        sessionCall(api->setDelegationSettings(m_kovId, m_enabled, m_recipientMode, recipientIds(), cancel)), cancel);
    if (stored.isCancelled())
        co_return false;
    if (!stored) {
        if (const std::optional<QString> text = errorToShow(stored))
            setErrorMessage(*text);
        setIsSaving(false);
        co_return false;
    }
    const DelegationSettings &settings = stored.value();
    adopt(settings);
    setDroppedRecipientCount(0);
    if (!settings.enabled)
        setNotice(tr("Saved. This Kov cannot hand out new tasks. Earlier results stay visible."));
    else if (settings.recipientMode == RecipientMode::all)
        setNotice(tr("Saved. This Kov can hand tasks to any other active Kov. Earlier results stay visible."));
    else
        setNotice(tr("Saved. New tasks can go to the Kovs you chose. Earlier results stay visible."));
    setIsSaving(false);
    co_return true;
}

void KovDelegationModel::adopt(const DelegationSettings &settings)
{
    const QSet<QString> candidates = candidateIds();
    QSet<QString> chosen;
    QSet<QString> dropped;
    for (const QString &id : settings.allowedRecipientKovIds) {
        if (candidates.contains(id))
            chosen.insert(id);
        else
            dropped.insert(id);
    }
    m_saved = settings;
    m_enabled = settings.enabled;
    m_recipientMode = settings.recipientMode;
    m_selected = chosen;
    Q_EMIT editsChanged();
    setDroppedRecipientCount(int(dropped.size()));
}

void KovDelegationModel::setSelected(const QSet<QString> &ids)
{
    if (m_selected == ids)
        return;
    m_selected = ids;
    Q_EMIT editsChanged();
}

void KovDelegationModel::stop()
{
    m_tasks.cancelAll();
    setIsLoading(false);
    setIsSaving(false);
}

void KovDelegationModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
    Q_EMIT hasLoadedChanged(); // canRetryLoad
}

void KovDelegationModel::setIsSaving(bool value)
{
    if (m_isSaving == value)
        return;
    m_isSaving = value;
    Q_EMIT isSavingChanged();
}

void KovDelegationModel::setHasLoaded(bool value)
{
    if (m_hasLoaded == value)
        return;
    m_hasLoaded = value;
    Q_EMIT hasLoadedChanged();
}

void KovDelegationModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void KovDelegationModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void KovDelegationModel::setDroppedRecipientCount(int count)
{
    if (m_droppedRecipientCount == count)
        return;
    m_droppedRecipientCount = count;
    Q_EMIT droppedRecipientCountChanged();
}

} // namespace kov

#include "moc_kovdelegationmodel.cpp"
