#include "activityscreen.h"

#include "connections/approvalsmodel.h"
#include "core/plural.h"
#include "push/pushmodel.h"
#include "schedule/activitydetailscreen.h"
#include "schedule/activitymodel.h"
#include "schedule/openedactivitylink.h"
#include "schedule/schedulefeature.h"
#include "shell/panelrouter.h"

#include <QUuid>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

ActivityScreen::ActivityScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new ActivityRowListModel(this))
{}

ActivityScreen::~ActivityScreen() = default;

QString ActivityScreen::relativeTime(const QDateTime &then, const QDateTime &now)
{
    static constexpr const char *context = "kov::ActivityScreen";
    const qint64 seconds = then.secsTo(now);
    // A time a little ahead of this device's clock is "now" too.
    if (seconds < 60)
        return tr("now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return plural(context, QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n minute ago"),
                      QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n minutes ago"), minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return plural(context, QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n hour ago"),
                      QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n hours ago"), hours);
    const qint64 days = hours / 24;
    if (days < 2)
        return tr("yesterday");
    if (days < 7)
        return plural(context, QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n days ago"), days);
    if (days < 30)
        return plural(context, QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n week ago"),
                      QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n weeks ago"), days / 7);
    if (days < 365)
        return plural(context, QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n month ago"),
                      QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n months ago"), days / 30);
    return plural(context, QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n year ago"),
                  QT_TRANSLATE_N_NOOP("kov::ActivityScreen", "%n years ago"), days / 365);
}

QString ActivityScreen::accessibleText(const ActivityRow &row)
{
    const QString unread = row.isUnread ? tr("Unread. ") : QString();
    return unread + row.kindLabel + u". "_s + row.title + u". "_s + row.explanation;
}

PanelRouter *ActivityScreen::panels() const
{
    return m_panels;
}

ScheduleFeature *ActivityScreen::feature() const
{
    return m_feature;
}

ApprovalsModel *ActivityScreen::approvals() const
{
    return m_approvals;
}

PushModel *ActivityScreen::push() const
{
    return m_push;
}

OpenedActivityLink *ActivityScreen::link() const
{
    return m_link;
}

void ActivityScreen::setFeature(ScheduleFeature *feature)
{
    if (feature == m_feature)
        return;
    m_feature = feature;
    if (!watchFeed())
        restartPanelTask();
    Q_EMIT appChanged();
}

void ActivityScreen::setApprovals(ApprovalsModel *approvals)
{
    if (approvals == m_approvals)
        return;
    m_approvals = approvals;
    Q_EMIT appChanged();
}

void ActivityScreen::setPush(PushModel *push)
{
    if (push == m_push)
        return;
    if (m_push)
        m_push->disconnect(this);
    m_push = push;
    if (m_push) {
        connect(m_push, &PushModel::explanationChanged, this, &ActivityScreen::stateChanged);
        connect(m_push, &PushModel::authorizationChanged, this, &ActivityScreen::stateChanged);
    }
    Q_EMIT appChanged();
    Q_EMIT stateChanged();
}

void ActivityScreen::setLink(OpenedActivityLink *link)
{
    if (link == m_link)
        return;
    if (m_link)
        m_link->disconnect(this);
    m_link = link;
    // A link opened while the panel shows: its detail goes on top at once, once.
    if (m_link)
        connect(m_link, &OpenedActivityLink::targetChanged, this, [this] {
            if (m_active)
                takeDeepLinkTarget();
        });
    Q_EMIT appChanged();
    if (m_active)
        takeDeepLinkTarget();
}

void ActivityScreen::setPanels(PanelRouter *panels)
{
    if (panels == m_panels)
        return;
    m_panels = panels;
    Q_EMIT panelsChanged();
}

void ActivityScreen::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    restartPanelTask();
    Q_EMIT activeChanged();
}

void ActivityScreen::setDrawn(bool drawn)
{
    if (drawn == m_drawn)
        return;
    m_drawn = drawn;
    Q_EMIT drawnChanged();
    if (m_drawn && m_active)
        takeDeepLinkTarget();
}

void ActivityScreen::setClock(Now now, Sleep sleep)
{
    m_now = std::move(now);
    m_sleep = std::move(sleep);
    restartPanelTask();
    refreshRows();
}

ActivityModel *ActivityScreen::feed() const
{
    return m_feature ? m_feature->activity() : nullptr;
}

bool ActivityScreen::watchFeed()
{
    ActivityModel *model = feed();
    if (model == m_watched)
        return false;
    if (m_watched)
        m_watched->disconnect(this);
    m_watched = model;
    m_busy.clear();
    if (model) {
        connect(model, &ActivityModel::itemsChanged, this, &ActivityScreen::refreshRows);
        connect(model, &ActivityModel::unreadCountChanged, this, &ActivityScreen::refreshRows);
        connect(model, &ActivityModel::errorMessageChanged, this, &ActivityScreen::stateChanged);
        connect(model, &ActivityModel::hasMoreChanged, this, &ActivityScreen::stateChanged);
        connect(model, &ActivityModel::isLoadingChanged, this, &ActivityScreen::stateChanged);
        connect(model, &ActivityModel::hasLoadedChanged, this, &ActivityScreen::stateChanged);
    }
    refreshRows();
    // A feed that comes while the panel shows (the account's models are made after the window) loads at once.
    if (!model || !m_active)
        return false;
    restartPanelTask();
    return true;
}

void ActivityScreen::refreshRows()
{
    QList<ActivityRowItem> rows;
    if (const ActivityModel *model = feed()) {
        const QDateTime now = m_now();
        const QList<ActivityRow> texts = model->rows();
        rows.reserve(texts.size());
        for (const ActivityRow &row : texts)
            rows.append(ActivityRowItem{row, relativeTime(row.createdAt, now), m_busy.contains(row.id)});
    }
    m_rows->setRows(rows);
    Q_EMIT stateChanged();
}

bool ActivityScreen::canMarkAllRead() const
{
    const ActivityModel *model = feed();
    return model && model->unreadCount() > 0;
}

bool ActivityScreen::showsSpinner() const
{
    const ActivityModel *model = feed();
    return model && model->isLoading() && model->items().isEmpty();
}

bool ActivityScreen::hasLoaded() const
{
    const ActivityModel *model = feed();
    return model && model->hasLoaded() && !model->isLoading();
}

bool ActivityScreen::showsEmptyState() const
{
    const ActivityModel *model = feed();
    return model && model->hasLoaded() && model->items().isEmpty();
}

bool ActivityScreen::showsLoadEarlier() const
{
    const ActivityModel *model = feed();
    return model && model->hasMore();
}

QString ActivityScreen::errorMessage() const
{
    const ActivityModel *model = feed();
    return model ? model->errorMessage() : QString();
}

QString ActivityScreen::notificationsNotice() const
{
    if (!m_push || m_push->authorization() != Push::Authorization::denied)
        return {};
    return m_push->explanation();
}

void ActivityScreen::open(const QString &rowId)
{
    // Each click looks its own row up; the row stays clickable meanwhile.
    m_tasks.spawn(lookUp(rowId, m_tasks.token()));
}

QCoro::Task<> ActivityScreen::lookUp(QString rowId, CancelToken cancel)
{
    ActivityModel *model = feed();
    if (!model)
        co_return;
    const QList<ActivityItem> items = model->items();
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const ActivityItem &i) { return i.id == rowId; });
    if (found == items.cend())
        co_return;
    m_busy.insert(rowId);
    refreshRows();
    const ActivityTarget target = co_await model->awaitTarget(*found, QPointer<ApprovalsModel>(m_approvals));
    // The wait took the feed's token, not this screen's: the screen may have gone meanwhile.
    if (cancel.isCancelled())
        co_return;
    m_busy.remove(rowId);
    refreshRows();
    openTarget(target);
}

