#pragma once

// The account's Kovs and groups as the screens show them: one conversation model per conversation (made on
// request and kept until the account ends, its Kov or group goes, or others were opened after it: see
// AccountSession::keptConversations), the Kov editor, the panels a reply opens, and what archiving, restoring
// and deleting a Kov or group does beyond its list (a working reply stops first, the open conversation learns
// the new state or goes, the groups reload). It keeps the open conversations in step with what the groups and
// skills announce.

#include "account/accountcontext.h"
#include "app/koveditormodel.h"
#include "records/account.h"
#include "records/awareness.h"
#include "records/group.h"
#include "records/routine.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class AccountSession;
class ConversationModel;
class EventStreaming;
class KovAPI;
class KovListModel;
class RunContextModel;
class SkillEditorModel;
struct ChatMessage;

class KovsFeature : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("app/kovlistmodel.h")
    Q_PROPERTY(kov::KovListModel *list READ list CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<EventStreaming> events;
        // The session that holds the conversations and the other features; the feature is its child.
        AccountSession *session = nullptr;
    };

    KovsFeature(AccountContext context, Services services, QObject *parent = nullptr);
    ~KovsFeature() override;

    KovListModel *list() const;

    // The one model of the Kov's (or the group's, or the routine's read-only) conversation.
    ConversationModel *conversation(const Kov &kov);
    ConversationModel *conversation(const KovGroup &group);
    ConversationModel *routineConversation(const Routine &routine);
    // The Kov record a routine's history runs on, and the one of a group's conversation.
    Kov routineKov(const Routine &routine) const;
    static Kov groupKov(const KovGroup &group);
    // Whether the Kov's conversation (if it was opened) has a working run.
    bool hasActiveRun(const Kov &kov) const;
    // Whether the user looks at that conversation now (its screen open in the active window).
    bool isViewing(const QString &conversationId) const;
    // The name of the Kov in the list; nothing for a Kov the list lacks.
    std::optional<QString> kovName(const QString &kovId) const;

    // New models for one screen; the caller owns each.
    KovEditorModel *makeEditor(KovEditorModel::Mode mode);
    // Prefilled from the message's first pending skill proposal, which the saved skill then marks saved.
    SkillEditorModel *makeSkillEditor(const ChatMessage &message, ConversationModel *conversation);
    RunContextModel *makeRunContext(const QString &runId, const Kov &kov);

    // Connects what a reply suggests: a GitHub account or an MCP server.
    QCoro::Task<ConnectionOutcome> awaitConnect(ConnectionSuggestion suggestion);

    // Errors stay in the lists.
    QCoro::Task<> awaitArchive(Kov kov);
    QCoro::Task<> awaitRestore(Kov kov);
    QCoro::Task<> awaitRemove(Kov kov);
    QCoro::Task<> awaitArchive(KovGroup group);
    QCoro::Task<> awaitRemove(KovGroup group);

    // The account ended; the session stops and drops the conversations itself.
    void stop() {}

private:
    ConversationModel *makeConversationModel(const Kov &kov);
    void groupDidChange(const KovGroup &group);

    AccountContext m_context;
    Services m_services;
};

} // namespace kov
