#pragma once

#include "connections/connectionrowlistmodel.h"
#include "connections/connectionsmodel.h"
#include "records/githubconnection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// The Connections panel over the account's connections model.
class ConnectionsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::ConnectionsModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::ConnectionRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmptyText READ showsEmptyText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canCancelConnect READ canCancelConnect NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString connectTitle READ connectTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool confirmsDisconnect READ confirmsDisconnect NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString disconnectMessage READ disconnectMessage NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString githubHeader READ githubHeader CONSTANT FINAL)
    Q_PROPERTY(QString githubFooter READ githubFooter CONSTANT FINAL)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT FINAL)
    Q_PROPERTY(QString reconnectTitle READ reconnectTitle CONSTANT FINAL)
    Q_PROPERTY(QString disconnectTitle READ disconnectTitle CONSTANT FINAL)
    Q_PROPERTY(QString disconnectQuestion READ disconnectQuestion CONSTANT FINAL)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT FINAL)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT FINAL)

public:
    explicit ConnectionsScreen(QObject *parent = nullptr);
    ~ConnectionsScreen() override;

    // "Connect GitHub", or "Connecting…" while a connect flow runs.
    static QString connectTitle(bool connecting);
    // The empty text only once a load has ended with nothing to list.
    static bool showsEmptyText(bool hasConnections, bool hasLoaded);
    static QString disconnectMessage(const QString &accountLabel);

    ConnectionsModel *model() const { return m_model; }
    void setModel(ConnectionsModel *model);
    ConnectionRowListModel *rows() const { return m_rows; }

    QString errorText() const { return m_model ? m_model->errorMessage() : QString(); }
    QString noticeText() const { return m_model ? m_model->notice() : QString(); }
    QString errorAccessibleName() const { return tr("Error: %1").arg(errorText()); }
    bool showsEmptyText() const;
    bool isConnecting() const { return m_model && m_model->isConnecting(); }
    bool canCancelConnect() const { return m_model && m_model->isWaitingForBrowser(); }
    QString connectTitle() const { return connectTitle(isConnecting()); }
    bool confirmsDisconnect() const { return m_pendingDisconnect.has_value(); }
    QString disconnectMessage() const;

    static QString githubHeader() { return tr("GitHub"); }
    static QString githubFooter();
    static QString emptyText();
    static QString reconnectTitle() { return tr("Reconnect"); }
    static QString disconnectTitle() { return tr("Disconnect"); }
    static QString disconnectQuestion() { return tr("Disconnect this account?"); }
    static QString cancelTitle() { return tr("Cancel"); }
    static QString waitingText();

    Q_INVOKABLE void load();
    // Connect GitHub, and Reconnect: the same browser flow.
    Q_INVOKABLE void connectAccount();
    Q_INVOKABLE void cancelConnect();
    // Disconnect asks first: the account waits for the answer.
    Q_INVOKABLE void requestDisconnect(const QString &connectionId);
    Q_INVOKABLE void confirmDisconnect();
    Q_INVOKABLE void dismissDisconnect();

Q_SIGNALS:
    void modelChanged();
    void stateChanged();
    void pendingChanged();

private:
    void refresh();

    QPointer<ConnectionsModel> m_model;
    ConnectionRowListModel *m_rows; // a child
    std::optional<Connection> m_pendingDisconnect;
};

} // namespace kov
