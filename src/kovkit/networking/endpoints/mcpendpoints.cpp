#include "networking/endpoints/mcpendpoints.h"

#include "networking/requestbodies/mcpbodies.h"

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString mcpConnectionPath(const QString &id)
{
    return u"/mcp/connections/"_s + pathSegment(id);
}

QString grantPath(const QString &kovId, const QString &connectionId)
{
    return u"/kovs/"_s + pathSegment(kovId) + u"/mcp/"_s + pathSegment(connectionId);
}

// The list inside a list answer. A free coroutine, so that it holds only the pipeline's call and not the
// endpoints object, which the caller may let go once the call has started.
template <class Answer, class T>
QCoro::Task<QList<T>> listIn(QCoro::Task<Answer> answer, QList<T> Answer::*list)
{
    Answer response = co_await std::move(answer);
    co_return std::move(response.*list);
}

} // namespace

QCoro::Task<McpDirectory> McpEndpoints::mcpDirectory(CancelToken cancel)
{
    return m_pipeline->request<McpDirectory>(u"GET"_s, u"/mcp/directory"_s, {}, NoBody{}, true, true,
                                             std::move(cancel));
}

QCoro::Task<McpConnection> McpEndpoints::createMcpConnection(QString operationId, std::optional<QString> directoryId,
                                                             std::optional<QString> url,
                                                             std::optional<QString> displayName, CancelToken cancel)
{
    return m_pipeline->request<McpConnection>(
        u"POST"_s, u"/mcp/connections"_s, {},
        McpCreateBody{std::move(operationId), std::move(directoryId), std::move(url), std::move(displayName)}, true,
        true, std::move(cancel));
}

// The two steps of a browser sign-in are sent once: the service's state for them is single-use.
QCoro::Task<ConnectionStart> McpEndpoints::startMcpAuth(QString connectionId, QString returnScheme, CancelToken cancel)
{
    return m_pipeline->request<ConnectionStart>(u"POST"_s, mcpConnectionPath(connectionId) + u"/auth/start"_s, {},
                                                McpStartBody{std::move(returnScheme)}, true, false, std::move(cancel));
}

QCoro::Task<McpConnection> McpEndpoints::completeMcpAuth(QString connectionId, QString code, QString state,
                                                         CancelToken cancel)
{
    return m_pipeline->request<McpConnection>(u"POST"_s, mcpConnectionPath(connectionId) + u"/auth/complete"_s, {},
                                              McpCompleteBody{std::move(code), std::move(state)}, true, false,
                                              std::move(cancel));
}

// The key goes in the body only, never in the address.
QCoro::Task<McpConnection> McpEndpoints::setMcpApiKey(QString connectionId, QString headerName, QString value,
                                                      CancelToken cancel)
{
    return m_pipeline->request<McpConnection>(u"PUT"_s, mcpConnectionPath(connectionId) + u"/api-key"_s, {},
                                              McpApiKeyBody{std::move(headerName), std::move(value)}, true, true,
                                              std::move(cancel));
}

QCoro::Task<QList<McpConnection>> McpEndpoints::mcpConnections(CancelToken cancel)
{
    return listIn(m_pipeline->request<McpConnectionsResponse>(u"GET"_s, u"/mcp/connections"_s, {}, NoBody{}, true, true,
                                                              std::move(cancel)),
                  &McpConnectionsResponse::connections);
}

QCoro::Task<McpConnection> McpEndpoints::mcpConnection(QString id, CancelToken cancel)
{
    return m_pipeline->request<McpConnection>(u"GET"_s, mcpConnectionPath(id), {}, NoBody{}, true, true,
                                              std::move(cancel));
}

QCoro::Task<McpConnection> McpEndpoints::refreshMcpConnection(QString id, CancelToken cancel)
{
    return m_pipeline->request<McpConnection>(u"POST"_s, mcpConnectionPath(id) + u"/refresh"_s, {}, NoBody{}, true,
                                              true, std::move(cancel));
}

QCoro::Task<McpConnection> McpEndpoints::reviewMcpConnection(QString id, CancelToken cancel)
{
    return m_pipeline->request<McpConnection>(u"POST"_s, mcpConnectionPath(id) + u"/review"_s, {}, NoBody{}, true, true,
                                              std::move(cancel));
}

QCoro::Task<> McpEndpoints::deleteMcpConnection(QString id, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = mcpConnectionPath(id);
    call.retry = true;
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

QCoro::Task<QList<KovMcpGrant>> McpEndpoints::kovMcpGrants(QString kovId, CancelToken cancel)
{
    return listIn(m_pipeline->request<KovMcpGrantsResponse>(u"GET"_s, u"/kovs/"_s + pathSegment(kovId) + u"/mcp"_s, {},
                                                            NoBody{}, true, true, std::move(cancel)),
                  &KovMcpGrantsResponse::grants);
}

// A tool mode this app does not know goes out as "ask" (the tool request's encoding), never as "unknown".
QCoro::Task<KovMcpGrant> McpEndpoints::setKovMcpGrant(QString kovId, QString connectionId,
                                                      QList<McpGrantToolRequest> tools, CancelToken cancel)
{
    return m_pipeline->request<KovMcpGrant>(u"PUT"_s, grantPath(kovId, connectionId), {},
                                            McpGrantBody{std::move(tools)}, true, true, std::move(cancel));
}

QCoro::Task<> McpEndpoints::removeKovMcpGrant(QString kovId, QString connectionId, CancelToken cancel)
{
    APIRequest call;
    call.method = u"DELETE"_s;
    call.path = grantPath(kovId, connectionId);
    call.retry = true;
    return m_pipeline->requestNoContent(std::move(call), std::move(cancel));
}

} // namespace kov
