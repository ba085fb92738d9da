#pragma once

#include "connections/connectionsfeature.h"
#include "connections/connectionsmodel.h"
#include "connections/connectionsscreen.h"
#include "connections/grantsectionlistmodel.h"
#include "connections/implicitaccesslistmodel.h"
#include "connections/kovaccessmodel.h"
#include "connections/kovgrantsmodel.h"
#include "mcp/kovmcpgrantsmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class PanelRouter;

// A Kov's "Connected apps" panel: its access mode, and under Selected its grants per connection.
class KovConnectionsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::KovAccessModel *access READ access NOTIFY modelsChanged FINAL)
    Q_PROPERTY(kov::KovGrantsModel *grants READ grants NOTIFY modelsChanged FINAL)
    Q_PROPERTY(kov::ConnectionsModel *accounts READ accounts NOTIFY modelsChanged FINAL)
    // The Kov's MCP grants, whose servers the All list names; the MCP sections hold the model.
    Q_PROPERTY(kov::KovMcpGrantsModel *mcpGrants READ mcpGrants WRITE setMcpGrants NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString kovName READ kovName NOTIFY modelsChanged FINAL)
    Q_PROPERTY(kov::GrantSectionListModel *sections READ sections CONSTANT FINAL)
    Q_PROPERTY(kov::ImplicitAccessListModel *implicitLines READ implicitLines CONSTANT FINAL)
    Q_PROPERTY(bool isAll READ isAll NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsModeLoading READ showsModeLoading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSavingMode READ isSavingMode NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString accessError READ accessError NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString grantsError READ grantsError NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsImplicitEmpty READ showsImplicitEmpty NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsConnectButton READ showsConnectButton NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString connectTitle READ connectTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString allDetail READ allDetail NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString implicitHeader READ implicitHeader NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString implicitEmptyText READ implicitEmptyText NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString sectionFooter READ sectionFooter NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString accessHint READ accessHint NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString accessHeader READ accessHeader CONSTANT FINAL)
    Q_PROPERTY(QString accessFooter READ accessFooter CONSTANT FINAL)
    Q_PROPERTY(QString allTitle READ allTitle CONSTANT FINAL)
    Q_PROPERTY(QString selectedTitle READ selectedTitle CONSTANT FINAL)
    Q_PROPERTY(QString selectedDetail READ selectedDetail CONSTANT FINAL)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT FINAL)
    Q_PROPERTY(QString connectSomethingElse READ connectSomethingElse CONSTANT FINAL)
    Q_PROPERTY(QString loadingRepositoriesText READ loadingRepositoriesText CONSTANT FINAL)
    Q_PROPERTY(QString noRepositoryText READ noRepositoryText CONSTANT FINAL)
    Q_PROPERTY(QString notVisibleText READ notVisibleText CONSTANT FINAL)
    Q_PROPERTY(QString removeAccessTitle READ removeAccessTitle CONSTANT FINAL)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT FINAL)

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
