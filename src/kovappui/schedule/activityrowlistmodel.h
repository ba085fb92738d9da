#pragma once

#include "core/listmodel.h"
#include "schedule/activitytexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One item of the feed as the panel draws it.
struct ActivityRowItem
{
    ActivityRow row;
    QString whenText; // the item's time, said relative to when the rows were last drawn
    bool isBusy = false;
    friend bool operator==(const ActivityRowItem &, const ActivityRowItem &) = default;
};

// The Activity panel's feed; the relative times are worked out when the rows are set, not in the view.
class ActivityRowListModel : public ListModel<ActivityRowItem>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("The rows of the Activity panel.")

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        KindLabelRole,
        TitleRole,
        KovNameRole, // empty when the Kov is not known
        IsUnreadRole,
        WhenRole,
        ExplanationRole,
        SpokenRole, // the row as one spoken element
        IsBusyRole, // its target is being looked up
    };
    Q_ENUM(Role)

    explicit ActivityRowListModel(QObject *parent = nullptr);
    void setRows(const QList<ActivityRowItem> &rows);

protected:
    QVariant roleData(const ActivityRowItem &row, int role) const override;
};

} // namespace kov
