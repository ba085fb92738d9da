#include "windowpresentation.h"

namespace kov {

WindowPresentation::WindowPresentation(QObject *parent)
    : QObject(parent)
{}

WindowPresentation::Screen WindowPresentation::screen(AuthState::Kind state)
{
    switch (state) {
    case AuthState::Kind::restoring: return Screen::loading;
    case AuthState::Kind::signedIn: return Screen::main;
    case AuthState::Kind::signedOut:
    case AuthState::Kind::sessionExpired: return Screen::signIn;
    }
    return Screen::signIn;
}

bool WindowPresentation::showsKeyringNotice(const QString &notice, bool dismissed)
{
    return !notice.isEmpty() && !dismissed;
}

} // namespace kov

#include "moc_windowpresentation.cpp"
