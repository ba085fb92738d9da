#include "statusareapresentation.h"

#include "conversation/conversationmodel.h"
#include "core/limits.h"

namespace kov {

StatusAreaPresentation::StatusAreaPresentation(QObject *parent)
    : QObject(parent)
    , m_steers(new SteerListModel(this))
    , m_queue(new QueueListModel(this))
{}

StatusAreaPresentation::~StatusAreaPresentation() = default;

QString StatusAreaPresentation::queueFullText()
{
    return RunControls::queueFullText();
}

QString StatusAreaPresentation::errorAccessibleName(const QString &error)
{
    return tr("Error: ") + error;
}

std::optional<QString> StatusAreaPresentation::phaseSymbol(RunPhase phase)
{
    switch (phase) {
    case RunPhase::queued:
    case RunPhase::working: return QStringLiteral("ellipsis.bubble");
    case RunPhase::stopping: return QStringLiteral("stop.circle");
    case RunPhase::awaitingApproval: return QStringLiteral("hourglass");
    case RunPhase::idle:
    case RunPhase::interrupted:
    case RunPhase::failed:
    case RunPhase::complete:
    case RunPhase::stopped: break;
    }
    return std::nullopt;
}

std::pair<QString, QString> StatusAreaPresentation::steerOutcome(SteerStatus status)
{
    switch (status) {
    case SteerStatus::applied: return {tr("Applied"), tr("Applied")};
    case SteerStatus::discarded: return {tr("Not applied"), tr("Not applied")};
    case SteerStatus::pending:
    case SteerStatus::unknown: break;
    }
    return {tr("Pending"), tr("Pending, waiting for a safe point")};
}

QList<SteerRow> StatusAreaPresentation::steerRows(const QList<Steer> &steers)
{
    QList<SteerRow> rows;
    rows.reserve(steers.size());
    for (const Steer &steer : steers) {
        const auto [shown, spoken] = steerOutcome(steer.status);
        rows.append({steer.id, steer.content, shown, tr("Steering: ") + steer.content + QStringLiteral(". ") + spoken});
    }
    return rows;
}

QList<QueueRow> StatusAreaPresentation::queueRows(const QList<Submission> &queue)
{
    QList<QueueRow> rows;
    rows.reserve(queue.size());
    for (int i = 0; i < queue.size(); ++i) {
        const QString position = QString::number(i + 1);
        rows.append({queue.at(i).id, i + 1, position + QStringLiteral(". ") + queue.at(i).content,
                     tr("Withdraw queued message ") + position});
    }
    return rows;
}

QString StatusAreaPresentation::queueHeader(int count)
{
    return tr("Waiting (") + QString::number(count) + tr(" of ") + QString::number(Limits::maxQueuedSubmissions) +
           QStringLiteral(")");
}

ConversationModel *StatusAreaPresentation::conversation() const
{
    return m_conversation;
}

void StatusAreaPresentation::setConversation(ConversationModel *conversation)
{
    if (m_conversation == conversation)
        return;
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_conversation = conversation;
    if (conversation) {
        const auto refresh = [this] { this->refresh(); };
        for (const auto signal : {&ConversationModel::errorMessageChanged, &ConversationModel::derivedStateChanged,
                                  &ConversationModel::isArchivedChanged, &ConversationModel::steersChanged})
            m_connections.append(QObject::connect(conversation, signal, this, refresh));
        // Whether the last run can be retried depends on finding its message.
        TranscriptModel *rows = conversation->transcript();
        m_connections.append(QObject::connect(rows, &QAbstractItemModel::rowsInserted, this, refresh));
        m_connections.append(QObject::connect(rows, &QAbstractItemModel::rowsRemoved, this, refresh));
        m_connections.append(QObject::connect(rows, &QAbstractItemModel::modelReset, this, refresh));
        // Nothing of a conversation on its way out is read.
        m_connections.append(QObject::connect(conversation, &QObject::destroyed, this, [this] { show({}); }));
    }
    Q_EMIT conversationChanged();
    refresh();
}

void StatusAreaPresentation::setState(const StatusAreaState &state)
{
    if (!m_conversation)
        show(state);
}

void StatusAreaPresentation::refresh()
{
    if (!m_conversation)
        return show({});
    const ConversationModel &model = *m_conversation;
    StatusAreaState state;
    state.errorMessage = model.errorMessageText();
    state.disconnectedNotice = model.disconnectedNoticeText();
    state.runNotice = model.runNoticeText();
    state.canRetry = model.outbox()->canRetry();
    state.phase = model.phase();
    state.phaseText = model.phaseText();
    state.steers = model.runControls()->activeSteers();
    state.queue = model.runControls()->queue();
    state.isQueueFull = model.runControls()->isQueueFull();
    show(state);
}

void StatusAreaPresentation::show(const StatusAreaState &state)
{
    m_state = state;
    m_steers->setRows(steerRows(state.steers));
    m_queue->setRows(queueRows(state.queue));
    Q_EMIT changed();
}

void StatusAreaPresentation::clearError()
{
    if (m_conversation)
        m_conversation->clearError();
}

void StatusAreaPresentation::reconnect()
{
    if (m_conversation)
        m_conversation->reconnect();
}

void StatusAreaPresentation::retryLastRun()
{
    if (m_conversation)
        m_conversation->outbox()->retryLastRun();
}

void StatusAreaPresentation::withdrawSubmission(const QString &submissionId)
{
    if (!m_conversation)
        return;
    for (const Submission &submission : m_conversation->runControls()->queue())
        if (submission.id == submissionId)
            return m_conversation->runControls()->withdraw(submission);
}

} // namespace kov

#include "moc_statusareapresentation.cpp"
