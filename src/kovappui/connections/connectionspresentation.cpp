#include "connectionspresentation.h"

#include "connections/connectiontexts.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

QString ConnectionTexts::statusText(ConnectionStatus status)
{
    return label(status);
}

QString ConnectionTexts::statusLine(const Connection &connection)
{
    return connection.providerName() + u" \u00b7 "_s + label(connection.status);
}

QString ConnectionTexts::scopesLine(const Connection &connection)
{
    if (connection.scopes.isEmpty())
        return {};
    return QCoreApplication::translate("kov::ConnectionTexts", "Access: %1").arg(connection.scopes.join(u", "_s));
}

} // namespace kov

#include "moc_connectionspresentation.cpp"
