#include "schedule/routineformmodel.h"

#include "core/limits.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The text's characters as a reader sees them: one string per grapheme cluster.
QStringList characters(const QString &text)
{
    QStringList found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        found.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return found;
}

// The first `count` characters of `text`.
QString leading(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype i = 0; i < count; ++i)
        if (finder.toNextBoundary() == -1)
            return text;
    return text.left(finder.position());
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029': return true;
    default: return false;
    }
}

} // namespace

RoutineFormModel::Mode RoutineFormModel::Mode::create(QString kovId)
{
    return Mode{std::move(kovId), std::nullopt};
}

RoutineFormModel::Mode RoutineFormModel::Mode::edit(Routine routine)
{
    QString kovId = routine.kovId;
    return Mode{std::move(kovId), std::move(routine)};
}

RoutineFormModel::RoutineFormModel(AccountContext context, Services services, Mode mode, QString kovName,
                                   std::optional<QString> prefillInstructions, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_mode(std::move(mode))
    , m_kovName(std::move(kovName))
{
    if (!m_account.now)
        m_account.now = systemNow;
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;

    if (m_mode.editing) {
        m_baseline = m_mode.editing;
        m_name = m_baseline->definition.name;
        if (!m_baseline->definition.skill)
            m_instructions = m_baseline->definition.instructions.value_or(QString());
    } else if (prefillInstructions) {
        const QString text = prefillInstructions->trimmed();
        if (!text.isEmpty()) {
            m_instructions = leading(text, Limits::instructionsMax);
            m_name = suggestedName(text);
        }
    }
}

RoutineFormModel::~RoutineFormModel() = default;

void RoutineFormModel::stop()
{
    m_tasks.cancelAll();
}

QString RoutineFormModel::suggestedName(const QString &instructions)
{
    QString firstLine;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= instructions.size(); ++i) {
        if (i < instructions.size() && !isLineBreak(instructions[i]))
            continue;
        if (i > start) {
            firstLine = instructions.mid(start, i - start);
            break;
        }
        start = i + 1;
    }
    const QStringList line = characters(firstLine.trimmed());
    if (line.size() <= suggestedNameMax)
        return line.join(QString());
    qsizetype keep = suggestedNameMax;
    const qsizetype space = line.mid(0, suggestedNameMax).lastIndexOf(u" "_s);
    if (space >= suggestedNameMinCut)
        keep = space;
    return line.mid(0, keep).join(QString()) + u"…"_s;
}

} // namespace kov

#include "moc_routineformmodel.cpp"