void ActivityScreen::markAllRead()
{
    if (ActivityModel *model = feed())
        model->markAllRead();
}

void ActivityScreen::loadEarlier()
{
    if (ActivityModel *model = feed())
        model->loadMore();
}

void ActivityScreen::reload()
{
    if (ActivityModel *model = feed())
        model->load();
}

void ActivityScreen::openTarget(const ActivityTarget &target)
{
    // A lookup that was cancelled has nothing to say.
    if (target.kind() == ActivityTarget::Kind::unavailable && target.sentence().isEmpty())
        return;
    if (!m_panels)
        return;
    const QString boxId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_panels->push(InspectorPanel::make(InspectorPanel::Kind::ActivityDetail,
                                        {.key = boxId, .model = std::make_shared<ActivityDetailScreen>(target)}));
}

void ActivityScreen::takeDeepLinkTarget()
{
    if (!m_link || !m_drawn)
        return;
    const std::optional<ActivityTarget> target = m_link->target();
    if (!target)
        return;
    // Cleared before the push, so the change it signals finds nothing to open again.
    m_link->clear();
    openTarget(*target);
}

void ActivityScreen::restartPanelTask()
{
    if (!m_active || !m_feature) {
        m_panelTask.cancel();
        return;
    }
    m_panelTask.start([this](CancelToken cancel) { return runPanel(cancel); });
}

QCoro::Task<> ActivityScreen::runPanel(CancelToken cancel)
{
    takeDeepLinkTarget();
    while (!cancel.isCancelled()) {
        // Without the account's feed yet, the next turn loads it once it exists.
        if (ActivityModel *model = feed()) {
            co_await model->awaitLoad();
            if (cancel.isCancelled())
                co_return;
        }
        co_await m_sleep(std::chrono::duration_cast<std::chrono::milliseconds>(reloadInterval), cancel);
    }
}

} // namespace kov

#include "moc_activityscreen.cpp"
