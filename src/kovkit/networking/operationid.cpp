#include "networking/operationid.h"

#include <QUuid>

namespace kov::OperationID {

QString make()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace kov::OperationID
