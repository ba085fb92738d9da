#pragma once

// The screens of the account's GitHub connections: the Connections panel (the connected accounts, Connect,
// Reconnect, Disconnect with its confirmation) and a Kov's "Connected apps" panel (its access mode, what it
// can use under All, and one grant section per connection under Selected).

#include "connections/connectionsfeature.h"
#include "connections/connectionsmodel.h"
#include "connections/kovaccessmodel.h"
#include "connections/kovgrantsmodel.h"
#include "core/listmodel.h"
#include "mcp/kovmcpgrantsmodel.h"
#include "records/githubconnection.h"
#include "records/mcpconnection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class PanelRouter;

namespace ConnectionTexts {
// "Connected", "Expired", "Access revoked", "Needs attention", "Unknown state".
QString statusText(ConnectionStatus status);
// "GitHub" for github, any other provider capitalised, then " · " and the status.
QString statusLine(const Connection &connection);
// "Access: repo, read:org"; empty without scopes.
QString scopesLine(const Connection &connection);
} // namespace ConnectionTexts

// How a status reads: good, needing a look, or broken. Upper case: QML reads no lower-case enumerator.
namespace StatusTone {
Q_NAMESPACE
QML_ELEMENT
enum Tone { Pass, Warning, Alert };
Q_ENUM_NS(Tone)
} // namespace StatusTone

struct ConnectionRowItem
{
    Connection connection;
    bool disconnecting = false;
    friend bool operator==(const ConnectionRowItem &, const ConnectionRowItem &) = default;
};

class ConnectionRowListModel : public ListModel<ConnectionRowItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("The rows of the Connections panel.")

public:
    enum Role {
        ConnectionIdRole = Qt::UserRole + 1,
        AccountLabelRole,
        ProviderNameRole,
        StatusTextRole,
        StatusToneRole,    // StatusTone
        ScopesTextRole,    // empty without scopes
        ExplanationRole,   // empty for a working connection
        CanReconnectRole,  // not connected
        DisconnectingRole, // its disconnect request is in flight
    };
    Q_ENUM(Role)

    explicit ConnectionRowListModel(QObject *parent = nullptr);
    void setRows(const QList<Connection> &connections, const QSet<QString> &disconnecting);

protected:
    QVariant roleData(const ConnectionRowItem &row, int role) const override;
};

// The Connections panel over the account's connections model.
class ConnectionsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::ConnectionsModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(kov::ConnectionRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmptyText READ showsEmptyText NOTIFY stateChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged)
    Q_PROPERTY(bool canCancelConnect READ canCancelConnect NOTIFY stateChanged)
    Q_PROPERTY(QString connectTitle READ connectTitle NOTIFY stateChanged)
    Q_PROPERTY(bool confirmsDisconnect READ confirmsDisconnect NOTIFY pendingChanged)
    Q_PROPERTY(QString disconnectMessage READ disconnectMessage NOTIFY pendingChanged)
    Q_PROPERTY(QString githubHeader READ githubHeader CONSTANT)
    Q_PROPERTY(QString githubFooter READ githubFooter CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString reconnectTitle READ reconnectTitle CONSTANT)
    Q_PROPERTY(QString disconnectTitle READ disconnectTitle CONSTANT)
    Q_PROPERTY(QString disconnectQuestion READ disconnectQuestion CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)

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

// One line of what a Kov can use under All access.
struct ImplicitAccessLine
{
    QString id;
    QString title;
    QString detail;
    QString note;   // empty for a working connection
    QString symbol; // a GitHub account or an MCP server
    friend bool operator==(const ImplicitAccessLine &, const ImplicitAccessLine &) = default;
};

class ImplicitAccessListModel : public ListModel<ImplicitAccessLine>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("What a Kov can use under All access.")

public:
    enum Role {
        LineIdRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        NoteRole,
        SymbolRole,
    };
    Q_ENUM(Role)

    explicit ImplicitAccessListModel(QObject *parent = nullptr);
    // The GitHub accounts first, then the MCP servers.
    void setConnections(const QList<Connection> &connections, const QList<McpConnection> &servers = {});

protected:
    QVariant roleData(const ImplicitAccessLine &row, int role) const override;
};

// One connection's grant section, as the Kov connections panel draws it.
struct GrantSectionItem
{
    QString connectionId;
    QString accountLabel;
    QString statusLine;        // "GitHub · Expired"
    bool enabled = false;      // the draft lets the Kov use the account
    bool toggleLocked = false; // not connected and no saved grant: it cannot be turned on
    bool loadingRepositories = false;
    bool repositoriesLoaded = false;
    QString repositoriesTitle; // "Repositories (2 chosen)"
    bool showsNoRepository = false;
    QVariantList repositories; // {name, chosen, available}
    QVariantList operations;   // {operation, label, on}
    QString validation;
    QString error;
    bool hasGrant = false;
    bool busy = false;
    bool canSave = false;
    friend bool operator==(const GrantSectionItem &, const GrantSectionItem &) = default;
};

