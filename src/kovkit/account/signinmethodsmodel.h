#pragma once

// The sign-in methods of the signed-in account, for the settings: listed oldest first, which methods the
// service offers and which the user may still add, removing one (optionally signing out every other
// device) and adding one: Google in the browser, or an e-mail address confirmed by the six-digit code or
// the link of the e-mail the service sends. Every failure becomes one sentence, or the session-expired hook.
//
// Sign in with Apple is never offered here: no Linux build can ask Apple for an identity token, so Apple is
// not addable (an Apple method the account has already still lists and can be removed).

#include "account/capabilities.h"
#include "account/nonce.h"
#include "account/pkce.h"
#include "account/sessionwatch.h"
#include "core/clock.h"
#include "core/listmodel.h"
#include "core/taskscope.h"
#include "records/signin.h"
#include "records/signinmethod.h"
#include "storage/pendingemailflowstore.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class GoogleBrowserFlow;
class HTTPTransport;
class AccountAPI;
class SignInAPI;
class WebAuthenticator;

// The section's sentences, translatable under the context "SignInMethods".
namespace SignInMethodsTexts {

QString oneMethodFooter();
QString generalFooter();
QString loading();
QString notLoaded();
QString lastMethod();

// "Removed Google." or "Removed Google. Other devices were signed out."
QString removed(const QString &label, bool signOutEverywhere);
// "Remove Google?"
QString removeQuestion(const QString &label);
// What removing a method means: an invite code cannot be added again, any other method can.
QString removeExplanation(const QString &provider);
// The button that adds a method: "Continue with Apple", "Add a Google account", "Add an email address".
QString addTitle(SignInProvider provider);
// The code step of a new e-mail method.
QString codeStep(const QString &email);
// The symbol of a method's row by its provider text: "apple.logo", "person.crop.circle", "envelope",
// "ticket", and "key" for a provider this client does not know.
QString symbol(const QString &provider);

QString nothingAdded();
QString linkOfAnotherFlow();
// "Remove ada@example.com": the name of a row's Remove button for assistive technology.
QString removeAccessibleName(const QString &label);
// "Added ada@example.com."
QString added(const QString &label);

} // namespace SignInMethodsTexts

// The account's methods as the settings list them, one row per method id.
class SignInMethodListModel : public ListModel<SignInMethod>
{
    Q_OBJECT

public:
    enum Role {
        MethodIdRole = Qt::UserRole + 1,
        ProviderRole,          // as the service sent it
        KnownProviderRole,     // "apple", "google", "email", "invite"; empty for a provider this client does not know
        LabelRole,             // "ada@example.com"
        SubtitleRole,          // "Google · Last used 5 minutes ago", as of when it is read
        RemoveQuestionRole,    // "Remove Google?"
        RemoveExplanationRole, // what removing it means
        RemoveAccessibleNameRole, // "Remove Google"
        SymbolRole,               // "envelope"
    };
    Q_ENUM(Role)

    explicit SignInMethodListModel(Now now, QObject *parent = nullptr);

protected:
    QVariant roleData(const SignInMethod &method, int role) const override;

private:
    Now m_now;
};

class SignInMethodsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(kov::SignInMethodListModel *methods READ methodList CONSTANT FINAL)
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY configChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY isAddingChanged FINAL)
    Q_PROPERTY(QString removingId READ removingIdText NOTIFY removingIdChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)
    Q_PROPERTY(bool hasPendingEmail READ hasPendingEmail NOTIFY pendingEmailChanged FINAL)
    Q_PROPERTY(QString pendingEmailAddress READ pendingEmailAddress NOTIFY pendingEmailChanged FINAL)
    Q_PROPERTY(QString codeStepText READ codeStepText NOTIFY pendingEmailChanged FINAL)
    Q_PROPERTY(QString emailAddress READ emailAddress WRITE setEmailAddress NOTIFY emailAddressChanged FINAL)
    Q_PROPERTY(bool isAddingEmail READ isAddingEmail WRITE setIsAddingEmail NOTIFY isAddingEmailChanged FINAL)
    Q_PROPERTY(bool appleAvailable READ appleAvailable CONSTANT FINAL)
    Q_PROPERTY(bool canAddGoogle READ canAddGoogle NOTIFY canAddGoogleChanged FINAL)
    Q_PROPERTY(bool canAddEmail READ canAddEmail NOTIFY canAddEmailChanged FINAL)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY canRemoveChanged FINAL)
    Q_PROPERTY(bool removeEnabled READ removeEnabled NOTIFY removeEnabledChanged FINAL)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(QString footer READ footer NOTIFY footerChanged FINAL)
    Q_PROPERTY(QString emptyListText READ emptyListText NOTIFY emptyListTextChanged FINAL)
    Q_PROPERTY(bool canSendCode READ canSendCode NOTIFY canSendCodeChanged FINAL)
    Q_PROPERTY(bool isWaitingForBrowser READ isWaitingForBrowser NOTIFY isWaitingForBrowserChanged FINAL)

