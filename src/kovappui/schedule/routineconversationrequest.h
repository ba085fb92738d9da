#pragma once

#include "records/routine.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace kov {

// A request to show a routine's conversation, made by the detail screen that opens it: the sheet shows
// while one is given, and each request has an id of its own.
class RoutineConversationRequest : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that opens a routine's conversation.")
    Q_PROPERTY(QString id READ id CONSTANT FINAL)

public:
    explicit RoutineConversationRequest(Routine routine, QObject *parent = nullptr);

    QString id() const { return m_id.toString(QUuid::WithoutBraces); }
    Routine routine() const { return m_routine; }

private:
    QUuid m_id;
    Routine m_routine;
};

} // namespace kov