class GrantSectionListModel : public ListModel<GrantSectionItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("The grant sections of a Kov's connections panel.")

public:
    enum Role {
        ConnectionIdRole = Qt::UserRole + 1,
        AccountLabelRole,
        StatusLineRole,
        GrantEnabledRole,
        ToggleLockedRole,
        LoadingRepositoriesRole,
        RepositoriesLoadedRole,
        RepositoriesTitleRole,
        ShowsNoRepositoryRole,
        RepositoriesRole,
        OperationsRole,
        ValidationRole,
        ErrorRole,
        HasGrantRole,
        BusyRole,
        CanSaveRole,
    };
    Q_ENUM(Role)

    explicit GrantSectionListModel(QObject *parent = nullptr);
    void setModel(const KovGrantsModel *grants);

    // One section as the model reads now.
    static GrantSectionItem section(const KovGrantsModel &grants, const Connection &connection);

protected:
    QVariant roleData(const GrantSectionItem &row, int role) const override;
};

// The current access settings of the Kov an editor shows, as the values of the editor's rows that lead to
// the access panels, keyed by the panel kind.
class KovAccessSummary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Panel kind (as a number) -> the row's value; a kind without a value is absent.
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)

public:
    explicit KovAccessSummary(QObject *parent = nullptr);
    ~KovAccessSummary() override;

    // Makes and loads the access model of the Kov with `kovId`; nothing for an empty id (a new Kov).
    Q_INVOKABLE void open(kov::ConnectionsFeature *feature, const QString &kovId);
    // The same over a model made elsewhere; not owned.
    void show(KovAccessModel *access);
    KovAccessModel *access() const { return m_access; }

    static QVariantMap values(const std::optional<QString> &connectionSummary,
                              const std::optional<QString> &delegationSummary);
    QVariantMap values() const;

Q_SIGNALS:
    void valuesChanged();

private:
    QPointer<KovAccessModel> m_access;
    bool m_ownsModel = false;
};

// A Kov's "Connected apps" panel: its access mode, and under Selected its grants per connection.
class KovConnectionsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::KovAccessModel *access READ access NOTIFY modelsChanged)
    Q_PROPERTY(kov::KovGrantsModel *grants READ grants NOTIFY modelsChanged)
    Q_PROPERTY(kov::ConnectionsModel *accounts READ accounts NOTIFY modelsChanged)
    // The Kov's MCP grants, whose servers the All list names; the MCP sections hold the model.
    Q_PROPERTY(kov::KovMcpGrantsModel *mcpGrants READ mcpGrants WRITE setMcpGrants NOTIFY modelsChanged)
    Q_PROPERTY(QString kovName READ kovName NOTIFY modelsChanged)
    Q_PROPERTY(kov::GrantSectionListModel *sections READ sections CONSTANT)
    Q_PROPERTY(kov::ImplicitAccessListModel *implicitLines READ implicitLines CONSTANT)
    Q_PROPERTY(bool isAll READ isAll NOTIFY stateChanged)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY stateChanged)
    Q_PROPERTY(bool showsModeLoading READ showsModeLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isSavingMode READ isSavingMode NOTIFY stateChanged)
    Q_PROPERTY(QString accessError READ accessError NOTIFY stateChanged)
    Q_PROPERTY(QString grantsError READ grantsError NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged)
    Q_PROPERTY(bool showsImplicitEmpty READ showsImplicitEmpty NOTIFY stateChanged)
    Q_PROPERTY(bool showsConnectButton READ showsConnectButton NOTIFY stateChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged)
    Q_PROPERTY(QString connectTitle READ connectTitle NOTIFY stateChanged)
    Q_PROPERTY(QString allDetail READ allDetail NOTIFY modelsChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY modelsChanged)
    Q_PROPERTY(QString implicitHeader READ implicitHeader NOTIFY modelsChanged)
    Q_PROPERTY(QString implicitEmptyText READ implicitEmptyText NOTIFY modelsChanged)
    Q_PROPERTY(QString sectionFooter READ sectionFooter NOTIFY modelsChanged)
    Q_PROPERTY(QString accessHint READ accessHint NOTIFY modelsChanged)
    Q_PROPERTY(QString accessHeader READ accessHeader CONSTANT)
    Q_PROPERTY(QString accessFooter READ accessFooter CONSTANT)
    Q_PROPERTY(QString allTitle READ allTitle CONSTANT)
    Q_PROPERTY(QString selectedTitle READ selectedTitle CONSTANT)
    Q_PROPERTY(QString selectedDetail READ selectedDetail CONSTANT)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    Q_PROPERTY(QString connectSomethingElse READ connectSomethingElse CONSTANT)
    Q_PROPERTY(QString loadingRepositoriesText READ loadingRepositoriesText CONSTANT)
    Q_PROPERTY(QString noRepositoryText READ noRepositoryText CONSTANT)
    Q_PROPERTY(QString notVisibleText READ notVisibleText CONSTANT)
    Q_PROPERTY(QString removeAccessTitle READ removeAccessTitle CONSTANT)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT)

