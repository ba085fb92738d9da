#pragma once

// The MCP part of the account's Connections panel: messages, the card that follows a new connection, the
// connected servers with their state and actions, the API-key form, the server directory (featured cards
// and rows by category) and adding a server by its address. Disconnecting asks first.

#include "core/listmodel.h"
#include "mcp/mcpconnectionsmodel.h"
#include "mcp/mcpfeature.h"
#include "records/account.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class KovListModel;
class PanelRouter;

// What a directory entry offers, for QML. Upper case: QML reads no lower-case enumerator.
namespace DirectoryEntry {
Q_NAMESPACE
QML_ELEMENT
enum State { Connectable, Connected, Unavailable };
Q_ENUM_NS(State)
} // namespace DirectoryEntry

struct McpServerRowItem
{
    McpConnection connection;
    bool reconnecting = false;
    bool refreshing = false;
    bool reviewing = false;
    bool disconnecting = false;
    friend bool operator==(const McpServerRowItem &, const McpServerRowItem &) = default;
};

// The account's MCP servers, one row each.
class McpServerRowListModel : public ListModel<McpServerRowItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("The MCP server rows of the Connections panel.")

public:
    enum Role {
        ConnectionIdRole = Qt::UserRole + 1,
        TitleRole,
        StatusTextRole,
        StatusToneRole, // StatusTone
        DetailLineRole,
        ExplanationRole, // empty for a working server
        ShowsChangedToolsRole,
        SignInTitleRole, // "Enter key" or "Sign in again"; empty when the status cannot be signed in again
        ReconnectingRole,
        RefreshingRole,
        ReviewingRole,
        DisconnectingRole,
    };
    Q_ENUM(Role)

    explicit McpServerRowListModel(QObject *parent = nullptr);
    void setModel(const McpConnectionsModel *model);

    // "host · 3 tools · server 1.2": the address itself when it has no host.
    static QString detailLine(const McpConnection &connection);
    static QString signInTitle(const McpConnection &connection);

protected:
    QVariant roleData(const McpServerRowItem &row, int role) const override;
};

struct DirectoryEntryItem
{
    DirectoryServer server;
    DirectoryEntryState state = DirectoryEntryState::connectable;
    bool busy = false;
    QString heading;             // the category's name on the first row of a group
    bool separatorAfter = false; // the last row of a group that another group follows
    friend bool operator==(const DirectoryEntryItem &, const DirectoryEntryItem &) = default;
};

// Directory entries: the featured cards, or the other servers by category.
class DirectoryEntryListModel : public ListModel<DirectoryEntryItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Directory entries of the Connections panel.")

public:
    enum Role {
        ServerIdRole = Qt::UserRole + 1,
        NameRole,
        DescriptionRole,
        RemoteIconRole, // an accepted https address, or empty for the letter tile
        LetterRole,
        PaletteIndexRole,
        EntryStateRole, // DirectoryEntry::State
        BusyRole,
        HeadingRole,
        SeparatorAfterRole,
        ConnectedTextRole, // "<name> is connected", for accessibility
        ConnectHintRole,   // "Connect <name>"
    };
    Q_ENUM(Role)

    explicit DirectoryEntryListModel(QObject *parent = nullptr);
    void setEntries(QList<DirectoryEntryItem> entries);

protected:
    QVariant roleData(const DirectoryEntryItem &row, int role) const override;
};

// The fixed texts of the MCP servers section and its directory views.
class McpServerTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString serversHeader READ serversHeader CONSTANT)
    Q_PROPERTY(QString serversFooter READ serversFooter CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString changedToolsText READ changedToolsText CONSTANT)
    Q_PROPERTY(QString apiKeyFooter READ apiKeyFooter CONSTANT)
    Q_PROPERTY(QString quickAddHeader READ quickAddHeader CONSTANT)
    Q_PROPERTY(QString quickAddFooter READ quickAddFooter CONSTANT)
    Q_PROPERTY(QString directoryUnavailableText READ directoryUnavailableText CONSTANT)
    Q_PROPERTY(QString moreHeader READ moreHeader CONSTANT)
    Q_PROPERTY(QString addByUrlHeader READ addByUrlHeader CONSTANT)
    Q_PROPERTY(QString addByUrlFooter READ addByUrlFooter CONSTANT)
    Q_PROPERTY(QString disconnectQuestion READ disconnectQuestion CONSTANT)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)
    Q_PROPERTY(QString urlPlaceholder READ urlPlaceholder CONSTANT)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT)
    Q_PROPERTY(QString headerPlaceholder READ headerPlaceholder CONSTANT)
    Q_PROPERTY(QString keyPlaceholder READ keyPlaceholder CONSTANT)
    Q_PROPERTY(QString headerFieldName READ headerFieldName CONSTANT)
    Q_PROPERTY(QString keyFieldName READ keyFieldName CONSTANT)
    Q_PROPERTY(QString urlFieldName READ urlFieldName CONSTANT)
    Q_PROPERTY(QString nameFieldName READ nameFieldName CONSTANT)
    Q_PROPERTY(QString dismissTitle READ dismissTitle CONSTANT)
    Q_PROPERTY(QString chooseToolsTitle READ chooseToolsTitle CONSTANT)
    Q_PROPERTY(QString reviewTitle READ reviewTitle CONSTANT)
    Q_PROPERTY(QString refreshTitle READ refreshTitle CONSTANT)
    Q_PROPERTY(QString disconnectTitle READ disconnectTitle CONSTANT)
    Q_PROPERTY(QString connectTitle READ connectTitle CONSTANT)
    Q_PROPERTY(QString connectedTitle READ connectedTitle CONSTANT)
    Q_PROPERTY(QString unavailableText READ unavailableText CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString saveKeyTitle READ saveKeyTitle CONSTANT)

