#pragma once

// The composition root: one instance for the whole run, handed to every screen. It owns the one service
// client, the live-event stream, the stores, the session model, the sign-in model, the display preferences
// and the push model, and, while someone is signed in, the account's session with the account's models.
// The session model drives it: a sign-in starts an account session and a start-up task; every way out of
// the session (sign-out, deletion, expiry, another account) ends it at once, destroys it later, and resets
// the sign-in screen.
//
// Its operations are spread over files by concern: lifecycle (appmodel.cpp), links (appmodellinks.cpp),
// the account's conversations and archiving, restoring and deleting, which its Kovs feature does
// (appmodelconversations.cpp), and the feature models asked for (appmodelfactories.cpp).

#include "account/authmodel.h"
#include "account/capabilities.h"
#include "account/signinmethodsmodel.h"
#include "account/signinmodel.h"
#include "account/systemwebauthenticator.h"
#include "app/accountsession.h"
#include "app/koveditormodel.h"
#include "connections/approvalorigin.h"
#include "core/asyncqueue.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "delegation/approvalheader.h"
#include "groups/groupeditormodel.h"
#include "modelchoice/displaypreferences.h"
#include "push/pushmodel.h"
#include "records/awareness.h"
#include "records/device.h"
#include "schedule/activitytarget.h"
#include "schedule/deeplink.h"
#include "schedule/openedactivitylink.h"
#include "skills/skilleditormodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kov {

class ActivityModel;
class ApprovalsModel;
class BudgetModel;
class CacheStore;
struct ChatMessage;
class ConnectionsModel;
class ConversationModel;
class DelegationsModel;
class EventStreaming;
class WebSocketConnector;
class FilePreviewModel;
class FilesModel;
class GroupsModel;
class HTTPTransport;
class InstallationIDStore;
class InstanceChannel;
class KovAccessModel;
class KovAPI;
class KovDelegationModel;
class KovFilesModel;
class KovGrantsModel;
class KovListModel;
class KovMcpGrantsModel;
class KovMemoryModel;
class KovSkillsModel;
class McpConnectionsModel;
class ModelCatalogModel;
class PendingEmailFlowStore;
class PushRegistrar;
class PushSettingsStore;
class RoutineDetailModel;
class RoutineFormModel;
class RoutinesModel;
class RunContextModel;
class SessionStore;
class SignInHintStore;
class SkillDetailModel;
class SkillsModel;
class TaskDetailModel;
class TaskTreeModel;
class TempFileStore;
class UsageModel;
class WebAuthenticator;
struct AppConfiguration;

class AppModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("connections/approvalsmodel.h")
    Q_PROPERTY(kov::AuthModel *auth READ auth CONSTANT)
    Q_PROPERTY(kov::SignInModel *signIn READ signIn CONSTANT)
    Q_PROPERTY(kov::PushModel *push READ push CONSTANT)
    Q_PROPERTY(kov::DisplayPreferences *display READ display CONSTANT)
    // The browser sign-in that waits for its callback, for the screens' Cancel; null when the app runs
    // over another authenticator (tests, scenes).
    Q_PROPERTY(kov::SystemWebAuthenticator *browserSignIn READ browserSignIn CONSTANT)
    // The signed-in account's approvals, for the approval cards; null while nobody is signed in.
    Q_PROPERTY(kov::ApprovalsModel *approvals READ approvals NOTIFY accountModelsChanged)
    // The signed-in account's features (`app.session.skills` …); null while signed out.
    Q_PROPERTY(kov::AccountSession *session READ session NOTIFY accountModelsChanged)
    // Asks the main window to open the activity panel; the window sets it back once it has.
    Q_PROPERTY(bool showActivity READ showActivity WRITE setShowActivity NOTIFY showActivityChanged)
    // The resolved activity link that waits for the window's Activity panel.
    Q_PROPERTY(kov::OpenedActivityLink *activityLink READ activityLink CONSTANT)