public:
    explicit KovConnectionsScreen(QObject *parent = nullptr);
    ~KovConnectionsScreen() override;

    // Makes the panel's own models for the Kov of the router's shown panel, and loads them.
    Q_INVOKABLE void open(kov::ConnectionsFeature *feature, kov::PanelRouter *panels);
    // The same over models made elsewhere (scenes, tests); the screen does not own them.
    Q_INVOKABLE void show(kov::KovAccessModel *access, kov::KovGrantsModel *grants, kov::ConnectionsModel *accounts,
                          const QString &kovName);

    KovAccessModel *access() const { return m_access; }
    KovGrantsModel *grants() const { return m_grants; }
    ConnectionsModel *accounts() const { return m_accounts; }
    KovMcpGrantsModel *mcpGrants() const { return m_mcpGrants; }
    void setMcpGrants(KovMcpGrantsModel *mcpGrants);
    QString kovName() const { return m_kovName; }
    GrantSectionListModel *sections() const { return m_sections; }
    ImplicitAccessListModel *implicitLines() const { return m_implicit; }

    bool isAll() const { return m_access && m_access->isAll(); }
    bool isSelected() const { return m_access && m_access->isSelected(); }
    bool showsModeLoading() const { return !m_access || !m_access->hasConnectionMode(); }
    bool isSavingMode() const { return m_access && m_access->isSaving(); }
    QString accessError() const { return m_access ? m_access->errorMessage() : QString(); }
    QString grantsError() const { return m_grants ? m_grants->loadError() : QString(); }
    bool showsEmptyState() const;
    bool showsImplicitEmpty() const;
    bool showsConnectButton() const { return m_accounts != nullptr; }
    bool isConnecting() const { return m_accounts && m_accounts->isConnecting(); }
    QString connectTitle() const { return ConnectionsScreen::connectTitle(isConnecting()); }

    static QString allDetail(const QString &kovName);
    static QString emptyText(const QString &kovName);
    static QString implicitHeader(const QString &kovName);
    static QString implicitEmptyText(const QString &kovName);
    static QString sectionFooter(const QString &kovName);
    static QString accessHint(const QString &kovName);
    QString allDetail() const { return allDetail(m_kovName); }
    QString emptyText() const { return emptyText(m_kovName); }
    QString implicitHeader() const { return implicitHeader(m_kovName); }
    QString implicitEmptyText() const { return implicitEmptyText(m_kovName); }
    QString sectionFooter() const { return sectionFooter(m_kovName); }
    QString accessHint() const { return accessHint(m_kovName); }
    static QString accessHeader() { return tr("Connections"); }
    static QString accessFooter() { return KovAccessModel::connectionsFooter(); }
    static QString allTitle();
    static QString selectedTitle();
    static QString selectedDetail() { return tr("Only the accounts and tools you choose below."); }
    static QString loadingText() { return tr("Loading"); }
    static QString connectSomethingElse() { return tr("Connect something else"); }
    static QString loadingRepositoriesText() { return tr("Loading repositories"); }
    static QString noRepositoryText()
    {
        return tr("No repository is available. Install the GitHub App on a repository first.");
    }
    static QString notVisibleText() { return tr("(no longer visible)"); }
    static QString removeAccessTitle() { return tr("Remove access"); }
    static QString saveTitle() { return tr("Save"); }

    Q_INVOKABLE void load();
    // The access choice: after the service confirmed a new mode, the grants load again.
    Q_INVOKABLE void chooseAll();
    Q_INVOKABLE void chooseSelected();
    // The empty state's "Connect GitHub": the browser flow, then the grants again, whatever its outcome.
    Q_INVOKABLE void connectGitHub();
    // "Connect something else": the account's Connections panel, MCP part first.
    Q_INVOKABLE void openMoreConnections(kov::PanelRouter *panels);

    // One connection's grant section.
    Q_INVOKABLE void setEnabled(const QString &connectionId, bool enabled);
    Q_INVOKABLE void showRepositories(const QString &connectionId);
    Q_INVOKABLE void toggleRepository(const QString &connectionId, const QString &fullName);
    Q_INVOKABLE void toggleOperation(const QString &connectionId, const QString &operation);
    Q_INVOKABLE void save(const QString &connectionId);
    Q_INVOKABLE void removeAccess(const QString &connectionId);

Q_SIGNALS:
    void modelsChanged();
    void stateChanged();

private:
    void choose(ConnectionAccessMode mode);
    void reloadGrants();
    void followConnect();
    void refresh();

    QPointer<KovAccessModel> m_access;
    QPointer<KovGrantsModel> m_grants;
    QPointer<ConnectionsModel> m_accounts;
    QPointer<KovMcpGrantsModel> m_mcpGrants;
    bool m_ownsModels = false;
    // connectGitHub() started the accounts' connect, which has not ended yet.
    bool m_reloadAfterConnect = false;
    QString m_kovName;
    GrantSectionListModel *m_sections;   // a child
    ImplicitAccessListModel *m_implicit; // a child
};

} // namespace kov
