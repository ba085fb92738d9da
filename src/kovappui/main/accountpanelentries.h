#pragma once

// The account menu's entries of the file, usage, connections and activity panels.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class AccountPanelEntries : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString files READ files CONSTANT)
    Q_PROPERTY(QString usage READ usage CONSTANT)
    Q_PROPERTY(QString filesSymbol READ filesSymbol CONSTANT)
    Q_PROPERTY(QString usageSymbol READ usageSymbol CONSTANT)
    Q_PROPERTY(QString skills READ skills CONSTANT)
    Q_PROPERTY(QString skillsSymbol READ skillsSymbol CONSTANT)
    Q_PROPERTY(QString connections READ connections CONSTANT)
    Q_PROPERTY(QString connectionsSymbol READ connectionsSymbol CONSTANT)
    Q_PROPERTY(QString activitySymbol READ activitySymbol CONSTANT)

public:
    explicit AccountPanelEntries(QObject *parent = nullptr)
        : QObject(parent)
    {}

    static QString files() { return tr("Files"); }
    static QString usage() { return tr("Usage"); }
    static QString filesSymbol() { return QStringLiteral("folder"); }
    static QString usageSymbol() { return QStringLiteral("chart.bar"); }
    static QString skills() { return tr("Skills"); }
    static QString skillsSymbol() { return QStringLiteral("sparkles"); }
    static QString connections() { return tr("Connections"); }
    static QString connectionsSymbol() { return QStringLiteral("link"); }
    static QString activitySymbol() { return QStringLiteral("bell"); }
};

} // namespace kov
