#include "windowscreen.h"

namespace kov {

WindowScreen::WindowScreen(QObject *parent)
    : QObject(parent)
{}

void WindowScreen::setAuth(AuthModel *auth)
{
    if (auth == m_auth)
        return;
    disconnect(m_connection);
    m_auth = auth;
    if (m_auth)
        m_connection = connect(m_auth, &AuthModel::stateChanged, this, &WindowScreen::update);
    Q_EMIT authChanged();
    update();
}

std::optional<WindowPresentation::Screen> WindowScreen::screen() const
{
    if (!m_auth)
        return std::nullopt;
    return WindowPresentation::screen(m_auth->stateKind());
}

void WindowScreen::update()
{
    const std::optional<WindowPresentation::Screen> was = m_shown;
    m_shown = screen();
    if (was == m_shown)
        return;
    const auto changed = [&](WindowPresentation::Screen one) { return (was == one) != (m_shown == one); };
    if (changed(WindowPresentation::Screen::loading))
        Q_EMIT showsLoadingChanged();
    if (changed(WindowPresentation::Screen::signIn))
        Q_EMIT showsSignInChanged();
    if (changed(WindowPresentation::Screen::main))
        Q_EMIT showsMainChanged();
}

} // namespace kov

#include "moc_windowscreen.cpp"
