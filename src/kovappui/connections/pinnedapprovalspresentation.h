#pragma once

// The approvals pinned above a Kov's conversation: those that wait for the user on the Kov's behalf but did
// not come from its own chat (a routine's run, a helper Kov's delegated task), soonest expiry first, each
// with the line that says where it came from. Re-read whenever the store or the Kov's routines change.

#include "connections/approvalorigin.h"
#include "connections/pinnedapprovallistmodel.h"
#include "records/account.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class ApprovalsModel;
class KovListModel;
class ScheduleFeature;

class PinnedApprovalsPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ApprovalsModel *approvals READ approvals WRITE setApprovals NOTIFY sourceChanged FINAL)
    Q_PROPERTY(kov::KovListModel *kovList READ kovList WRITE setKovList NOTIFY sourceChanged FINAL)
    // The account's routines, which name the routine an approval came from.
    Q_PROPERTY(kov::ScheduleFeature *schedule READ schedule WRITE setSchedule NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QString kovId READ kovId WRITE setKovId NOTIFY sourceChanged FINAL)
    Q_PROPERTY(kov::PinnedApprovalListModel *items READ items CONSTANT FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed FINAL)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed FINAL)

public:
    explicit PinnedApprovalsPresentation(QObject *parent = nullptr);

    ApprovalsModel *approvals() const;
    void setApprovals(ApprovalsModel *approvals);
    KovListModel *kovList() const;
    void setKovList(KovListModel *list);
    ScheduleFeature *schedule() const;
    void setSchedule(ScheduleFeature *schedule);
    QString kovId() const { return m_kovId; }
    void setKovId(const QString &kovId);
    PinnedApprovalListModel *items() const { return m_items; }
    bool isEmpty() const { return m_items->rowCount() == 0; }
    QString accessibleName() const;

    // Reads the store again: an expiry that passes changes nothing in it.
    Q_INVOKABLE void reread();

Q_SIGNALS:
    void sourceChanged();
    void changed();

private:
    void watch();
    std::optional<Kov> kov() const;
    // Where the approval came from, naming the routine once the Kov's routines are known.
    QString sourceLine(const ApprovalOrigin &origin, const QString &kovId) const;

    QPointer<ApprovalsModel> m_approvals;
    QPointer<KovListModel> m_kovList;
    QPointer<ScheduleFeature> m_schedule;
    QString m_kovId;
    PinnedApprovalListModel *m_items;
    QList<QMetaObject::Connection> m_watches;
};

} // namespace kov