public:
    using QObject::QObject;

    static QString serversHeader() { return tr("MCP servers"); }
    static QString serversFooter();
    static QString emptyText();
    static QString changedToolsText();
    static QString apiKeyFooter();
    static QString quickAddHeader() { return tr("Quick add"); }
    static QString quickAddFooter();
    static QString directoryUnavailableText();
    static QString moreHeader() { return tr("More"); }
    static QString addByUrlHeader() { return tr("Add server by URL"); }
    static QString addByUrlFooter();
    static QString disconnectQuestion() { return tr("Disconnect this server?"); }
    static QString waitingText();
    static QString urlPlaceholder() { return QStringLiteral("https://example.com/mcp"); }
    static QString namePlaceholder() { return tr("Name (optional)"); }
    static QString headerPlaceholder() { return tr("Header name, for example X-API-Key"); }
    static QString keyPlaceholder() { return tr("Key"); }
    static QString headerFieldName() { return tr("Header name"); }
    static QString keyFieldName() { return tr("API key"); }
    static QString urlFieldName() { return tr("Server address"); }
    static QString nameFieldName() { return tr("Server name"); }
    static QString dismissTitle() { return tr("Dismiss"); }
    static QString chooseToolsTitle() { return tr("Choose tools for a Kov"); }
    static QString reviewTitle() { return tr("Review changes"); }
    static QString refreshTitle() { return tr("Refresh"); }
    static QString disconnectTitle() { return tr("Disconnect"); }
    static QString connectTitle() { return tr("Connect"); }
    static QString connectedTitle() { return tr("Connected"); }
    static QString unavailableText() { return tr("Temporarily unavailable"); }
    static QString cancelTitle() { return tr("Cancel"); }
    static QString saveKeyTitle() { return tr("Save key"); }
};

class McpServersScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("app/kovlistmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::McpConnectionsModel *model READ model WRITE setModel NOTIFY modelChanged)
    // The Kovs the tool chooser offers, and where it opens them.
    Q_PROPERTY(kov::KovListModel *kovList READ kovList WRITE setKovList NOTIFY kovsChanged)
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY kovsChanged)
    Q_PROPERTY(kov::McpServerRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(kov::DirectoryEntryListModel *featured READ featured CONSTANT)
    Q_PROPERTY(kov::DirectoryEntryListModel *more READ more CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY stateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    Q_PROPERTY(QString justConnectedText READ justConnectedText NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmptyText READ showsEmptyText NOTIFY stateChanged)
    Q_PROPERTY(bool showsDirectoryUnavailable READ showsDirectoryUnavailable NOTIFY stateChanged)
    Q_PROPERTY(bool showsAddByUrl READ showsAddByUrl NOTIFY stateChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged)
    Q_PROPERTY(bool isConnectingUrl READ isConnectingUrl NOTIFY stateChanged)
    Q_PROPERTY(bool isWaitingForBrowser READ isWaitingForBrowser NOTIFY stateChanged)
    Q_PROPERTY(QString urlText READ urlText WRITE setUrlText NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY fieldsChanged)
    Q_PROPERTY(bool canConnectUrl READ canConnectUrl NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasApiKeyRequest READ hasApiKeyRequest NOTIFY stateChanged)
    Q_PROPERTY(QString apiKeyHeader READ apiKeyHeader NOTIFY stateChanged)
    Q_PROPERTY(QString apiKeyInstruction READ apiKeyInstruction NOTIFY stateChanged)
    Q_PROPERTY(QString apiKeyError READ apiKeyError NOTIFY stateChanged)
    Q_PROPERTY(bool isSavingApiKey READ isSavingApiKey NOTIFY stateChanged)
    Q_PROPERTY(QString headerName READ headerName WRITE setHeaderName NOTIFY fieldsChanged)
    Q_PROPERTY(bool canSaveKey READ canSaveKey NOTIFY fieldsChanged)
    Q_PROPERTY(bool confirmsDisconnect READ confirmsDisconnect NOTIFY pendingChanged)
    Q_PROPERTY(QString disconnectMessage READ disconnectMessage NOTIFY pendingChanged)
    Q_PROPERTY(QString directKovName READ directKovName NOTIFY kovsChanged)
    Q_PROPERTY(QVariantList kovChoices READ kovChoices NOTIFY kovsChanged)
    Q_PROPERTY(QString chooseToolsHint READ chooseToolsHint NOTIFY kovsChanged)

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
    QVariantList kovChoices() const;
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
    void clearAddedAddress();
    std::optional<Kov> directKov() const;
    QList<Kov> kovs() const;

    QPointer<McpConnectionsModel> m_model;
    QPointer<KovListModel> m_kovList;
    QPointer<PanelRouter> m_panels;
    McpServerRowListModel *m_rows;       // a child
    DirectoryEntryListModel *m_featured; // a child
    DirectoryEntryListModel *m_more;     // a child
    QString m_urlText;
    QString m_nameText;
    QString m_headerName;
    std::optional<McpConnection> m_pendingDisconnect;
    // connectAddress() sent the fields, and no address has been added since.
    bool m_clearWhenAdded = false;
};

} // namespace kov