public:
    // Everything the app model is built over; every service comes ready-made, so tests and scenes run it
    // over stubs.
    struct Services
    {
        std::shared_ptr<KovAPI> api;
        std::shared_ptr<EventStreaming> events;
        std::shared_ptr<HTTPTransport> transport; // Google's code redemption goes out on it
        std::shared_ptr<SessionStore> sessionStore;
        std::shared_ptr<CacheStore> cache;
        std::shared_ptr<SignInHintStore> hintStore;
        std::shared_ptr<PendingEmailFlowStore> pendingEmailFlows;
        std::shared_ptr<WebAuthenticator> webAuthenticator;
        std::shared_ptr<TempFileStore> tempFiles;
        std::shared_ptr<PushRegistrar> pushRegistrar;
        std::shared_ptr<InstallationIDStore> installationIds;
        std::shared_ptr<PushSettingsStore> pushSettings;
        PushEnvironment pushEnvironment = PushEnvironment::production;
        // Taken over by the app model; made over the settings when not given.
        DisplayPreferences *display = nullptr;
        QUrl baseURL;           // the service's address; sign-in sends nothing to an address that is not secure
        QString callbackScheme; // browser sign-ins come back on it, and app links arrive on it
        // The host e-mail sign-in links must carry; nothing accepts a link of any host.
        std::optional<QString> emailLinkHost;
        AppCapabilities capabilities;
        Now now = systemNow;
    };

    explicit AppModel(Services services, QObject *parent = nullptr);
    ~AppModel() override;

    // The running app: the client and the live events over the network with the token of the keyring's
    // session, the keyring and settings stores, the downloads folder, no push (Linux has none) and the
    // browser sign-in, which opens pages with `openURL` and takes its callbacks from `instances` (not owned;
    // it must outlive the model).
    static std::unique_ptr<AppModel> live(const AppConfiguration &configuration,
                                          SystemWebAuthenticator::OpenURL openURL, InstanceChannel *instances);

    // The service side of live(): the client and the live events, both reading the token of `sessions`
    // before every request, the transport over `network` (not owned) and the session store. The end-to-end
    // tests build the same wiring over loopback peers (their live events listen at `eventsURL`; the app's at
    // `baseURL`) and their own stores.
    static Services serviceConnection(const QUrl &baseURL, const QUrl &eventsURL, QNetworkAccessManager *network,
                                      std::shared_ptr<WebSocketConnector> connector,
                                      std::shared_ptr<SessionStore> sessions);

    AuthModel *auth() const { return m_auth; }
    SignInModel *signIn() const { return m_signIn; }
    PushModel *push() const { return m_push; }
    DisplayPreferences *display() const { return m_display; }
    SystemWebAuthenticator *browserSignIn() const { return m_browser; }
    const AppCapabilities &capabilities() const { return m_services.capabilities; }
    const std::shared_ptr<KovAPI> &api() const { return m_services.api; }
    const std::shared_ptr<TempFileStore> &tempFiles() const { return m_services.tempFiles; }

    SignInMethodsModel *signInMethods() const;
    KovListModel *kovList() const;
    GroupsModel *groups() const;
    FilesModel *files() const;
    ApprovalsModel *approvals() const;
    ConnectionsModel *connections() const;
    McpConnectionsModel *mcp() const;
    SkillsModel *skills() const;
    ActivityModel *activity() const;
    BudgetModel *budget() const;
    ModelCatalogModel *modelCatalog() const;
    UsageModel *usage() const;
    DelegationsModel *delegations() const;
    // The account's session; null while signed out.
    AccountSession *session() const { return m_session; }

    // The launch check of the stored session; only the first call does anything. Its outcome reaches the
    // session model's state, and a restored session starts the account through the hook.
    Q_INVOKABLE void start();

    // The account menu's "Sign Out": signs out on the service and wipes the session; the device keeps a
    // masked hint.
    Q_INVOKABLE void signOut();

    // Returns when the start-up work of the last sign-in and the last link tasks have ended.
    QCoro::Task<> waitForStartup();

    // ---- Links (appmodellinks.cpp) ----

    // A URL the app was asked to open: an e-mail sign-in link, an activity link, or the callback of a
    // waiting browser sign-in. True for the first two (their work may still come to nothing).
    bool handle(const QUrl &url);
    // A tapped notification's payload; true when it carried an activity link.
    bool handle(const QVariantMap &userInfo);
    // Takes every URL the channel receives (its held start-up URLs included) through handle().
    void receiveURLsFrom(InstanceChannel *instances);
    // Resolves the waiting activity link once someone is signed in and the activity model exists.
    QCoro::Task<> resolvePendingDeepLink();
    std::optional<DeepLink> pendingDeepLink() const { return m_pendingDeepLink; }
    OpenedActivityLink *activityLink() const { return m_activityLink; }
    std::optional<ActivityTarget> deepLinkTarget() const { return m_activityLink->target(); }
    Q_INVOKABLE void clearDeepLinkTarget() { m_activityLink->clear(); }
    bool showActivity() const { return m_activityLink->showRequested(); }
    void setShowActivity(bool show) { m_activityLink->setShowRequested(show); }

    // ---- Conversation models, by the account's Kovs feature (appmodelconversations.cpp) ----

    // The one model of the Kov's (or the group's) conversation, made on first request and kept until the
    // account stops or the Kov or group goes; null while signed out.
    ConversationModel *conversationModel(const Kov &kov);
    ConversationModel *conversationModel(const KovGroup &group);
    // Connects what a reply suggests: a GitHub account or an MCP server.
    QCoro::Task<ConnectionOutcome> connect(ConnectionSuggestion suggestion);
    // Whether the user looks at that conversation now (its screen open in the active window).
    bool isViewing(const QString &conversationId) const;
    // The name of the Kov in the list; nothing while signed out or for a Kov the list lacks.
    std::optional<QString> kovName(const QString &kovId) const;

    // ---- Feature models for screens (appmodelfactories.cpp); the caller owns each new model ----

    KovEditorModel *makeEditor(KovEditorModel::Mode mode);
    GroupEditorModel *makeGroupEditor(GroupEditorModel::Mode mode);
    RunContextModel *makeRunContextModel(const QString &runId, const Kov &kov);
    // The skill models come from the account's skills feature: null while signed out.
    // Prefilled from the message's first pending skill proposal, which the saved skill then marks saved.
    SkillEditorModel *makeSkillEditor(const ChatMessage &message, ConversationModel *conversation);

    // Kept for the account: one routine list per Kov, one detail per routine (null while signed out).
    RoutinesModel *routinesModel(const Kov &kov);
    RoutineDetailModel *makeRoutineDetail(const Routine &routine);
    RoutineFormModel *makeRoutineForm(const Kov &kov, const std::optional<QString> &prefill);
    RoutineFormModel *makeRoutineForm(const Routine &editing);
    // The Kov record a routine's history runs on, and its read-only conversation model.
    Kov routineKov(const Routine &routine) const;
    ConversationModel *routineConversationModel(const Routine &routine);

    // The Kov record of a group's conversation.
    static Kov groupKov(const KovGroup &group);
    std::optional<QString> authorName(const std::optional<QString> &kovId) const;
    std::optional<QString> approvalSourceLine(const ApprovalOrigin &origin, const QString &kovId) const;
    // Unread Kovs and groups plus pending approvals; 0 while signed out.
    int dockBadgeCount() const;
    // Unread activity; 0 while signed out.
    int accountBadgeCount() const;
    // Whether the Kov's conversation (if it was opened) has a working run.
    bool hasActiveRun(const Kov &kov) const;

    // ---- Archive, restore and delete (appmodelconversations.cpp); errors stay in the lists ----

    QCoro::Task<> archive(Kov kov);
    QCoro::Task<> restore(Kov kov);
    QCoro::Task<> remove(Kov kov);
    QCoro::Task<> archive(KovGroup group);
    QCoro::Task<> remove(KovGroup group);

