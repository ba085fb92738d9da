#pragma once

#include "core/listmodel.h"
#include "shell/inspectorpanel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One entry of the account menu that opens an account panel.
struct AccountPanelEntry
{
    InspectorPanel::Kind kind = InspectorPanel::Kind::None;
    QString name;   // the entry's object name
    QString title;  // the entry's text
    QString symbol; // the icon before the text
    // Carries the count of unread activity.
    bool countsActivity = false;
    friend bool operator==(const AccountPanelEntry &, const AccountPanelEntry &) = default;
};

// The account menu's panel entries as the menu draws them, one row per entry of the table.
class AccountPanelEntryListModel : public ListModel<AccountPanelEntry>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The account menu's entries.")

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // the panel the entry opens
        NameRole,
        TitleRole,
        SymbolRole,
        CountsActivityRole,
    };
    Q_ENUM(Role)

    explicit AccountPanelEntryListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const AccountPanelEntry &row, int role) const override;
};

} // namespace kov
