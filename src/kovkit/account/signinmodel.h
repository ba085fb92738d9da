#pragma once

// The model behind the sign-in screen: the service's sign-in configuration, which methods the screen lists
// and in which order, the line naming the device's last sign-in, Google sign-in, invite codes and the
// e-mail sign-in flow (emailsigninflow.cpp). It keeps no session of its own: every successful sign-in goes
// to the session model, AuthModel, which stores it and switches the app to signed in.

#include "account/capabilities.h"
#include "account/pkce.h"
#include "core/clock.h"
#include "core/listmodel.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/signin.h"
#include "storage/pendingemailflowstore.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kov {

class AuthModel;
class GoogleBrowserFlow;
class HTTPTransport;
class SignInAPI;
class WebAuthenticator;

// The service address may receive sign-in secrets (identity tokens, codes, verifiers, the session token):
// https, or plain http only to this computer (a loopback host), as for the request pipeline's bearer token.
bool isSecureServiceAddress(const QUrl &address);

// The request pipeline's refusal to send the session token to an address that is not secure.
bool isInsecureServiceRefusal(const std::exception &error);

namespace SignInTexts {

// Why nothing was sent: the configured service address is neither https nor loopback http.
QString insecureService();

// "Last signed in as j•••@example.com", or "Last signed in with Google" (a method this client does not know
// is named by its own text).
QString hintLine(const QString &method, const std::optional<QString> &maskedAddress);

} // namespace SignInTexts

// One method of the sign-in screen's list.
struct SignInMethodOption
{
    QString provider;    // "apple", "google", "email", "invite"
    QString buttonTitle; // "Continue with Google"
    bool isLastUsed = false;
    friend bool operator==(const SignInMethodOption &, const SignInMethodOption &) = default;
};

// The methods the sign-in screen lists, in the screen's order, one row per provider.
class SignInMethodOptionsModel : public ListModel<SignInMethodOption>
{
    Q_OBJECT

public:
    enum Role {
        ProviderRole = Qt::UserRole + 1, // "apple", "google", "email", "invite"
        ButtonTitleRole,                 // "Continue with Google"
        IsLastUsedRole,                  // the method of the device's last sign-in
    };
    Q_ENUM(Role)

    explicit SignInMethodOptionsModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const SignInMethodOption &option, int role) const override;
};

class SignInModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("account/authmodel.h")
    Q_PROPERTY(kov::AuthModel *auth READ auth CONSTANT FINAL)
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY configChanged FINAL)
    Q_PROPERTY(bool configFailed READ configFailed NOTIFY configFailedChanged FINAL)
    Q_PROPERTY(QString unreachableAddress READ unreachableAddress NOTIFY unreachableAddressChanged FINAL)
    Q_PROPERTY(bool isLoadingConfig READ isLoadingConfig NOTIFY isLoadingConfigChanged FINAL)
    Q_PROPERTY(QString emailAddress READ emailAddress WRITE setEmailAddress NOTIFY emailAddressChanged FINAL)
    Q_PROPERTY(bool showsEmailField READ showsEmailField WRITE setShowsEmailField NOTIFY showsEmailFieldChanged FINAL)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString pendingEmail READ pendingEmail NOTIFY pendingChanged FINAL)
    Q_PROPERTY(QString codeStepText READ codeStepText NOTIFY pendingChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString infoMessage READ infoMessage NOTIFY infoMessageChanged FINAL)
    Q_PROPERTY(QString inviteCode READ inviteCode WRITE setInviteCode NOTIFY inviteCodeChanged FINAL)
    Q_PROPERTY(
        bool showsInviteField READ showsInviteField WRITE setShowsInviteField NOTIFY showsInviteFieldChanged FINAL)
    Q_PROPERTY(bool appleAvailable READ appleAvailable CONSTANT FINAL)
    Q_PROPERTY(kov::SignInMethodOptionsModel *methodList READ methodList CONSTANT FINAL)
    Q_PROPERTY(QString lastUsed READ lastUsedText NOTIFY lastUsedChanged FINAL)
    Q_PROPERTY(QString hintLine READ hintLine NOTIFY hintLineChanged FINAL)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(QString displayError READ displayError NOTIFY displayErrorChanged FINAL)
    Q_PROPERTY(QString displayInfo READ displayInfo NOTIFY displayInfoChanged FINAL)
    Q_PROPERTY(bool canStartEmail READ canStartEmail NOTIFY canStartEmailChanged FINAL)
    Q_PROPERTY(bool canRedeemInvite READ canRedeemInvite NOTIFY canRedeemInviteChanged FINAL)
    Q_PROPERTY(bool isWaitingForBrowser READ isWaitingForBrowser NOTIFY isWaitingForBrowserChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<SignInAPI> api;
        std::shared_ptr<PendingEmailFlowStore> flows;
        std::shared_ptr<WebAuthenticator> authenticator;
        std::shared_ptr<HTTPTransport> transport; // sends Google's code redemption
        // The API client's base address (required). Nothing is sent while it fails isSecureServiceAddress(),
        // an empty address included; the actions then say why.
        QUrl serviceAddress;
        std::function<QString()> makeVerifier = &PKCE::makeVerifier;
        std::function<QString()> googleRandom = &PKCE::makeVerifier;
        Now now = systemNow;
    };

    // `auth` is not owned and must outlive the model. Restores a stored pending e-mail flow, then applies
    // the device's hint; nothing is fetched until loadConfig().
    SignInModel(AuthModel *auth, Services services, AppCapabilities capabilities, QObject *parent = nullptr);
    ~SignInModel() override;

    AuthModel *auth() const;

    std::optional<AuthConfig> config() const { return m_config; }
    bool hasConfig() const { return m_config.has_value(); }
    bool configFailed() const { return m_configFailed; }
    // The service address the configuration could not reach, while configFailed after a network failure
    // (nothing answered there); empty otherwise. Without credentials, were the address to hold any.
    QString unreachableAddress() const { return m_unreachableAddress; }
    bool isLoadingConfig() const { return m_isLoadingConfig; }
    QString emailAddress() const { return m_emailAddress; }
    void setEmailAddress(const QString &value);
    bool showsEmailField() const { return m_showsEmailField; }
    void setShowsEmailField(bool value);
    std::optional<PendingEmailFlow> pending() const { return m_pending; }
    bool hasPending() const { return m_pending.has_value(); }
    QString pendingEmail() const { return m_pending ? m_pending->email : QString(); }
    QString codeStepText() const;
    bool isWorking() const { return m_isWorking; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    QString infoMessage() const { return m_infoMessage; }
    QString inviteCode() const { return m_inviteCode; }
    void setInviteCode(const QString &value);
    bool showsInviteField() const { return m_showsInviteField; }
    void setShowsInviteField(bool value);
    bool appleAvailable() const { return m_appleAvailable; }
    // True while a Google sign-in runs in the browser (until its code is redeemed).
    bool isWaitingForBrowser() const;

    // The methods the screen lists, in order: the screen order filtered by what is offered, the last-used
    // method first. Apple alone (where available) until a configuration arrives.
    QList<SignInProvider> methods() const;
    // The same methods as the screen's list, each row with its button title and last-used mark.
    SignInMethodOptionsModel *methodList() const { return m_methodOptions; }
    // The hint's method, when the screen lists it.
    std::optional<SignInProvider> lastUsed() const;
    QString lastUsedText() const;
    QString hintLine() const;
    bool isBusy() const;
    // This model's message, else the session model's, so every sign-in failure shows in one place.
    QString displayError() const;
    QString displayInfo() const;
    // The enabled rules of "Email me a sign-in link" and "Sign in with invite code".
    bool canStartEmail() const;
    bool canRedeemInvite() const;
    // The enabled rule of the code step's "Sign in" (busy aside).
    Q_INVOKABLE static bool isCompleteCode(const QString &code);

    // Each operation below returns at once; the work goes on in a task of its own, and the outcome shows in
    // the properties. An operation that finds the model or the session model busy does nothing.

    // Fetches the configuration. A failure shows nothing; configFailed says that none was ever loaded.
    Q_INVOKABLE void loadConfig();
    // Copies the hint's full address into an empty address field and opens the entry of the last-used
    // method. Never closes an entry.
    Q_INVOKABLE void refreshFromHint();
    Q_INVOKABLE void signInWithGoogle();
    // The waiting state's Cancel: the browser sign-in ends as cancelled by the user. Nothing when none waits.
    Q_INVOKABLE void cancelBrowserSignIn();
    Q_INVOKABLE void redeemInvite();
    // Back to the start after a sign-out; the configuration and a pending flow stay.
    Q_INVOKABLE void reset();
    // Forgets the device's hint.
    Q_INVOKABLE void notYou();

    // The e-mail flow (emailsigninflow.cpp).
    Q_INVOKABLE void startEmail();
    Q_INVOKABLE void resend();
    Q_INVOKABLE void changeAddress();
    Q_INVOKABLE void submitCode(const QString &code);
    // An opened e-mail sign-in link, from the app's URL handling while nobody is signed in.
    void complete(const EmailLink &link);

Q_SIGNALS:
    void configChanged();
    void configFailedChanged();
    void unreachableAddressChanged();
    void isLoadingConfigChanged();
    void emailAddressChanged();
    void showsEmailFieldChanged();
    void pendingChanged();
    void isWorkingChanged();
    void errorMessageChanged();
    void infoMessageChanged();
    void inviteCodeChanged();
    void showsInviteFieldChanged();
    void lastUsedChanged();
    void hintLineChanged();
    void isBusyChanged();
    void displayErrorChanged();
    void displayInfoChanged();
    void canStartEmailChanged();
    void canRedeemInviteChanged();
    void isWaitingForBrowserChanged();

private:
    struct FlowWrites;

    QCoro::Task<> doLoadConfig(CancelToken cancel);
    QCoro::Task<> doSignInWithGoogle(GoogleAuthConfig google, CancelToken cancel);
    QCoro::Task<> doRedeemInvite(QString code, CancelToken cancel);

    // The e-mail flow's private steps.
    QCoro::Task<> restorePendingFlow(CancelToken cancel);
    QCoro::Task<> sendEmail(QString email, bool resent, CancelToken cancel);
    QCoro::Task<> completeFlow(PendingEmailFlow flow, std::optional<QString> token, std::optional<QString> code,
                               CancelToken cancel);
    void finishFlow(SignInFailureReason reason);
    // Sets `pending` and writes it through to the store (a save, or a clear for nothing).
    void setPendingAndStore(const std::optional<PendingEmailFlow> &flow);
    // Writes to the store in order, one write at a time.
    void writeStore(const std::optional<PendingEmailFlow> &flow);

    // The prologue of every action: false when the model or the session model is busy.
    bool isIdle() const;
    void clearAllMessages();
    bool offers(SignInProvider provider) const;
    // True, with the reason shown, when the service address must not receive sign-in details.
    bool refuseInsecureService();
    // Empty for a cancelled call (no failure).
    QString failureSentence(const Failure *failure, std::optional<SignInProvider> provider) const;

    void setConfig(const std::optional<AuthConfig> &config);
    void setConfigFailed(bool value);
    void setUnreachableAddress(const QString &value);
    void setIsLoadingConfig(bool value);
    void setPending(const std::optional<PendingEmailFlow> &flow);
    void setIsWorking(bool value);
    void setErrorMessage(const QString &text);
    void setInfoMessage(const QString &text);
    // Re-reads the derived values and notifies those that changed.
    void updateDerived();
    void dropAddressTheHintDropped();
    QList<SignInMethodOption> optionRows() const;

    // Owned elsewhere, and an owner's QObject children may go in creation order, the session model first.
    QPointer<AuthModel> m_auth;
    Services m_services;
    SignInMethodOptionsModel *m_methodOptions; // a child
    GoogleBrowserFlow *m_google;               // a child
    bool m_appleAvailable = false;
    std::shared_ptr<FlowWrites> m_flowWrites;
    // Counts changes of the pending flow, so a slow restore never overrides a newer flow.
    quint64 m_flowVersion = 0;

    std::optional<AuthConfig> m_config;
    bool m_configFailed = false;
    QString m_unreachableAddress;
    bool m_isLoadingConfig = false;
    QString m_emailAddress;
    std::optional<QString> m_addressFromHint; // the full address refreshFromHint() put into the field
    bool m_showsEmailField = false;
    std::optional<PendingEmailFlow> m_pending;
    bool m_isWorking = false;
    QString m_errorMessage;
    QString m_infoMessage;
    QString m_inviteCode;
    bool m_showsInviteField = false;

    // The derived values as last notified.
    struct Derived
    {
        QList<SignInProvider> methods;
        std::optional<SignInProvider> lastUsed;
        QString hintLine;
        bool isBusy = false;
        QString displayError;
        QString displayInfo;
        bool canStartEmail = false;
        bool canRedeemInvite = false;
    };
    Derived m_derived;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
