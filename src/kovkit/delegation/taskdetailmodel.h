#pragma once

// One delegated task for its detail panel: the task, kept current by live updates; the names of the files it
// grants or returns; the messages of the task's own conversation, newest page first and older pages on
// request; its pending approvals; and every text the panel shows of it.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "delegation/delegationcard.h"
#include "records/approval.h"
#include "records/delegation.h"
#include "records/message.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class DelegationAPI;
class FilesAPI;

class TaskDetailModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString taskId READ taskId CONSTANT FINAL)
    Q_PROPERTY(bool hasTask READ hasTask NOTIFY taskChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isLoadingMessages READ isLoadingMessages NOTIFY isLoadingMessagesChanged FINAL)
    Q_PROPERTY(bool hasMoreMessages READ hasMoreMessages NOTIFY messagesChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString messagesError READ messagesError NOTIFY messagesErrorChanged FINAL)
    Q_PROPERTY(QString recipientName READ recipientName NOTIFY taskChanged FINAL)
    Q_PROPERTY(QString senderName READ senderName NOTIFY taskChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY taskChanged FINAL)
    Q_PROPERTY(QString budgetText READ budgetTextOrEmpty NOTIFY taskChanged FINAL)
    Q_PROPERTY(QString deadlineText READ deadlineTextOrEmpty NOTIFY taskChanged FINAL)
    Q_PROPERTY(QString resultSummary READ resultSummaryOrEmpty NOTIFY taskChanged FINAL)
    Q_PROPERTY(bool isResultPartial READ isResultPartial NOTIFY taskChanged FINAL)
    Q_PROPERTY(QString failureReason READ failureReasonOrEmpty NOTIFY taskChanged FINAL)
    Q_PROPERTY(bool hasNoGrants READ hasNoGrants NOTIFY taskChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<DelegationAPI> api;
        std::shared_ptr<FilesAPI> files; // none: file ids stand for their names
        // The pending approvals that the task's own run or conversation raised; none when not given.
        std::function<QList<Approval>(const Delegation &task)> pendingApprovals;
        // An MCP connection's server name, when known.
        std::function<std::optional<QString>(const QString &connectionId)> mcpServerName;
    };

    // A granted file: its id, and its name once fetched (the id until then).
    struct GrantedFile
    {
        QString id;
        QString name;
        friend bool operator==(const GrantedFile &, const GrantedFile &) = default;
    };

    // `initial`: the copy of the task known so far, if any. Fetches nothing.
    TaskDetailModel(AccountContext context, Services services, QString taskId, std::optional<Delegation> initial,
                    QObject *parent = nullptr);
    ~TaskDetailModel() override;

    QString taskId() const { return m_taskId; }
    // The newest copy known.
    std::optional<Delegation> task() const { return m_task; }
    bool hasTask() const { return m_task.has_value(); }
    // Ascending by sequence, one per id.
    QList<Message> messages() const { return m_messages; }
    bool hasMoreMessages() const { return m_hasMoreMessages; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMessages() const { return m_isLoadingMessages; }
    QString errorMessage() const { return m_errorMessage; }
    QString messagesError() const { return m_messagesError; }
    QHash<QString, QString> fileNames() const { return m_fileNames; }

    // A live update: taken unless it is of another task or loses to the copy held. True when the status
    // shown changed (a first copy counts as a change).
    bool apply(const Delegation &task);

    // Fetches the task, then the names of its files and the newest page of messages, whatever the task
    // fetch gave.
    QCoro::Task<> awaitLoad();
    // The same load, which `caller` ends as well (a panel's load, ended when the panel closes); what it
    // had started showing comes down again, so the next panel finds the model idle.
    QCoro::Task<> awaitLoad(CancelToken caller);
    Q_INVOKABLE void reload();
    // The newest page, merged into the messages held.
    QCoro::Task<> awaitRefreshMessages();
    Q_INVOKABLE void requestRefreshMessages();
    // The page before the oldest message held; nothing while a page loads, with none held or none older.
    QCoro::Task<> awaitLoadOlderMessages();
    Q_INVOKABLE void requestOlderMessages();

    // The texts of the panel, worked out on every read.
    QString recipientName() const;
    QString senderName() const;
    QString statusText() const; // empty without a task
    std::optional<DelegationCard> card() const;
    std::optional<QString> budgetText() const;
    QString budgetTextOrEmpty() const { return budgetText().value_or(QString()); }
    std::optional<QString> deadlineText() const;
    QString deadlineTextOrEmpty() const { return deadlineText().value_or(QString()); }
    QList<GrantedFile> grantedFiles() const;
    QList<ConnectionResourceGrant> grantedConnections() const;
    QList<McpResourceGrant> grantedMcp() const;
    // The server's name of a granted MCP connection, "MCP server" while none is known.
    QString mcpServerName(const QString &connectionId) const;
    bool hasNoGrants() const;
    QList<EvidenceItem> sourceRefs() const;
    QList<EvidenceItem> evidence() const;
    std::optional<QString> resultSummary() const;
    QString resultSummaryOrEmpty() const { return resultSummary().value_or(QString()); }
    bool isResultPartial() const;
    std::optional<QString> failureReason() const;
    QString failureReasonOrEmpty() const { return failureReason().value_or(QString()); }
    // The approvals the task waits for; none without a task.
    QList<Approval> pendingApprovals() const;

    // The account's pending approvals changed: the panel reads pendingApprovals() again.
    void noteApprovalsChanged();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void taskChanged();
    void messagesChanged();
    void fileNamesChanged();
    void isLoadingChanged();
    void isLoadingMessagesChanged();
    void errorMessageChanged();
    void messagesErrorChanged();
    void pendingApprovalsChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doRefreshMessages(CancelToken cancel);
    QCoro::Task<> doLoadOlder(CancelToken cancel);
    QCoro::Task<> loadFileNames(CancelToken cancel);
    bool adopt(const Delegation &task);
    void merge(const QList<Message> &incoming);
    void setHasMoreMessages(bool value);
    void setIsLoading(bool value);
    void setIsLoadingMessages(bool value);
    void setErrorMessage(const QString &text);
    void setMessagesError(const QString &text);

    AccountContext m_account;
    Services m_services;
    QString m_taskId;
    std::optional<Delegation> m_task;
    QList<Message> m_messages;
    bool m_hasMoreMessages = false;
    bool m_isLoading = false;
    bool m_isLoadingMessages = false;
    QString m_errorMessage;
    QString m_messagesError;
    QHash<QString, QString> m_fileNames;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_scope;
};

} // namespace kov
