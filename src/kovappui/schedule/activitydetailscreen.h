#pragma once

#include "schedule/activitytarget.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class PanelRouter;
class RoutineConversationRequest;
class ScheduleFeature;

// What the detail panel of one activity item shows: the approval a scheduled run waits for (with its card),
// the routine the item is about (with links to it and to its conversation), the item alone, or why nothing
// can be shown. The panel carries it as its model.
class ActivityDetailScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made for a panel by the Activity panel.")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_MOC_INCLUDE("schedule/routineconversationscreen.h")
    Q_MOC_INCLUDE("schedule/schedulefeature.h")
    Q_PROPERTY(kov::ActivityDetailScreen::Shows shows READ shows CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString kindLabel READ kindLabel CONSTANT FINAL)
    Q_PROPERTY(QString approvalId READ approvalId CONSTANT FINAL)
    Q_PROPERTY(QString sentence READ sentence CONSTANT FINAL)
    Q_PROPERTY(QString approvalNote READ approvalNote CONSTANT FINAL)
    Q_PROPERTY(QString openRoutineTitle READ openRoutineTitle CONSTANT FINAL)
    Q_PROPERTY(QString openConversationTitle READ openConversationTitle CONSTANT FINAL)
    // The routine's conversation sheet's request while it shows; null otherwise.
    Q_PROPERTY(kov::RoutineConversationRequest *conversationRequest READ conversationRequest NOTIFY
                   conversationRequestChanged FINAL)
    Q_PROPERTY(QString unavailableTitle READ unavailableTitle CONSTANT FINAL)

public:
    // Upper case: QML reads no lower-case enumerator.
    enum class Shows { Approval, Routine, Item, Unavailable };
    Q_ENUM(Shows)

    explicit ActivityDetailScreen(ActivityTarget target, QObject *parent = nullptr);

    const ActivityTarget &target() const { return m_target; }
    Shows shows() const;
    QString title() const;
    QString kindLabel() const;
    QString approvalId() const;
    QString sentence() const { return m_target.sentence(); }
    static QString approvalNote() { return tr("A scheduled run asked for this. Nothing is sent until you decide."); }
    static QString openRoutineTitle() { return tr("Open routine"); }
    static QString openConversationTitle() { return tr("Open routine conversation"); }
    static QString unavailableTitle() { return tr("Not available"); }

    RoutineConversationRequest *conversationRequest() const { return m_request; }

    // "Open routine": the routine's detail panel on top of this one, over the account's model of it.
    Q_INVOKABLE void openRoutine(kov::ScheduleFeature *feature, kov::PanelRouter *panels) const;
    // "Open routine conversation": a new request each time, for the sheet over the window.
    Q_INVOKABLE void openConversation();
    Q_INVOKABLE void closeConversation();

Q_SIGNALS:
    void conversationRequestChanged();

private:
    void setRequest(RoutineConversationRequest *request);

    ActivityTarget m_target;
    RoutineConversationRequest *m_request = nullptr;
};

} // namespace kov
