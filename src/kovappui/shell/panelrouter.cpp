#include "panelrouter.h"

namespace kov {

PanelRouter::PanelRouter(QObject *parent)
    : QObject(parent)
    , m_shown(new ShownPanelModel(this))
{}

// The shown row follows the notification: the panel host is shown by then, so the view made for the row
// can take the keyboard (a hidden item cannot).
void PanelRouter::stackWasChanged()
{
    Q_EMIT stackChanged();
    const std::optional<InspectorPanel> top = current();
    m_shown->setShown(top ? std::optional<ShownPanel>(ShownPanel{*top, canGoBack()}) : std::nullopt);
}

void PanelRouter::setStack(const QList<InspectorPanel> &stack)
{
    if (stack == m_stack)
        return;
    m_stack = stack;
    stackWasChanged();
}

void PanelRouter::push(const InspectorPanel &panel)
{
    m_stack.append(panel);
    stackWasChanged();
}

void PanelRouter::show(const InspectorPanel &panel)
{
    setStack({panel});
}

void PanelRouter::retitle(const QString &id, const QString &name)
{
    bool changed = false;
    for (InspectorPanel &panel : m_stack) {
        const InspectorPanel renamed = panel.renamed(name);
        if (panel.id() == id && renamed.title() != panel.title()) {
            panel = renamed;
            changed = true;
        }
    }
    if (changed)
        stackWasChanged();
}

void PanelRouter::pop()
{
    if (m_stack.isEmpty())
        return;
    m_stack.removeLast();
    stackWasChanged();
}

void PanelRouter::closePanel(const QString &id)
{
    QList<InspectorPanel> kept = m_stack;
    kept.removeIf([&id](const InspectorPanel &panel) { return panel.id() == id; });
    setStack(kept);
}

void PanelRouter::closeAll()
{
    setStack({});
}

void PanelRouter::showSettings()
{
    show(InspectorPanel::make(InspectorPanel::Kind::Settings));
}

void PanelRouter::showAccountPanel(InspectorPanel::Kind kind)
{
    if (const std::optional<InspectorPanel> panel = InspectorPanel::accountPanel(kind))
        show(*panel);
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

QObject *PanelRouter::currentModel() const
{
    return current() ? current()->model() : nullptr;
}

void PanelRouter::setCurrentKovId(const QString &kovId)
{
    if (kovId == m_currentKovId)
        return;
    m_currentKovId = kovId;
    QList<InspectorPanel> kept;
    for (const InspectorPanel &panel : std::as_const(m_stack)) {
        if (!panel.isKovScoped())
            kept.append(panel);
    }
    setStack(kept);
    Q_EMIT currentKovIdChanged();
}

} // namespace kov

#include "moc_panelrouter.cpp"