Q_SIGNALS:
    void accountModelsChanged();
    void pendingDeepLinkChanged();
    void deepLinkTargetChanged();
    void showActivityChanged();

private:
    // A task the app model waits for in waitForStartup(): its gate opens when the body ends in any way.
    struct TrackedTask
    {
        explicit TrackedTask(TaskScope &scope)
            : handle(scope)
        {}
        TaskScope::Slot handle;
        std::shared_ptr<Gate> done;
    };
    static void track(TrackedTask &task, std::function<QCoro::Task<>(CancelToken)> body);

    void startAccount(const Account &account);
    // Loads the account's model catalogue once replies show the names of their models.
    void loadCatalogForCaptions();
    void stopAccount();
    // Ends the account session as soon as the session state leaves its account.
    void endSessionOfAnotherState();
    // The unauthorized hook of what is made outside an account session (push, models made while signed out).
    void sessionExpired();
    // The watch handed to a model: the account's, or, while signed out, one that ends the session too.
    std::shared_ptr<SessionWatch> currentWatch();

    void open(const DeepLink &link);
    void setPendingDeepLink(const std::optional<DeepLink> &link);

    Services m_services;
    QPointer<AuthModel> m_auth;
    QPointer<SignInModel> m_signIn;
    QPointer<PushModel> m_push;
    QPointer<DisplayPreferences> m_display;
    AccountSession *m_session = nullptr; // a child; replaced on every sign-in
    QPointer<SystemWebAuthenticator> m_browser;
    bool m_started = false;

    std::optional<DeepLink> m_pendingDeepLink;
    OpenedActivityLink *m_activityLink; // a child
    TrackedTask m_startupTask{m_tasks};
    TrackedTask m_deepLinkTask{m_tasks};
    TrackedTask m_emailLinkTask{m_tasks};

    // The session model's work started here; the session model's own scope ends it with the model.
    TaskScope m_tasks;
};

} // namespace kov
