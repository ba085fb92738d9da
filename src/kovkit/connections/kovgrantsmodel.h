#pragma once

// One Kov's grants on the account's GitHub connections: which repositories it may reach through each and
// what it may do there. Each connection has a draft beside its saved grant; nothing reaches the service
// until the user saves one connection's draft.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/githubconnection.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kov {

class ConnectionsAPI;

class KovGrantsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ConnectionsAPI> api; // required
    };

    // The edited grant of one connection.
    struct Draft
    {
        bool enabled = false;
        QSet<QString> repositories; // full names
        QSet<QString> operations;   // operation wire texts, ones this client does not know included
        friend bool operator==(const Draft &, const Draft &) = default;
    };

    // One row of a connection's repository picker.
    struct RepositoryName
    {
        QString name;
        bool isAvailable = true; // false: chosen, but the connection no longer lists it
        friend bool operator==(const RepositoryName &, const RepositoryName &) = default;
    };

    KovGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovGrantsModel() override;

    QString kovId() const { return m_kovId; }

    // The operations of a draft no saved grant backs: every read, no write.
    static QSet<QString> defaultOperations();
    // The operations as they are sent: the known ones in their fixed order, then the ones this client does
    // not know in the order `saved` lists them.
    static QStringList sentOperations(const QSet<QString> &operations, const QList<QString> &saved);

    // Oldest first; equal dates by id.
    QList<Connection> connections() const { return m_connections; }
    std::optional<KovConnectionGrant> grant(const QString &connectionId) const;
    // Nothing until the connection's repositories were fetched.
    std::optional<QList<Repository>> repositories(const QString &connectionId) const;
    bool isLoadingRepositories(const QString &connectionId) const
    {
        return m_loadingRepositories.contains(connectionId);
    }
    bool isSaving(const QString &connectionId) const { return m_saving.contains(connectionId); }
    // A save or a removal of any connection is under way.
    bool isSavingAny() const { return !m_saving.isEmpty(); }
    // The sentence of the connection's last failed call; empty when none.
    QString error(const QString &connectionId) const { return m_errors.value(connectionId); }
    bool isLoading() const { return m_isLoading; }
    QString loadError() const { return m_loadError; }

    // Loads the connections and the grants and rebuilds every draft; unsaved edits go.
    void load();
    QCoro::Task<> awaitLoad();
    // Fetches the connection's repositories; nothing while a fetch of them runs.
    void loadRepositories(const QString &connectionId);
    QCoro::Task<> awaitLoadRepositories(QString connectionId);

    Draft draft(const QString &connectionId) const;
    void setEnabled(const QString &connectionId, bool enabled);
    void toggleRepository(const QString &connectionId, const QString &fullName);
    void toggleOperation(const QString &connectionId, GitHubOperation operation);

    // The fetched names, then the chosen names the connection does not list, each part sorted.
    QList<RepositoryName> repositoryNames(const QString &connectionId) const;
    bool hasChanges(const QString &connectionId) const;
    // Why the draft may not be saved; nothing when it may.
    std::optional<QString> validationMessage(const QString &connectionId) const;
    bool canSave(const QString &connectionId) const;
    // Sets the grant (or removes it, for a disabled draft); true when the service took it.
    void save(const QString &connectionId);
    QCoro::Task<bool> awaitSave(QString connectionId);
    void removeGrant(const QString &connectionId);
    QCoro::Task<bool> awaitRemoveGrant(QString connectionId);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    // Connections, grants, drafts, repositories or a connection's busy state or error changed.
    void changed();
    void isLoadingChanged();
    void loadErrorChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> doLoadRepositories(QString connectionId, CancelToken cancel);
    QCoro::Task<bool> doSave(QString connectionId, CancelToken cancel);
    QCoro::Task<bool> doRemoveGrant(QString connectionId, CancelToken cancel);
    // Removes the grant on the service; a grant already gone counts as removed.
    QCoro::Task<Outcome<void>> removeOnService(QString connectionId, CancelToken cancel);
    // The one reporter; `connectionId` empty for a load.
    void fail(const Failure *failure, const QString &connectionId);
    void setDraft(const QString &connectionId, Draft draft);
    void setIsLoading(bool value);
    void setLoadError(const QString &text);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    QList<Connection> m_connections;
    QHash<QString, KovConnectionGrant> m_grants;
    QHash<QString, Draft> m_drafts;
    QHash<QString, QList<Repository>> m_repositories;
    QSet<QString> m_loadingRepositories;
    QSet<QString> m_saving;
    QHash<QString, QString> m_errors;
    bool m_isLoading = false;
    QString m_loadError;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
