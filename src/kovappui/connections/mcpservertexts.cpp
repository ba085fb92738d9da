#include "mcpservertexts.h"

#include "connections/connectionsscreen.h"

using namespace Qt::StringLiterals;

namespace kov {

QString McpServerTexts::serversFooter()
{
    return tr("A server's tools reach a Kov only after you choose them in the Kov's settings. Tools that change data "
              "ask you first, unless you say otherwise for that Kov.");
}

QString McpServerTexts::emptyText()
{
    return tr("No MCP server is connected. Pick one from the directory below to give Kovs more tools.");
}

QString McpServerTexts::changedToolsText()
{
    return tr("The server changed some tools since you listed them. They ask every time until you review them.");
}

QString McpServerTexts::apiKeyFooter()
{
    return tr("The key is stored encrypted on the server. This app never shows it again.");
}

QString McpServerTexts::quickAddFooter()
{
    return tr("One click connects. These servers are approved by the operator of this service.");
}

QString McpServerTexts::directoryUnavailableText()
{
    return tr("The server directory is not available right now.");
}

QString McpServerTexts::addByUrlFooter()
{
    return tr("Only public addresses over HTTPS work. Private, local and plain http addresses are refused. Connect "
              "only to servers you trust: a server decides what its tools do.");
}

QString McpServerTexts::waitingText()
{
    return ConnectionsScreen::waitingText();
}

} // namespace kov

#include "moc_mcpservertexts.cpp"
