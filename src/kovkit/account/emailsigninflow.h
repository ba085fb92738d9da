#pragma once

// The rules and sentences of the e-mail sign-in: a flow waits for the six-digit code or the link of its
// e-mail, kept across launches with its PKCE verifier, until it completes, expires or fails for good. The
// operations themselves belong to SignInModel (account/signinmodel.h) and live in emailsigninflow.cpp.

#include <QString>

#include <optional>

namespace kov {

namespace EmailCode {

// The six ASCII digits of a typed code. Blanks, dashes, letters and other marks fall away; a decimal digit
// of any script (full-width, Arabic-Indic, …) counts as the ASCII digit of the same value, so the service
// only ever sees "0" to "9". Nothing when other than six digits remain, or when a number character is no
// decimal digit ("½", "Ⅻ", "²"): such a code cannot be one the service sent.
std::optional<QString> digits(const QString &typed);

// Whether digits() gives a code: the rule that enables the code step's "Sign in" button.
bool isComplete(const QString &typed);

} // namespace EmailCode

// Translatable under the context "EmailSignIn".
namespace EmailSignInTexts {

QString resent();
QString linkForAnotherDevice();

// The code step's explanation for the address the e-mail went to, shown in full.
QString codeStep(const QString &email);

} // namespace EmailSignInTexts

} // namespace kov
