#pragma once

// The state behind the notifications switch of the settings and the notifications note of the activity
// panel. It keeps three things in step: the user's switch (kept in the push settings store), the system's
// permission (through the registrar) and this installation's registration with the service, which lets the
// service notify this machine of routine results. Its texts say that routines run and Activity shows every
// result whatever the switch says.
//
// One model lives for the whole run; accounts come and go under it, so it takes a plain unauthorized hook
// rather than an account's session watch. On Linux the registrar is never available: the switch stays
// disabled with the unavailable explanation, and no device is ever registered.

#include "core/taskscope.h"
#include "push/installationidstore.h"
#include "push/pushregistrar.h"
#include "push/pushsettingsstore.h"
#include "records/device.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ScheduleAPI;
struct Failure;

class PushModel : public QObject
{
    Q_OBJECT
    // The user's switch.
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged FINAL)
    // Whether this process can use notifications at all; the switch is disabled when not.
    Q_PROPERTY(bool isAvailable READ isAvailable CONSTANT FINAL)
    // An enable() or disable() is running.
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY isWorkingChanged FINAL)
    // The switch may be flipped: available and nothing running.
    Q_PROPERTY(bool canToggle READ canToggle NOTIFY canToggleChanged FINAL)
    Q_PROPERTY(kov::Push::Authorization authorization READ authorization NOTIFY authorizationChanged FINAL)
    Q_PROPERTY(bool isRegistered READ isRegistered NOTIFY isRegisteredChanged FINAL)
    // The note under the switch: why notifications cannot come; empty when they can.
    Q_PROPERTY(QString explanation READ explanation NOTIFY explanationChanged FINAL)
    // The last failure; empty when there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api;                  // required
        std::shared_ptr<PushRegistrar> registrar;          // UnavailablePushRegistrar when not given
        std::shared_ptr<InstallationIDStore> installation; // required
        std::shared_ptr<PushSettingsStore> settings;       // required
        PushEnvironment environment = currentPushEnvironment;
        DevicePlatform platform = currentDevicePlatform;
        // Whether an account is signed in now; nobody is when not given.
        std::function<bool()> isSignedIn;
        // The service rejected the session. Called once the model's state is settled; it must not destroy
        // the model.
        std::function<void()> onUnauthorized;
    };

    explicit PushModel(Services services, QObject *parent = nullptr);
    ~PushModel() override;

    // The texts.
    static QString deniedExplanation();
    static QString unavailableExplanation();
    static QString registrationFailedMessage();

    // Each byte as two lower-case hexadecimal digits, in order, with no separator.
    static QString hex(const QByteArray &bytes);

    PushAuthorization authorization() const { return m_authorization; }
    bool isEnabled() const { return m_isEnabled; }
    bool isWorking() const { return m_isWorking; }
    bool isAvailable() const;
    bool canToggle() const { return isAvailable() && !m_isWorking; }
    bool isRegistered() const { return m_isRegistered; }
    QString errorMessage() const { return m_errorMessage; }
    QString explanation() const;
    // This machine's device token as lower-case hexadecimal, once the system has delivered one.
    std::optional<QString> tokenHex() const { return m_tokenHex; }
    // The installation store's id (made and kept on first use); the sign-out request carries it.
    std::optional<QString> installationId() const;

    // Reads the system permission; turns the switch off when it is denied and asks for a device token when
    // the switch is on and notifications are allowed.
    QCoro::Task<> awaitRefresh();
    // The user turned the switch on: asks for permission where it is not determined, then registers.
    QCoro::Task<> awaitEnable();
    // The user turned the switch off: tells the service to stop sending to this installation.
    QCoro::Task<> awaitDisable();
    // The device token the system delivered.
    QCoro::Task<> awaitDidRegister(QByteArray deviceToken);
    // The system could not give a device token (its error says nothing the user could act on).
    void didFailToRegister();
    // An account has just signed in.
    QCoro::Task<> awaitAccountDidSignIn();
    // An account is about to sign out or be deleted: the switch goes off and stays off for the next account,
    // and the service forgets this installation. Nothing is reported.
    QCoro::Task<> awaitSignOutCleanup();

    // For the settings screen: the user flipped the switch (enable() or disable()), the settings appeared
    // (refresh()). Each runs in a task of the model.
    Q_INVOKABLE void setSwitch(bool on);
    Q_INVOKABLE void settingsAppeared();

Q_SIGNALS:
    void authorizationChanged();
    void isEnabledChanged();
    void isWorkingChanged();
    void canToggleChanged();
    void isRegisteredChanged();
    void explanationChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doRefresh(CancelToken cancel);
    QCoro::Task<> doEnable(CancelToken cancel);
    QCoro::Task<> doDisable(CancelToken cancel);
    QCoro::Task<> doDidRegister(QByteArray deviceToken, CancelToken cancel);
    QCoro::Task<> doAccountDidSignIn(CancelToken cancel);
    QCoro::Task<> doSignOutCleanup(CancelToken cancel);
    // Registers a token with the service unless it is registered already or on its way.
    QCoro::Task<> registerToken(QString token, CancelToken cancel);
    // The one error sink: an answer that ends the session (any unauthorized one, as no call here is a sign-in
    // step) calls the hook and shows nothing; any other failure becomes errorMessage.
    void fail(const Failure &failure);

    bool signedIn() const;
    void setAuthorization(PushAuthorization value);
    void setIsEnabled(bool value); // and stores it
    void setIsWorking(bool value);
    void setIsRegistered(bool value);
    void setErrorMessage(const QString &text);

    Services m_services;
    PushAuthorization m_authorization = PushAuthorization::notDetermined;
    bool m_isEnabled = false;
    bool m_isWorking = false;
    bool m_isRegistered = false;
    QString m_errorMessage;
    QString m_explanation;
    std::optional<QString> m_tokenHex;
    // The key (token "|" environment) of the last registration the service accepted, and of the one on its
    // way.
    std::optional<QString> m_lastRegistered;
    std::optional<QString> m_registering;
    // Counts sign-out cleanups: an answer to a call made before the latest one belongs to an account that
    // has gone and changes nothing.
    std::uint64_t m_accountEpoch = 0;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
