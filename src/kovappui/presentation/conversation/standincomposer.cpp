#include "standincomposer.h"

#include "conversation/conversationmodel.h"

namespace kov {

StandInComposer::StandInComposer(QObject *parent)
    : QObject(parent)
{}

ConversationModel *StandInComposer::conversation() const
{
    return m_conversation;
}

void StandInComposer::setConversation(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    if (m_conversation)
        disconnect(m_conversation, nullptr, this, nullptr);
    m_conversation = conversation;
    if (conversation)
        connect(conversation, &ConversationModel::queueChanged, this, &StandInComposer::changed);
    Q_EMIT changed();
}

QStringList StandInComposer::queue() const
{
    QStringList texts;
    if (m_conversation) {
        for (const Submission &submission : m_conversation->queue())
            texts.append(submission.content);
    }
    return texts;
}

void StandInComposer::send()
{
    if (m_conversation)
        m_tasks.spawn(m_conversation->send());
}

void StandInComposer::stop()
{
    if (m_conversation)
        m_tasks.spawn(m_conversation->cancelRun());
}

void StandInComposer::withdraw(int index)
{
    if (m_conversation && index >= 0 && index < m_conversation->queue().size())
        m_tasks.spawn(m_conversation->withdraw(m_conversation->queue().at(index)));
}

} // namespace kov
