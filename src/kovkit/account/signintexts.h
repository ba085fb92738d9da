#pragma once

// The words of signing in: the providers' names and buttons, and a sign-in method's subtitle.

#include "records/signin.h"
#include "records/signinmethod.h"

#include <QString>

namespace kov {

// "Apple", "Google", "Email", "Invite code": the short name in method subtitles and hints.
QString title(SignInProvider provider);

// "Apple ID", "Google account", "Email address", "Invite code".
QString accountName(SignInProvider provider);

// "Continue with Apple", "Continue with Google", "Continue with email", "Continue with invite code".
QString buttonTitle(SignInProvider provider);

// "5 minutes ago", "in 2 hours", "1 day ago": the distance from `now` to `date` in the largest whole unit
// (seconds, minutes, hours, days, weeks, months of 30 days, years of 365 days), units written out.
QString relativeDateTimePhrase(const QDateTime &date, const QDateTime &now);

// "Google · Last used 5 minutes ago", "Google · Last used just now" (less than a minute either way) or
// "Google · Not used yet". An unknown provider is named by its own text, capitalised word by word.
QString subtitle(const SignInMethod &method, const QDateTime &now);

} // namespace kov
