#pragma once

// The MCP tools one Kov may use, server by server, and how it may use each: the servers shown for the Kov,
// its saved grants, one draft per server, and the count of chosen tools against the limit over all of them.

#include "account/accountcontext.h"
#include "core/async.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/mcpconnection.h"
#include "records/mcpgrant.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class McpAPI;

class KovMcpGrantsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)
    Q_PROPERTY(QString limitMessage READ limitMessage NOTIFY limitMessageChanged FINAL)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString counterText READ counterText NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool hasServers READ hasServers NOTIFY contentChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<McpAPI> api; // required
    };

    // The edited grant of one server: whether the Kov may use it, and the chosen tools with their modes
    // (only ask and run-without-asking are ever kept).
    struct Draft
    {
        bool enabled = false;
        QMap<QString, McpToolMode> tools;
        friend bool operator==(const Draft &, const Draft &) = default;
    };

    // One line of a server's tool list.
    struct ToolRow
    {
        QString name;
        QString title;
        std::optional<QString> description;
        bool isSelected = false; // the draft lists it, whether or not the draft is on
        McpToolMode mode = McpToolMode::ask;
        bool isPaused = false; // the server changed it since the grant
        bool isReadOnly = false;
        bool isDestructive = false;

        std::optional<QString> readOnlyNote() const;
        std::optional<QString> destructiveWarning() const;
        std::optional<QString> pausedNote() const;
        static QString readOnlyText();
        static QString destructiveText();
        static QString pausedText();

        friend bool operator==(const ToolRow &, const ToolRow &) = default;
    };

    KovMcpGrantsModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    // For previews and scenes: the connections as given, the grants by connection, a draft for each.
    KovMcpGrantsModel(QString kovId, Services services, QList<McpConnection> connections, QList<KovMcpGrant> grants,
                      QObject *parent = nullptr);
    ~KovMcpGrantsModel() override;

    QString kovId() const { return m_kovId; }

    // The mode a newly chosen tool gets: run without asking only for a tool that says it only reads and
    // does not say it can change or delete data.
    static McpToolMode defaultMode(const McpTool &tool);
    // The draft a saved grant stands for; with a tool list, tools the server no longer offers are left out.
    static Draft draftFor(const std::optional<KovMcpGrant> &grant, const std::optional<QList<McpTool>> &available);

    // The servers shown for this Kov: connected ones, and others only when the Kov holds a grant on them.
    QList<McpConnection> connections() const { return m_connections; }
    const QHash<QString, KovMcpGrant> &grants() const { return m_grants; }
    const QSet<QString> &saving() const { return m_saving; }
    const QHash<QString, QString> &errors() const { return m_errors; }
    bool isLoading() const { return m_isLoading; }
    bool hasLoaded() const { return m_hasLoaded; }
    QString loadError() const { return m_loadError; }
    QString limitMessage() const { return m_limitMessage; }

    Draft draft(const QString &connectionId) const { return m_drafts.value(connectionId); }
    // The chosen tools of the servers that are on, over all of them.
    int chosenCount() const;
    QString counterText() const;
    bool isAtLimit() const { return chosenCount() >= McpLimits::toolsPerKov; }
    bool isOverLimit() const { return chosenCount() > McpLimits::toolsPerKov; }
    bool hasServers() const { return !m_connections.isEmpty(); }
    QList<ToolRow> rows(const QString &connectionId) const;
    QSet<QString> pausedNames(const QString &connectionId) const;
    bool hasChanges(const QString &connectionId) const;
    std::optional<QString> validationMessage(const QString &connectionId) const;
    bool canSave(const QString &connectionId) const;
    // What a save sends: the chosen tools by name.
    QList<McpGrantToolRequest> requestTools(const QString &connectionId) const;

    void setEnabled(const QString &connectionId, bool enabled);
    // False, with the limit sentence in limitMessage, when turning a tool on would pass the limit.
    bool toggleTool(const QString &connectionId, const QString &toolName);
    void setMode(const QString &connectionId, const QString &toolName, McpToolMode mode);

    void load();
    QCoro::Task<> awaitLoad();
    // True when the service took the change (a grant saved, or removed for a server turned off).
    void save(const QString &connectionId);
    QCoro::Task<bool> awaitSave(QString connectionId);
    void removeGrant(const QString &connectionId);
    QCoro::Task<bool> awaitRemoveGrant(QString connectionId);

    // A newer copy of a listed connection; an unlisted one is not added.
    void apply(const McpConnection &connection);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void contentChanged(); // connections, grants, drafts, saving or errors
    void isLoadingChanged();
    void hasLoadedChanged();
    void loadErrorChanged();
    void limitMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doSave(QString connectionId, CancelToken cancel);
    QCoro::Task<bool> doRemoveGrant(QString connectionId, CancelToken cancel);
    // Removes the grant on the service; a grant the service no longer has counts as removed.
    QCoro::Task<Outcome<void>> removeOnServer(QString connectionId, CancelToken cancel);
    // The one failure rule: nothing for a session expiry; the sentence in loadError, or in errors under
    // the connection.
    void handle(const Failure *failure, const std::optional<QString> &connectionId);
    void markReviewed(const QString &connectionId, const QList<KovMcpGrantTool> &tools);
    const McpConnection *find(const QString &id) const;
    std::optional<QList<McpTool>> toolsOf(const QString &connectionId) const;
    void setDraft(const QString &connectionId, const Draft &draft);
    void setSaving(const QString &connectionId, bool saving);
    void setError(const QString &connectionId, const std::optional<QString> &text);
    void setIsLoading(bool value);
    void setHasLoaded(bool value);
    void setLoadError(const QString &text);
    void setLimitMessage(const QString &text);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    QList<McpConnection> m_connections;
    QHash<QString, KovMcpGrant> m_grants;
    QHash<QString, Draft> m_drafts;
    QSet<QString> m_saving;
    QHash<QString, QString> m_errors;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    QString m_loadError;
    QString m_limitMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
