#include "panelrouter.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

QString InspectorPanel::id() const
{
    switch (m_kind) {
    case Kind::Settings: return u"settings"_s;
    case Kind::None: break;
    }
    return {};
}

QString InspectorPanel::title() const
{
    switch (m_kind) {
    case Kind::Settings: return QCoreApplication::translate("kov::InspectorPanel", "Settings");
    case Kind::None: break;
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

InspectorPanel::Kind PanelRouter::currentKind() const
{
    return current() ? current()->kind() : InspectorPanel::Kind::None;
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
