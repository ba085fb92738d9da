#include "panelrouter.h"

using namespace Qt::StringLiterals;

namespace kov {

QString InspectorPanel::id() const
{
    switch (m_kind) {
    case Kind::settings: return u"settings"_s;
    }
    return {};
}

QString InspectorPanel::title() const
{
    switch (m_kind) {
    case Kind::settings: return u"Settings"_s;
    }
    return {};
}

PanelRouter::PanelRouter(QObject *parent)
    : QObject(parent)
{}

void PanelRouter::setStack(const QList<InspectorPanel> &stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    Q_EMIT stackChanged();
}

void PanelRouter::push(const InspectorPanel &panel)
{
    m_stack.append(panel);
    Q_EMIT stackChanged();
}

void PanelRouter::show(const InspectorPanel &panel)
{
    setStack({panel});
}

void PanelRouter::pop()
{
    if (m_stack.isEmpty())
        return;
    m_stack.removeLast();
    Q_EMIT stackChanged();
}

void PanelRouter::closeAll()
{
    setStack({});
}

void PanelRouter::showSettings()
{
    show(InspectorPanel::settings());
}

std::optional<InspectorPanel> PanelRouter::current() const
{
    if (m_stack.isEmpty())
        return std::nullopt;
    return m_stack.constLast();
}

bool PanelRouter::showsSettings() const
{
    const std::optional<InspectorPanel> shown = current();
    return shown && shown->kind() == InspectorPanel::Kind::settings;
}

QString PanelRouter::currentId() const
{
    return current() ? current()->id() : QString();
}

QString PanelRouter::currentTitle() const
{
    return current() ? current()->title() : QString();
}

} // namespace kov
