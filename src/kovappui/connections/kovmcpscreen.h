#pragma once

#include "connections/kovmcpsectionlistmodel.h"
#include "mcp/kovmcpgrantsmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class McpFeature;
class PanelRouter;

// The MCP part of a Kov's connections panel: which servers and tools the Kov may use, and their texts.
class KovMcpScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("mcp/mcpfeature.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::KovMcpGrantsModel *grants READ grants NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString kovName READ kovName NOTIFY modelsChanged FINAL)
    Q_PROPERTY(kov::KovMcpSectionListModel *sections READ sections CONSTANT FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString counterText READ counterText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isAtLimit READ isAtLimit NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString limitMessage READ limitMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString sectionFooter READ sectionFooter NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString serverHint READ serverHint NOTIFY modelsChanged FINAL)
    Q_PROPERTY(QString emptyHeader READ emptyHeader CONSTANT FINAL)
    Q_PROPERTY(QString addServerTitle READ addServerTitle CONSTANT FINAL)
    Q_PROPERTY(QString noToolsText READ noToolsText CONSTANT FINAL)
    Q_PROPERTY(QString askTitle READ askTitle CONSTANT FINAL)
    Q_PROPERTY(QString runTitle READ runTitle CONSTANT FINAL)
    Q_PROPERTY(QString removeAccessTitle READ removeAccessTitle CONSTANT FINAL)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT FINAL)

public:
    explicit KovMcpScreen(QObject *parent = nullptr);
    ~KovMcpScreen() override;

    // Makes the grants model of the Kov of the router's shown panel, and loads it.
    Q_INVOKABLE void open(kov::McpFeature *feature, kov::PanelRouter *panels);
    // The same over a model made elsewhere (scenes, tests); the screen does not own it.
    Q_INVOKABLE void show(kov::KovMcpGrantsModel *grants, const QString &kovName);

    KovMcpGrantsModel *grants() const { return m_grants; }
    QString kovName() const { return m_kovName; }
    KovMcpSectionListModel *sections() const { return m_sections; }

    QString loadError() const { return m_grants ? m_grants->loadError() : QString(); }
    // A load ended and listed no server.
    bool showsEmpty() const { return m_grants && m_grants->hasLoaded() && !m_grants->hasServers(); }
    QString counterText() const { return m_grants ? m_grants->counterText() : QString(); }
    bool isAtLimit() const { return m_grants && m_grants->isAtLimit(); }
    QString limitMessage() const { return m_grants ? m_grants->limitMessage() : QString(); }

    // One tool line: name, title, showsName (the title differs from the name), description, chosen,
    // runs (runs without asking), modeLabel, accessibleValue, modePickerName, readOnlyNote, destructiveWarning,
    // pausedNote.
    static QVariantMap toolRow(const KovMcpGrantsModel::ToolRow &row);
    // "Chosen, Run without asking", or "Not chosen".
    static QString accessibleValue(const KovMcpGrantsModel::ToolRow &row);

    static QString emptyText(const QString &kovName);
    static QString sectionFooter(const QString &kovName);
    static QString serverHint(const QString &kovName);
    QString emptyText() const { return emptyText(m_kovName); }
    QString sectionFooter() const { return sectionFooter(m_kovName); }
    QString serverHint() const { return serverHint(m_kovName); }
    static QString emptyHeader() { return tr("MCP servers"); }
    static QString addServerTitle() { return tr("Add MCP server"); }
    static QString noToolsText() { return tr("This server has no tools to choose."); }
    static QString askTitle();
    static QString runTitle();
    static QString removeAccessTitle() { return tr("Remove access"); }
    static QString saveTitle() { return tr("Save"); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void setEnabled(const QString &connectionId, bool enabled);
    Q_INVOKABLE void toggleTool(const QString &connectionId, const QString &toolName);
    // `runWithoutAsking` false: ask every time.
    Q_INVOKABLE void setMode(const QString &connectionId, const QString &toolName, bool runWithoutAsking);
    Q_INVOKABLE void save(const QString &connectionId);
    Q_INVOKABLE void removeAccess(const QString &connectionId);
    // "Add MCP server": the account's MCP servers.
    Q_INVOKABLE void addServer(kov::PanelRouter *panels);

Q_SIGNALS:
    void modelsChanged();
    void stateChanged();

private:
    void refresh();

    QPointer<KovMcpGrantsModel> m_grants;
    bool m_ownsModel = false;
    QString m_kovName;
    KovMcpSectionListModel *m_sections; // a child
};

} // namespace kov
