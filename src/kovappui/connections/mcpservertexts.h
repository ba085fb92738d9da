#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The fixed texts of the MCP servers section and its directory views.
class McpServerTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString serversHeader READ serversHeader CONSTANT FINAL)
    Q_PROPERTY(QString serversFooter READ serversFooter CONSTANT FINAL)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT FINAL)
    Q_PROPERTY(QString changedToolsText READ changedToolsText CONSTANT FINAL)
    Q_PROPERTY(QString apiKeyFooter READ apiKeyFooter CONSTANT FINAL)
    Q_PROPERTY(QString quickAddHeader READ quickAddHeader CONSTANT FINAL)
    Q_PROPERTY(QString quickAddFooter READ quickAddFooter CONSTANT FINAL)
    Q_PROPERTY(QString directoryUnavailableText READ directoryUnavailableText CONSTANT FINAL)
    Q_PROPERTY(QString moreHeader READ moreHeader CONSTANT FINAL)
    Q_PROPERTY(QString addByUrlHeader READ addByUrlHeader CONSTANT FINAL)
    Q_PROPERTY(QString addByUrlFooter READ addByUrlFooter CONSTANT FINAL)
    Q_PROPERTY(QString disconnectQuestion READ disconnectQuestion CONSTANT FINAL)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT FINAL)
    Q_PROPERTY(QString urlPlaceholder READ urlPlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString headerPlaceholder READ headerPlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString keyPlaceholder READ keyPlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString headerFieldName READ headerFieldName CONSTANT FINAL)
    Q_PROPERTY(QString keyFieldName READ keyFieldName CONSTANT FINAL)
    Q_PROPERTY(QString urlFieldName READ urlFieldName CONSTANT FINAL)
    Q_PROPERTY(QString nameFieldName READ nameFieldName CONSTANT FINAL)
    Q_PROPERTY(QString dismissTitle READ dismissTitle CONSTANT FINAL)
    Q_PROPERTY(QString chooseToolsTitle READ chooseToolsTitle CONSTANT FINAL)
    Q_PROPERTY(QString reviewTitle READ reviewTitle CONSTANT FINAL)
    Q_PROPERTY(QString refreshTitle READ refreshTitle CONSTANT FINAL)
    Q_PROPERTY(QString disconnectTitle READ disconnectTitle CONSTANT FINAL)
    Q_PROPERTY(QString connectTitle READ connectTitle CONSTANT FINAL)
    Q_PROPERTY(QString unavailableText READ unavailableText CONSTANT FINAL)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT FINAL)
    Q_PROPERTY(QString saveKeyTitle READ saveKeyTitle CONSTANT FINAL)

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
    static QString unavailableText() { return tr("Temporarily unavailable"); }
    static QString cancelTitle() { return tr("Cancel"); }
    static QString saveKeyTitle() { return tr("Save key"); }
};

} // namespace kov
