#include "koveditorpresentation.h"

#include "core/limits.h"
#include "shell/inspectorpanel.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

KovEditorPresentation::KovEditorPresentation(QObject *parent)
    : QObject(parent)
{}

int KovEditorPresentation::characterCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString KovEditorPresentation::nameFooter(const QString &name)
{
    return tr("%1 of %2 characters").arg(characterCount(name.trimmed())).arg(Limits::kovNameMax);
}

QString KovEditorPresentation::instructionsFooter(const QString &instructions)
{
    return tr("Tell the Kov who it is and how to answer. %1 of %2 characters. Changes apply to the next reply, not "
              "one in progress.")
        .arg(characterCount(instructions))
        .arg(Limits::instructionsMax);
}

QVariantList KovEditorPresentation::settingsRows(bool isCreate)
{
    if (isCreate)
        return {};
    using K = InspectorPanel::Kind;
    const QList<std::pair<QString, K>> entries{
        {tr("Files this Kov can read"), K::KovFiles},
        {tr("Connected apps"), K::KovConnections},
        {tr("Skills"), K::KovSkills},
        {tr("Memory"), K::KovMemory},
        {tr("Can ask other Kovs"), K::KovDelegation},
    };
    QVariantList rows;
    for (const auto &[title, kind] : entries) {
        rows.append(QVariantMap{{u"title"_s, title}, {u"kind"_s, int(kind)}});
    }
    return rows;
}

} // namespace kov

#include "moc_koveditorpresentation.cpp"
