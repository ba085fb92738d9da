#pragma once

#include "core/listmodel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One skill of the "Use skill…" menu.
struct SkillMenuEntry
{
    QString id;
    QString title; // "<name> (revision <n>)"
    bool isSelected = false;
    friend bool operator==(const SkillMenuEntry &, const SkillMenuEntry &) = default;
};

// The skills the composer's add menu offers, with the one chosen for the next message marked.
class SkillMenuListModel : public ListModel<SkillMenuEntry>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The skills of a composer's add menu.")

public:
    enum Role {
        SkillIdRole = Qt::UserRole + 1,
        TitleRole,
        IsSelectedRole,
    };
    Q_ENUM(Role)

    explicit SkillMenuListModel(QObject *parent = nullptr);
    void setRows(QList<SkillMenuEntry> rows) { store().replaceAll(std::move(rows)); }
    // The roles of one row by name, for a menu that makes its entries when it opens; empty outside the list.
    Q_INVOKABLE QVariantMap entry(int row) const;

protected:
    QVariant roleData(const SkillMenuEntry &row, int role) const override;
};

} // namespace kov