public:
    struct Services
    {
        // The sign-in family: the configuration, the e-mail flow, adding and removing methods (required).
        std::shared_ptr<SignInAPI> api;
        // The signed-in account with its methods (required).
        std::shared_ptr<AccountAPI> account;
        std::shared_ptr<WebAuthenticator> authenticator; // for adding Google
        std::shared_ptr<HTTPTransport> transport;        // for adding Google
        std::function<QString()> makeVerifier = &PKCE::makeVerifier;
        std::function<QString()> nonceGenerator = &Nonce::random;
        std::function<QString()> googleRandom = &PKCE::makeVerifier;
        Now now = systemNow;
        // The account session's watch, through which every service call goes; one of its own when not given.
        std::shared_ptr<SessionWatch> session;
    };

    // `methods` is stored as given, unsorted.
    SignInMethodsModel(Services services, QList<SignInMethod> methods, std::optional<AuthConfig> config,
                       AppCapabilities capabilities, QObject *parent = nullptr);
    ~SignInMethodsModel() override;

    // Oldest first; equal dates by id.
    static QList<SignInMethod> sorted(QList<SignInMethod> methods);

    QList<SignInMethod> methods() const { return m_methods->rows(); }
    SignInMethodListModel *methodList() const { return m_methods; }
    std::optional<AuthConfig> config() const { return m_config; }
    bool hasConfig() const { return m_config.has_value(); }
    bool isLoading() const { return m_isLoading; }
    bool isAdding() const { return m_isAdding; }
    std::optional<QString> removingId() const { return m_removingId; }
    QString removingIdText() const { return m_removingId.value_or(QString()); }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }
    std::optional<PendingEmailFlow> pendingEmail() const { return m_pendingEmail; }
    bool hasPendingEmail() const { return m_pendingEmail.has_value(); }
    QString pendingEmailAddress() const { return m_pendingEmail ? m_pendingEmail->email : QString(); }
    QString codeStepText() const;
    QString emailAddress() const { return m_emailAddress; }
    void setEmailAddress(const QString &value);
    bool isAddingEmail() const { return m_isAddingEmail; }
    void setIsAddingEmail(bool value);
    bool appleAvailable() const { return m_appleAvailable; }
    // True while Google runs in the browser for addGoogle() (until its code is redeemed).
    bool isWaitingForBrowser() const;

    // The providers that may be added now, Apple, Google, e-mail in that order: those the service offers;
    // Apple only where this build offers it and the account has none yet; Google only with its settings;
    // never invite codes. Empty without a configuration.
    QList<SignInProvider> canAdd() const;
    // Whether canAdd() lists Google, e-mail: the add controls this build has.
    bool canAddGoogle() const { return canAdd().contains(SignInProvider::google); }
    bool canAddEmail() const { return canAdd().contains(SignInProvider::email); }
    bool canRemove() const;
    // The enabled rule of every row's "Remove": more than one method, and nothing running.
    bool removeEnabled() const;
    bool isBusy() const;
    QString footer() const;
    // The text of an empty list: loading, or could not be loaded; empty while methods are listed.
    QString emptyListText() const;
    // The enabled rule of "Send code".
    bool canSendCode() const;
    // The enabled rule of "Add" in the code step (busy aside): exactly six digits, whatever else was typed.
    Q_INVOKABLE static bool isCompleteCode(const QString &code);

    Q_INVOKABLE void clearMessages();

    // Cancels every running task; the model stays usable.
    void stop();

    // Refreshes the list and the configuration; does nothing while a load runs. Does not clear messages.
    Q_INVOKABLE void load();

    // Removes a method; false when it was not removed (another removal runs, it is the last method, or the
    // service refused).
    QCoro::Task<bool> awaitRemove(SignInMethod method, bool signOutEverywhere);
    // The method with this id as listed when called, if it still is.
    Q_INVOKABLE void remove(const QString &id, bool signOutEverywhere);

    // Adding a method. Each operation returns at once; the work goes on in a task of its own and the outcome
    // shows in the properties. addGoogle(), sendEmailCode(), submitEmailCode() and complete() do nothing
    // while the model is busy.

    // Google in the system browser, then the new method on the service.
    Q_INVOKABLE void addGoogle();
    // The waiting state's Cancel: the browser sign-in ends as cancelled by the user. Nothing when none waits.
    Q_INVOKABLE void cancelBrowserSignIn();
    // The e-mail step: address entry, then (after sendEmailCode()) the code step.
    Q_INVOKABLE void openEmailStep();
    Q_INVOKABLE void cancelEmailStep();
    // Sends the e-mail with the code and the link for the typed address.
    Q_INVOKABLE void sendEmailCode();
    // Adds the address of the waiting flow with the code typed; blanks, dashes and letters are ignored.
    Q_INVOKABLE void submitEmailCode(const QString &code);
    // An e-mail link opened while a user is signed in; only the link of the flow waiting here is accepted.
    void complete(const EmailLink &link);

