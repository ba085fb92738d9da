#pragma once

// The panel of one delegated task, read like a small conversation: who works on it and how it stands, the
// brief, what the task grants, the approvals it waits for, its result, and the task's own conversation
// paging back. Every text and condition it shows is here; the view only lays them out.

#include "core/taskscope.h"
#include "delegation/delegationcard.h"
#include "delegation/evidencelistmodel.h"
#include "delegation/taskgrantlistmodel.h"
#include "delegation/taskmessagelistmodel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("delegation/delegationfeature.h")
Q_MOC_INCLUDE("delegation/taskdetailmodel.h")
Q_MOC_INCLUDE("shell/panelrouter.h")
Q_MOC_INCLUDE("shell/textlistmodel.h")

namespace kov {

class ApprovalsModel;
class DelegationFeature;
class PanelRouter;
class TaskDetailModel;
class TextListModel;

class TaskDetailScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::TaskDetailModel *model READ model NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::EvidenceListModel *sources READ sources CONSTANT FINAL)
    Q_PROPERTY(kov::EvidenceListModel *evidence READ evidence CONSTANT FINAL)
    Q_PROPERTY(kov::TaskGrantListModel *grants READ grants CONSTANT FINAL)
    Q_PROPERTY(kov::TaskMessageListModel *messages READ messages CONSTANT FINAL)
    // The ids of the approvals shown under the header.
    Q_PROPERTY(kov::TextListModel *approvalIds READ approvalIds CONSTANT FINAL)

    Q_PROPERTY(bool hasCard READ hasCard NOTIFY changed FINAL)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed FINAL)
    Q_PROPERTY(QString tone READ tone NOTIFY changed FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed FINAL)
    Q_PROPERTY(QString detail READ detail NOTIFY changed FINAL)
    Q_PROPERTY(QString askedBy READ askedBy NOTIFY changed FINAL)
    Q_PROPERTY(QString headerAccessibilityText READ headerAccessibilityText NOTIFY changed FINAL)
    Q_PROPERTY(QString objective READ objective NOTIFY changed FINAL)
    Q_PROPERTY(QString requiredOutput READ requiredOutput NOTIFY changed FINAL)
    Q_PROPERTY(kov::TaskDetailScreen::Result result READ result NOTIFY changed FINAL)
    Q_PROPERTY(QString conversationFooter READ conversationFooter NOTIFY changed FINAL)
    Q_PROPERTY(bool showsEmptyConversation READ showsEmptyConversation NOTIFY changed FINAL)
    Q_PROPERTY(QString olderTitle READ olderTitle NOTIFY changed FINAL)

    Q_PROPERTY(QString briefHeader READ briefHeader CONSTANT FINAL)
    Q_PROPERTY(QString objectiveLabel READ objectiveLabel CONSTANT FINAL)
    Q_PROPERTY(QString requiredOutputLabel READ requiredOutputLabel CONSTANT FINAL)
    Q_PROPERTY(QString resourcesHeader READ resourcesHeader CONSTANT FINAL)
    Q_PROPERTY(QString resourcesFooter READ resourcesFooter CONSTANT FINAL)
    Q_PROPERTY(QString noGrantsText READ noGrantsText CONSTANT FINAL)
    Q_PROPERTY(QString resultHeader READ resultHeader CONSTANT FINAL)
    Q_PROPERTY(QString partialText READ partialText CONSTANT FINAL)
    Q_PROPERTY(QString endedText READ endedText CONSTANT FINAL)
    Q_PROPERTY(QString noResultText READ noResultText CONSTANT FINAL)
    Q_PROPERTY(QString conversationHeader READ conversationHeader CONSTANT FINAL)
    Q_PROPERTY(QString emptyConversationText READ emptyConversationText CONSTANT FINAL)

public:
    // Which of the result section's four forms shows.
    enum class Result { Summary, Failure, EndedWithout, NoneYet };
    Q_ENUM(Result)

    explicit TaskDetailScreen(QObject *parent = nullptr);
    ~TaskDetailScreen() override;

    // The shown task panel's task, loaded (its pending approvals with it).
    Q_INVOKABLE void open(kov::DelegationFeature *feature, kov::ApprovalsModel *approvals, kov::PanelRouter *panels);
    // A model made elsewhere (scenes, tests), shown as it is.
    Q_INVOKABLE void show(kov::TaskDetailModel *model);
    // The refresh key: the task again, with its files' names and newest messages (not the approvals).
    Q_INVOKABLE void reload();

    TaskDetailModel *model() const;
    EvidenceListModel *sources() const { return m_sources; }
    EvidenceListModel *evidence() const { return m_evidence; }
    TaskGrantListModel *grants() const { return m_grants; }
    TaskMessageListModel *messages() const { return m_messages; }
    TextListModel *approvalIds() const { return m_approvalIds; }

    bool hasCard() const { return m_card.has_value(); }
    QString symbol() const;
    QString tone() const;
    QString statusText() const { return m_card ? m_card->statusText : QString(); }
    QString detail() const { return m_card ? m_card->detail.value_or(QString()) : QString(); }
    QString askedBy() const;
    // The header read as one: recipient, status, detail, who asked.
    QString headerAccessibilityText() const;
    QString objective() const;
    QString requiredOutput() const;
    Result result() const;
    QString conversationFooter() const;
    bool showsEmptyConversation() const;
    QString olderTitle() const;

    static QString briefHeader() { return tr("Brief"); }
    static QString objectiveLabel() { return tr("Objective"); }
    static QString requiredOutputLabel() { return tr("Required output"); }
    static QString resourcesHeader() { return tr("Granted resources"); }
    static QString resourcesFooter()
    {
        return tr("The Kov can use only what it already has access to, limited to what is listed here.");
    }
    static QString noGrantsText() { return tr("No file or connected account was granted for this task."); }
    static QString resultHeader() { return tr("Result"); }
    static QString partialText() { return tr("Partial result. Not everything was done."); }
    static QString endedText() { return tr("This task ended without a result."); }
    static QString noResultText() { return tr("No result yet."); }
    static QString conversationHeader() { return tr("Task conversation (read only)"); }
    static QString emptyConversationText() { return tr("The task conversation is empty so far."); }

    // Where a link in the task's text or evidence may go: https with a host only, else nowhere.
    static QUrl linkTarget(const QString &address);
    // Opens a link of the task's text outside the app; false for one that may not open.
    Q_INVOKABLE static bool openLink(const QString &address);

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    void refresh();
    void refreshGrants();
    void refreshApprovals();
    void noteTask();

    QPointer<TaskDetailModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    std::optional<DelegationCard> m_card;
    // The status last seen, to fetch the newest messages when it changes; none without a task.
    std::optional<QString> m_status;
    EvidenceListModel *m_sources;
    EvidenceListModel *m_evidence;
    TaskGrantListModel *m_grants;
    TaskMessageListModel *m_messages;
    TextListModel *m_approvalIds;
    // Last: its end cancels the loads this panel started.
    TaskScope m_tasks;
};

} // namespace kov
