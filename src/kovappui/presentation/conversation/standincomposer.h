#pragma once

// Stand-in for the composer's and status area's presentation until theirs arrive: send, stop and the
// queue's withdraw over a conversation model.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "core/taskscope.h"

Q_MOC_INCLUDE("conversation/conversationmodel.h")

namespace kov {

class ConversationModel;

class StandInComposer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY changed)
    Q_PROPERTY(QStringList queue READ queue NOTIFY changed)

public:
    explicit StandInComposer(QObject *parent = nullptr);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);
    QStringList queue() const;

    Q_INVOKABLE void send();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void withdraw(int index);

Q_SIGNALS:
    void changed();

private:
    QPointer<ConversationModel> m_conversation;
    TaskScope m_tasks;
};

} // namespace kov
