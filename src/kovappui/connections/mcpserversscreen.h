#pragma once

#include "app/kovlistmodel.h"
#include "connections/directoryentrylistmodel.h"
#include "connections/mcpserverrowlistmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "records/account.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class KovListModel;
class PanelRouter;

// The MCP part of the Connections panel: the account's servers, the directory, adding one by address or
// API key, and the texts and states the section shows for each step.
class McpServersScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::McpConnectionsModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    // The Kovs the tool chooser offers, and where it opens them.
    Q_PROPERTY(kov::KovListModel *kovList READ kovList WRITE setKovList NOTIFY kovsChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY kovsChanged FINAL)
    Q_PROPERTY(kov::McpServerRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(kov::DirectoryEntryListModel *featured READ featured CONSTANT FINAL)
    Q_PROPERTY(kov::DirectoryEntryListModel *more READ more CONSTANT FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString justConnectedText READ justConnectedText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmptyText READ showsEmptyText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsDirectoryUnavailable READ showsDirectoryUnavailable NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsAddByUrl READ showsAddByUrl NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isConnectingUrl READ isConnectingUrl NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isWaitingForBrowser READ isWaitingForBrowser NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString urlText READ urlText WRITE setUrlText NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool canConnectUrl READ canConnectUrl NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool hasApiKeyRequest READ hasApiKeyRequest NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString apiKeyHeader READ apiKeyHeader NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString apiKeyInstruction READ apiKeyInstruction NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString apiKeyError READ apiKeyError NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSavingApiKey READ isSavingApiKey NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString headerName READ headerName WRITE setHeaderName NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool canSaveKey READ canSaveKey NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool confirmsDisconnect READ confirmsDisconnect NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString disconnectMessage READ disconnectMessage NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString directKovName READ directKovName NOTIFY kovsChanged FINAL)
    Q_PROPERTY(kov::KovRowsModel *kovChoices READ kovChoices CONSTANT FINAL)
    Q_PROPERTY(bool hasKovChoices READ hasKovChoices NOTIFY kovsChanged FINAL)
    Q_PROPERTY(QString chooseToolsHint READ chooseToolsHint NOTIFY kovsChanged FINAL)

public:
    explicit McpServersScreen(QObject *parent = nullptr);
    ~McpServersScreen() override;

    McpConnectionsModel *model() const { return m_model; }
    void setModel(McpConnectionsModel *model);
    KovListModel *kovList() const;
    void setKovList(KovListModel *list);
    PanelRouter *panels() const;
    void setPanels(PanelRouter *panels);
    McpServerRowListModel *rows() const { return m_rows; }
    DirectoryEntryListModel *featured() const { return m_featured; }
    DirectoryEntryListModel *more() const { return m_more; }

    // The directory's cards and rows, as the model tells each entry's state and whether it connects.
    static QList<DirectoryEntryItem> featuredEntries(const McpConnectionsModel &model);
    static QList<DirectoryEntryItem> moreEntries(const McpConnectionsModel &model);

    QString errorText() const { return m_model ? m_model->errorMessage() : QString(); }
    QString errorAccessibleName() const { return tr("Error: %1").arg(errorText()); }
    QString noticeText() const { return m_model ? m_model->notice() : QString(); }
    // Empty while no connection was just made.
    QString justConnectedText() const;
    bool showsEmptyText() const { return m_model && m_model->hasLoaded() && m_model->connections().isEmpty(); }
    bool showsDirectoryUnavailable() const;
    bool showsAddByUrl() const { return m_model && m_model->customUrlsAllowed(); }
    bool isConnecting() const { return m_model && m_model->isConnecting(); }
    bool isConnectingUrl() const { return m_model && m_model->connecting().contains(QStringLiteral("url")); }
    bool isWaitingForBrowser() const { return m_model && m_model->isWaitingForBrowser(); }

    QString urlText() const { return m_urlText; }
    void setUrlText(const QString &text);
    QString nameText() const { return m_nameText; }
    void setNameText(const QString &text);
    bool canConnectUrl() const;

    bool hasApiKeyRequest() const { return m_model && m_model->hasApiKeyRequest(); }
    QString apiKeyHeader() const;
    QString apiKeyInstruction() const;
    QString apiKeyError() const { return m_model ? m_model->apiKeyError() : QString(); }
    bool isSavingApiKey() const { return m_model && m_model->isSavingApiKey(); }
    // Kept for the whole life of the panel: a header name typed once is offered again for the next server.
    QString headerName() const { return m_headerName; }
    void setHeaderName(const QString &text);
    // A header name that is not blank (spaces and tabs), a key that is not empty, and no key being sent.
    static bool canSaveKey(const QString &headerName, const QString &key, bool saving);
    bool canSaveKey() const;

    bool confirmsDisconnect() const { return m_pendingDisconnect.has_value(); }
    QString disconnectMessage() const;

    // The Kov whose panels are open, when the chooser offers it: a button; else a menu of the Kovs.
    QString directKovName() const;
    KovRowsModel *kovChoices() const { return m_kovChoices; }
    bool hasKovChoices() const { return !kovs().isEmpty(); }
    QString chooseToolsHint() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void dismissJustConnected();
    Q_INVOKABLE void connectServer(const QString &serverId);
    Q_INVOKABLE void connectAddress();
    Q_INVOKABLE void reconnect(const QString &connectionId);
    Q_INVOKABLE void refresh(const QString &connectionId);
    Q_INVOKABLE void review(const QString &connectionId);
    Q_INVOKABLE void requestDisconnect(const QString &connectionId);
    Q_INVOKABLE void confirmDisconnect();
    Q_INVOKABLE void dismissDisconnect();
    Q_INVOKABLE void saveKey();
    Q_INVOKABLE void cancelKey();
    Q_INVOKABLE void cancelSignIn();
    // Opens that Kov's "Connected apps" panel, where its MCP tools are chosen.
    Q_INVOKABLE void openKov(const QString &kovId);

Q_SIGNALS:
    void modelChanged();
    void kovsChanged();
    void stateChanged();
    void fieldsChanged();
    void pendingChanged();

private:
    void refreshRows();
    void refreshKovChoices();
    void clearAddedAddress();
    std::optional<Kov> directKov() const;
    QList<Kov> kovs() const;

    QPointer<McpConnectionsModel> m_model;
    QPointer<KovListModel> m_kovList;
    QPointer<PanelRouter> m_panels;
    McpServerRowListModel *m_rows;       // a child
    DirectoryEntryListModel *m_featured; // a child
    DirectoryEntryListModel *m_more;     // a child
    KovRowsModel *m_kovChoices;          // a child
    QString m_urlText;
    QString m_nameText;
    QString m_headerName;
    std::optional<McpConnection> m_pendingDisconnect;
    // connectAddress() sent the fields, and no address has been added since.
    bool m_clearWhenAdded = false;
};

} // namespace kov
