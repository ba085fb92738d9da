#include "skillspresentation.h"

#include <QUuid>

namespace kov {

QString skillPanelRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace kov
