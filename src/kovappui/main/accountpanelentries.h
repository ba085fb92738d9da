#pragma once

// The account menu's entries of the account's panels, one row per feature: a feature that has an account
// panel adds its row to table(), and the menu lists the rows in that order under Settings.

#include "main/accountpanelentrylistmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class AccountPanelEntries : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(kov::AccountPanelEntryListModel *entries READ entries CONSTANT FINAL)
    Q_PROPERTY(QString files READ files CONSTANT FINAL)
    Q_PROPERTY(QString usage READ usage CONSTANT FINAL)

public:
    explicit AccountPanelEntries(QObject *parent = nullptr);

    // The table: one row per account panel, in the menu's order.
    static QList<AccountPanelEntry> table();
    AccountPanelEntryListModel *entries() const { return m_entries; }

    static QString files() { return tr("Files"); }
    static QString usage() { return tr("Usage"); }
    static QString skills() { return tr("Skills"); }
    static QString connections() { return tr("Connections"); }
    static QString activity() { return tr("Activity"); }
    static QString filesSymbol() { return QStringLiteral("folder"); }
    static QString usageSymbol() { return QStringLiteral("chart.bar"); }
    static QString skillsSymbol() { return QStringLiteral("sparkles"); }
    static QString connectionsSymbol() { return QStringLiteral("link"); }
    static QString activitySymbol() { return QStringLiteral("bell"); }

private:
    AccountPanelEntryListModel *m_entries; // a child
};

} // namespace kov