Q_SIGNALS:
    void configChanged();
    void isLoadingChanged();
    void isAddingChanged();
    void removingIdChanged();
    void errorMessageChanged();
    void noticeChanged();
    void pendingEmailChanged();
    void emailAddressChanged();
    void isAddingEmailChanged();
    void canAddGoogleChanged();
    void canAddEmailChanged();
    void canRemoveChanged();
    void isBusyChanged();
    void footerChanged();
    void emptyListTextChanged();
    void canSendCodeChanged();
    void removeEnabledChanged();
    void isWaitingForBrowserChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    // Lists the methods anew; any failure is dropped, without text.
    QCoro::Task<> reloadQuietly(CancelToken cancel);
    QCoro::Task<bool> doRemove(SignInMethod method, bool signOutEverywhere, CancelToken cancel);
    // The one reporter of the model: a failure becomes errorMessage, a session expiry or a cancel nothing.
    void fail(const Failure *failure, std::optional<SignInProvider> provider);

    QCoro::Task<> doAddGoogle(GoogleAuthConfig google, CancelToken cancel);
    QCoro::Task<> doSendEmailCode(QString email, CancelToken cancel);
    // Adds the flow's address with the link's token or the typed code, unless the flow has expired.
    QCoro::Task<> finishEmail(PendingEmailFlow flow, std::optional<QString> token, std::optional<QString> code,
                              CancelToken cancel);
    // The one call that adds a method, and its bookkeeping. The callers guard against running twice.
    QCoro::Task<> add(AddSignInMethodRequest request, SignInProvider provider, CancelToken cancel);

    void setMethods(const QList<SignInMethod> &methods);
    void setConfig(const std::optional<AuthConfig> &config);
    void setIsLoading(bool value);
    void setIsAdding(bool value);
    void setRemovingId(const std::optional<QString> &id);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);
    void setPendingEmail(const std::optional<PendingEmailFlow> &flow);
    void updateDerived();

    Services m_services;
    bool m_appleAvailable = false;

    SignInMethodListModel *m_methods; // a child
    GoogleBrowserFlow *m_google;      // a child
    std::optional<AuthConfig> m_config;
    bool m_isLoading = false;
    bool m_isAdding = false;
    std::optional<QString> m_removingId;
    QString m_errorMessage;
    QString m_notice;
    std::optional<PendingEmailFlow> m_pendingEmail;
    QString m_emailAddress;
    bool m_isAddingEmail = false;
    // Counts openings and cancellations of the e-mail step, so that an e-mail sent for a step the user has
    // left meanwhile does not bring it back.
    quint64 m_emailStep = 0;

    struct Derived
    {
        bool canAddGoogle = false;
        bool canAddEmail = false;
        bool canRemove = false;
        bool isBusy = false;
        QString footer;
        QString emptyListText;
        bool canSendCode = false;
        bool removeEnabled = false;
    };
    Derived m_derived;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
