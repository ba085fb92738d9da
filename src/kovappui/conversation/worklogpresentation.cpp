#include "worklogpresentation.h"

#include "conversation/conversationmodel.h"
#include "conversation/worklogrules.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

WorkLogPresentation::WorkLogPresentation(QObject *parent)
    : QObject(parent)
    , m_steps(new WorkLogStepListModel(this))
{}

void WorkLogPresentation::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    m_conversation = conversation;
    Q_EMIT sourceChanged();
    follow();
}

void WorkLogPresentation::setLoose(bool loose)
{
    if (loose == m_loose)
        return;
    m_loose = loose;
    Q_EMIT sourceChanged();
    follow();
}

void WorkLogPresentation::follow()
{
    QObject::disconnect(m_looseConnection);
    if (!m_conversation || !m_loose)
        return;
    m_looseConnection = connect(m_conversation->store(), &TranscriptStore::looseToolCallsChanged, this,
                                [this] { setLog(m_conversation->store()->looseWorkLog()); });
    setLog(m_conversation->store()->looseWorkLog());
}

void WorkLogPresentation::setLog(const std::optional<WorkLog> &log)
{
    if (log == m_log)
        return;
    m_log = log;
    m_steps->store().replaceAll(m_log ? m_log->steps : QList<WorkLogStep>());
    Q_EMIT logChanged();
}

bool WorkLogPresentation::isLive() const
{
    return m_log && WorkLogRules::isLive(m_log->phase);
}

QString WorkLogPresentation::headerTone() const
{
    if (!m_log)
        return u"text"_s;
    switch (m_log->phase) {
    case WorkLog::Phase::running:
    case WorkLog::Phase::waiting: return u"emberText"_s;
    case WorkLog::Phase::finished: return u"text"_s;
    case WorkLog::Phase::stopped: return u"muted"_s;
    case WorkLog::Phase::failed: return u"alert"_s;
    }
    return u"text"_s;
}

QString WorkLogPresentation::leadingSymbol() const
{
    if (!m_log)
        return QString();
    switch (m_log->phase) {
    case WorkLog::Phase::running:
    case WorkLog::Phase::waiting: return QString(); // the spinner
    case WorkLog::Phase::finished: return u"checkmark"_s;
    case WorkLog::Phase::stopped: return u"stop.fill"_s;
    case WorkLog::Phase::failed: return u"xmark"_s;
    }
    return QString();
}

QString WorkLogPresentation::leadingTone() const
{
    if (!m_log)
        return u"muted"_s;
    switch (m_log->phase) {
    case WorkLog::Phase::finished: return u"pass"_s;
    case WorkLog::Phase::failed: return u"alert"_s;
    case WorkLog::Phase::running:
    case WorkLog::Phase::waiting: return u"emberText"_s;
    case WorkLog::Phase::stopped: return u"muted"_s;
    }
    return u"muted"_s;
}

QString WorkLogPresentation::footerText() const
{
    return m_log ? m_log->footerText().value_or(QString()) : QString();
}

QString WorkLogPresentation::footerAccessibilityText() const
{
    return WorkLogRules::footerAccessibilityText(footerText());
}

QString WorkLogPresentation::accessibilityLabel() const
{
    return tr("Work log. ") + headerText();
}

ConversationModel *WorkLogPresentation::conversation() const
{
    return m_conversation;
}

} // namespace kov

#include "moc_worklogpresentation.cpp"
