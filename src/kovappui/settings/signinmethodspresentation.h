#pragma once

// The sign-in methods section's own words and the few rules of what it shows. What may be added or removed,
// every service call and every failure or success sentence come from SignInMethodsModel; this is only what
// the section adds around it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class SignInMethodsPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString panelTitle READ panelTitle CONSTANT FINAL)
    Q_PROPERTY(QString header READ header CONSTANT FINAL)
    Q_PROPERTY(QString addHeader READ addHeader CONSTANT FINAL)
    Q_PROPERTY(QString addFooter READ addFooter CONSTANT FINAL)
    Q_PROPERTY(QString remove READ remove CONSTANT FINAL)
    Q_PROPERTY(QString confirmRemove READ confirmRemove CONSTANT FINAL)
    Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
    Q_PROPERTY(QString signOutEverywhere READ signOutEverywhere CONSTANT FINAL)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString sendCode READ sendCode CONSTANT FINAL)
    Q_PROPERTY(QString codeTitle READ codeTitle CONSTANT FINAL)
    Q_PROPERTY(QString codePlaceholder READ codePlaceholder CONSTANT FINAL)
    Q_PROPERTY(QString add READ add CONSTANT FINAL)
    Q_PROPERTY(QString addGoogleTitle READ addGoogleTitle CONSTANT FINAL)
    Q_PROPERTY(QString addEmailTitle READ addEmailTitle CONSTANT FINAL)
    Q_PROPERTY(QString errorSymbol READ errorSymbol CONSTANT FINAL)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol CONSTANT FINAL)
    Q_PROPERTY(QString browserWaiting READ browserWaiting CONSTANT FINAL)

public:
    explicit SignInMethodsPresentation(QObject *parent = nullptr);

    static QString panelTitle() { return tr("Account"); }
    static QString header() { return tr("Sign-in methods"); }
    static QString addHeader() { return tr("Add sign-in method"); }
    static QString addFooter()
    {
        return tr(
            "The new method signs in to this account. If it already belongs to another account, it cannot be added and "
            "nothing changes.");
    }
    static QString remove() { return tr("Remove"); }
    static QString confirmRemove() { return tr("Remove sign-in method"); }
    static QString cancel() { return tr("Cancel"); }
    static QString signOutEverywhere() { return tr("Also sign out of every other device"); }
    static QString emailPlaceholder() { return tr("Email address"); }
    static QString sendCode() { return tr("Send code"); }
    static QString codeTitle() { return tr("Check your email"); }
    static QString codePlaceholder() { return tr("Six-digit code"); }
    static QString add() { return tr("Add"); }
    static QString addGoogleTitle(); // "Add a Google account"
    static QString addEmailTitle();  // "Add an email address"
    static QString errorSymbol() { return QStringLiteral("exclamationmark.triangle"); }
    static QString noticeSymbol() { return QStringLiteral("checkmark.circle"); }
    static QString browserWaiting() { return tr("Finish adding your Google account in your browser."); }

    // Where the section shows the model's message (its error, else its notice): with the part of the
    // section whose control started the operation, so a failed addition shows with the form just used.
    // Upper case: QML reads no lower-case enumerator.
    enum class MessagePlace {
        None,      // no message
        List,      // under the methods list: loading and removing
        EmailStep, // in the e-mail step, while it shows
        AddForm,   // under the add buttons
    };
    Q_ENUM(MessagePlace)
    // `fromAdding`: the last operation the section started was an addition.
    Q_INVOKABLE static kov::SignInMethodsPresentation::MessagePlace messagePlace(const QString &message,
                                                                                 bool fromAdding, bool showsEmailStep);

    // The controls of the "Add sign-in method" card, from the model's canAddGoogle and canAddEmail: Google
    // gets its button (shown exactly while it can be added); e-mail its button, or the e-mail step in its
    // place while that is open. Sign in with Apple has no control in this build, and invite codes are never
    // added here. The section shows only while something can be added.
    Q_INVOKABLE static bool showsAddSection(bool canAddGoogle, bool canAddEmail);
    Q_INVOKABLE static bool showsEmailButton(bool canAddEmail, bool isAddingEmail);
    Q_INVOKABLE static bool showsEmailStep(bool canAddEmail, bool isAddingEmail);
    // A hairline above every row but the first.
    Q_INVOKABLE static bool hasSeparator(int index);
    // The code step's "Add": six digits typed (blanks, dashes and letters aside) and nothing running.
    Q_INVOKABLE static bool canSubmitCode(const QString &code, bool busy);
};

} // namespace kov
