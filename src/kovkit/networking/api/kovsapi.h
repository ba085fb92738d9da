#pragma once

// The account's Kovs: listed, made, read, changed, deleted and restored.

#include "core/async.h"
#include "records/account.h"
#include "records/modelcatalog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

class KovsAPI
{
public:
    virtual ~KovsAPI() = default;

    virtual QCoro::Task<QList<Kov>> listKovs(bool includeArchived, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Kov> createKov(QString operationId, QString name, QString instructions,
                                       CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Kov> kov(QString id, CancelToken cancel = {}) = 0;
    // Only what is given changes; no model leaves the Kov's model choice as it is.
    virtual QCoro::Task<Kov> updateKov(QString id, std::optional<QString> name, std::optional<QString> instructions,
                                       std::optional<KovModelChoice> model, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<> deleteKov(QString id, bool permanent, CancelToken cancel = {}) = 0;
    virtual QCoro::Task<Kov> restoreKov(QString id, CancelToken cancel = {}) = 0;
};

} // namespace kov
