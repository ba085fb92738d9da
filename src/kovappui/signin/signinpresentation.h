#pragma once

// The sign-in screen's own words and the few rules of what it shows. Everything about signing in itself
// (which methods, the last-used line, every failure sentence) comes from SignInModel; this is only what the
// screen adds around it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class SignInPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT FINAL)
    Q_PROPERTY(QString sessionExpiredNotice READ sessionExpiredNotice CONSTANT FINAL)
    Q_PROPERTY(QString sessionExpiredSymbol READ sessionExpiredSymbol CONSTANT FINAL)
    Q_PROPERTY(QString configFailedNotice READ configFailedNotice CONSTANT FINAL)
    Q_PROPERTY(QString tryAgain READ tryAgain CONSTANT FINAL)
    Q_PROPERTY(QString signingIn READ signingIn CONSTANT FINAL)
    Q_PROPERTY(QString lastUsed READ lastUsed CONSTANT FINAL)
    Q_PROPERTY(QString lastUsedAccessible READ lastUsedAccessible CONSTANT FINAL)
    Q_PROPERTY(QString notYou READ notYou CONSTANT FINAL)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString emailSubmit READ emailSubmit CONSTANT FINAL)
    Q_PROPERTY(QString invitePlaceholder READ invitePlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString inviteAccessibleHint READ inviteAccessibleHint CONSTANT FINAL)
    Q_PROPERTY(QString inviteSubmit READ inviteSubmit CONSTANT FINAL)
    Q_PROPERTY(QString codeTitle READ codeTitle CONSTANT FINAL)
    Q_PROPERTY(QString codePlaceholder READ codePlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString codeSubmit READ codeSubmit CONSTANT FINAL)
    Q_PROPERTY(QString sendAgain READ sendAgain CONSTANT FINAL)
    Q_PROPERTY(QString useDifferentAddress READ useDifferentAddress CONSTANT FINAL)
    Q_PROPERTY(QString loadingMethods READ loadingMethods CONSTANT FINAL)
    Q_PROPERTY(QString browserWaiting READ browserWaiting CONSTANT FINAL)
    Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)

public:
    // What the messages line at the bottom of the screen shows: one message at most, an error first.
    enum class Message { none, error, info };
    Q_ENUM(Message)

    explicit SignInPresentation(QObject *parent = nullptr);

    static QString title() { return tr("Your personal AI Kovs"); }
    static QString subtitle()
    {
        return tr(
            "Create a Kov with its own instructions and chat with it. Your Kovs and their history are saved to your "
            "account, so you can pick up on your other devices. Replies come from an AI model and can be wrong.");
    }
    static QString sessionExpiredNotice()
    {
        return tr("Your session expired. Sign in again. Messages you had not sent are kept.");
    }
    static QString sessionExpiredSymbol() { return QStringLiteral("clock.badge.exclamationmark"); }
    static QString configFailedNotice()
    {
        return tr("Other sign-in methods could not be loaded. Check your connection.");
    }
    static QString tryAgain() { return tr("Try again"); }
    static QString signingIn() { return tr("Signing in"); }
    static QString lastUsed() { return tr("Last used"); }
    static QString lastUsedAccessible() { return tr("Last used method"); }
    static QString notYou() { return tr("Not you?"); }
    static QString emailPlaceholder() { return tr("Email address"); }
    static QString emailSubmit() { return tr("Email me a sign-in link"); }
    static QString invitePlaceholder() { return tr("Invite code"); }
    static QString inviteAccessibleHint()
    {
        return tr("Paste the code you were sent. Case, spaces and dashes do not matter.");
    }
    static QString inviteSubmit() { return tr("Sign in with invite code"); }
    static QString codeTitle() { return tr("Check your email"); }
    static QString codePlaceholder() { return tr("Six-digit code"); }
    static QString codeSubmit() { return tr("Sign in"); }
    static QString sendAgain() { return tr("Send again"); }
    static QString useDifferentAddress() { return tr("Use a different address"); }
    static QString loadingMethods() { return tr("Loading sign-in methods"); }
    static QString browserWaiting() { return tr("Finish signing in with Google in your browser."); }
    static QString cancel() { return tr("Cancel"); }

    // The header's symbol: the envelope while an e-mail sign-in waits for its code, else the chat bubbles.
    Q_INVOKABLE static QString headerSymbol(bool hasPending);
    // The title and subtitle show only without a pending e-mail flow: the code step brings its own heading.
    Q_INVOKABLE static bool showsTitle(bool hasPending);

    // The second sentence of the configuration notice when nothing answered at `address`: which address
    // was tried and how to point the app at another service. Empty when no address is given (the load
    // failed otherwise, or has not failed).
    Q_INVOKABLE static QString configFailedHelp(const QString &address);

    // The screen waits for the sign-in configuration while none was ever loaded: a spinner in place of the
    // methods.
    Q_INVOKABLE static bool showsConfigLoading(bool isLoadingConfig, bool hasConfig);
    // "Signing in" with a spinner while the model works, except while the browser sign-in waits: that has a
    // state of its own, with Cancel.
    Q_INVOKABLE static bool showsSigningIn(bool isBusy, bool isWaitingForBrowser);

    // The line naming the last sign-in shows under the method list, never in the code step.
    Q_INVOKABLE static bool showsHintRow(bool hasPending, const QString &hintLine);

    // A method gets a row only where this build has a control for it: Sign in with Apple has none here.
    Q_INVOKABLE static bool hasControl(const QString &provider);
    // "Continue with Google": the label of a method's button.
    Q_INVOKABLE static QString buttonTitle(const QString &provider);

    static Message message(const QString &error, const QString &info);
    Q_INVOKABLE static bool messageIsError(const QString &error, const QString &info);
    // The text of message(): the error, else the notice, else nothing.
    Q_INVOKABLE static QString messageText(const QString &error, const QString &info);
    // What assistive technology reads for the shown message: "Error: " before an error.
    Q_INVOKABLE static QString messageAccessibleName(const QString &error, const QString &info);

    // The code step's "Sign in": six number characters typed and nothing running.
    Q_INVOKABLE static bool canSubmitCode(const QString &code, bool busy);
};

} // namespace kov
