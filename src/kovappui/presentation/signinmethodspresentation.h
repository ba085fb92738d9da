#pragma once

// The sign-in methods section's own words and the few rules of what it shows. What may be added or removed,
// every service call and every failure or success sentence come from SignInMethodsModel; this is only what
// the section adds around it.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kov {

namespace SignInMethodsSectionTexts {

inline const QString panelTitle = QStringLiteral("Account");
inline const QString header = QStringLiteral("Sign-in methods");
inline const QString addHeader = QStringLiteral("Add sign-in method");
inline const QString addFooter = QStringLiteral(
    "The new method signs in to this account. If it already belongs to another account, it cannot be added and "
    "nothing changes.");
inline const QString remove = QStringLiteral("Remove");
inline const QString confirmRemove = QStringLiteral("Remove sign-in method");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString signOutEverywhere = QStringLiteral("Also sign out of every other device");
inline const QString emailPlaceholder = QStringLiteral("Email address");
inline const QString sendCode = QStringLiteral("Send code");
inline const QString codeTitle = QStringLiteral("Check your email");
inline const QString codePlaceholder = QStringLiteral("Six-digit code");
inline const QString add = QStringLiteral("Add");
inline const QString errorSymbol = QStringLiteral("exclamationmark.triangle");
inline const QString noticeSymbol = QStringLiteral("checkmark.circle");

} // namespace SignInMethodsSectionTexts

class SignInMethodsPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString panelTitle READ panelTitle CONSTANT)
    Q_PROPERTY(QString header READ header CONSTANT)
    Q_PROPERTY(QString addHeader READ addHeader CONSTANT)
    Q_PROPERTY(QString addFooter READ addFooter CONSTANT)
    Q_PROPERTY(QString remove READ remove CONSTANT)
    Q_PROPERTY(QString confirmRemove READ confirmRemove CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString signOutEverywhere READ signOutEverywhere CONSTANT)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder CONSTANT)
    Q_PROPERTY(QString sendCode READ sendCode CONSTANT)
    Q_PROPERTY(QString codeTitle READ codeTitle CONSTANT)
    Q_PROPERTY(QString codePlaceholder READ codePlaceholder CONSTANT)
    Q_PROPERTY(QString add READ add CONSTANT)
    Q_PROPERTY(QString addGoogleTitle READ addGoogleTitle CONSTANT)
    Q_PROPERTY(QString addEmailTitle READ addEmailTitle CONSTANT)
    Q_PROPERTY(QString errorSymbol READ errorSymbol CONSTANT)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol CONSTANT)

public:
    explicit SignInMethodsPresentation(QObject *parent = nullptr);

    static QString panelTitle() { return SignInMethodsSectionTexts::panelTitle; }
    static QString header() { return SignInMethodsSectionTexts::header; }
    static QString addHeader() { return SignInMethodsSectionTexts::addHeader; }
    static QString addFooter() { return SignInMethodsSectionTexts::addFooter; }
    static QString remove() { return SignInMethodsSectionTexts::remove; }
    static QString confirmRemove() { return SignInMethodsSectionTexts::confirmRemove; }
    static QString cancel() { return SignInMethodsSectionTexts::cancel; }
    static QString signOutEverywhere() { return SignInMethodsSectionTexts::signOutEverywhere; }
    static QString emailPlaceholder() { return SignInMethodsSectionTexts::emailPlaceholder; }
    static QString sendCode() { return SignInMethodsSectionTexts::sendCode; }
    static QString codeTitle() { return SignInMethodsSectionTexts::codeTitle; }
    static QString codePlaceholder() { return SignInMethodsSectionTexts::codePlaceholder; }
    static QString add() { return SignInMethodsSectionTexts::add; }
    static QString addGoogleTitle(); // "Add a Google account"
    static QString addEmailTitle();  // "Add an email address"
    static QString errorSymbol() { return SignInMethodsSectionTexts::errorSymbol; }
    static QString noticeSymbol() { return SignInMethodsSectionTexts::noticeSymbol; }

    // The controls of the "Add sign-in method" card, from the model's canAdd (a list of
    // AddableSignInMethod): Google gets its button; e-mail its button, or the e-mail step in its place
    // while that is open. Sign in with Apple has no control in this build, and invite codes are never
    // added here. The section shows only while something can be added.
    Q_INVOKABLE static bool showsAddSection(const QVariantList &canAdd);
    Q_INVOKABLE static bool showsGoogleButton(const QVariantList &canAdd);
    Q_INVOKABLE static bool showsEmailButton(const QVariantList &canAdd, bool isAddingEmail);
    Q_INVOKABLE static bool showsEmailStep(const QVariantList &canAdd, bool isAddingEmail);
    // A hairline above every row but the first.
    Q_INVOKABLE static bool hasSeparator(int index);
    // The code step's "Add": six digits typed (blanks, dashes and letters aside) and nothing running.
    Q_INVOKABLE static bool canSubmitCode(const QString &code, bool busy);
};

} // namespace kov
