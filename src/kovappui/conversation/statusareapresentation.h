#pragma once

// The band of notices under the transcript: the conversation's error, the reconnecting banner, how the last
// reply ended, the phase of the reply in progress, the steering sent to it and the messages waiting their
// turn. Everything is read from the conversation model; every button calls one of its operations.

#include "conversation/chatmessage.h"
#include "conversation/queuelistmodel.h"
#include "conversation/steerlistmodel.h"
#include "records/queue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class ConversationModel;

// What the status area reads of a conversation.
struct StatusAreaState
{
    QString errorMessage;
    QString disconnectedNotice;
    QString runNotice;
    bool canRetry = false;
    RunPhase phase = RunPhase::idle;
    QString phaseText;
    QList<Steer> steers; // of the active run
    QList<Submission> queue;
    bool isQueueFull = false;
};

class StatusAreaPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY conversationChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString disconnectedNotice READ disconnectedNotice NOTIFY changed FINAL)
    Q_PROPERTY(QString runNotice READ runNotice NOTIFY changed FINAL)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed FINAL)
    Q_PROPERTY(bool showsPhase READ showsPhase NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseSymbol READ phaseSymbol NOTIFY changed FINAL)
    Q_PROPERTY(kov::SteerListModel *steers READ steers CONSTANT FINAL)
    Q_PROPERTY(kov::QueueListModel *queue READ queue CONSTANT FINAL)
    Q_PROPERTY(QString queueHeader READ queueHeader NOTIFY changed FINAL)
    Q_PROPERTY(bool isQueueFull READ isQueueFull NOTIFY changed FINAL)
    Q_PROPERTY(QString queueFullText READ queueFullText CONSTANT FINAL)
    Q_PROPERTY(QString dismissTitle READ dismissTitle CONSTANT FINAL)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT FINAL)
    Q_PROPERTY(QString retryHint READ retryHint CONSTANT FINAL)
    Q_PROPERTY(QString withdrawTitle READ withdrawTitle CONSTANT FINAL)
    Q_PROPERTY(QString retryNowTitle READ retryNowTitle CONSTANT FINAL)

public:
    explicit StatusAreaPresentation(QObject *parent = nullptr);
    ~StatusAreaPresentation() override;

    static QString dismissTitle() { return tr("Dismiss"); }
    static QString retryTitle() { return tr("Retry"); }
    static QString retryHint() { return tr("Starts a new reply to the same message. It does not resume the old one."); }
    static QString withdrawTitle() { return tr("Withdraw"); }
    static QString retryNowTitle() { return tr("Retry now"); }
    static QString queueFullText();

    // The rules of the rows.
    static QString errorAccessibleName(const QString &error);
    // The phase row's symbol; nothing when the phase shows no row.
    static std::optional<QString> phaseSymbol(RunPhase phase);
    // The short text shown and the long one spoken.
    static std::pair<QString, QString> steerOutcome(SteerStatus status);
    static QList<SteerRow> steerRows(const QList<Steer> &steers);
    static QList<QueueRow> queueRows(const QList<Submission> &queue);
    static QString queueHeader(int count);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);
    // Without a conversation: shows this state (fixed scenes).
    void setState(const StatusAreaState &state);
    const StatusAreaState &state() const { return m_state; }

    QString errorText() const { return m_state.errorMessage; }
    QString errorAccessibleName() const { return errorAccessibleName(m_state.errorMessage); }
    QString disconnectedNotice() const { return m_state.disconnectedNotice; }
    QString runNotice() const { return m_state.runNotice; }
    bool canRetry() const { return m_state.canRetry; }
    bool showsPhase() const { return phaseSymbol(m_state.phase).has_value(); }
    QString phaseText() const { return m_state.phaseText; }
    QString phaseSymbol() const { return phaseSymbol(m_state.phase).value_or(QString()); }
    SteerListModel *steers() const { return m_steers; }
    QueueListModel *queue() const { return m_queue; }
    QString queueHeader() const { return queueHeader(int(m_state.queue.size())); }
    bool isQueueFull() const { return m_state.isQueueFull; }

    Q_INVOKABLE void clearError();
    Q_INVOKABLE void reconnect();
    Q_INVOKABLE void retryLastRun();
    Q_INVOKABLE void withdrawSubmission(const QString &submissionId);

Q_SIGNALS:
    void conversationChanged();
    void changed();

private:
    void refresh();
    void show(const StatusAreaState &state);

    QPointer<ConversationModel> m_conversation;
    QList<QMetaObject::Connection> m_connections;
    StatusAreaState m_state;
    SteerListModel *m_steers;
    QueueListModel *m_queue;
};

} // namespace kov
