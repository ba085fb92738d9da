#pragma once

#include "connections/connectionsfeature.h"
#include "connections/kovaccessmodel.h"
#include "connections/kovaccessvalues.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// The current access settings of the Kov an editor shows, as the values of the editor's rows that lead to
// the access panels, keyed by the panel kind.
class KovAccessSummary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The rows' values, by the panel each row opens.
    Q_PROPERTY(kov::KovAccessValues values READ values NOTIFY valuesChanged FINAL)

public:
    explicit KovAccessSummary(QObject *parent = nullptr);
    ~KovAccessSummary() override;

    // Makes and loads the access model of the Kov with `kovId`; nothing for an empty id (a new Kov).
    Q_INVOKABLE void open(kov::ConnectionsFeature *feature, const QString &kovId);
    // The same over a model made elsewhere; not owned.
    void show(KovAccessModel *access);
    KovAccessModel *access() const { return m_access; }

    static KovAccessValues values(const std::optional<QString> &connectionSummary,
                                  const std::optional<QString> &delegationSummary);
    KovAccessValues values() const;

Q_SIGNALS:
    void valuesChanged();

private:
    QPointer<KovAccessModel> m_access;
    bool m_ownsModel = false;
};

} // namespace kov
