#include "worklogrules.h"

#include <QStringList>
#include <QVariantMap>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// 2001-01-01T00:00:00Z in milliseconds since the Unix epoch.
constexpr double referenceEpochMs = 978307200000.0;

const std::array<QString, 10> &frames()
{
    static const std::array<QString, 10> table{u"\u280b"_s, u"\u2819"_s, u"\u2839"_s, u"\u2838"_s, u"\u283c"_s,
                                               u"\u2834"_s, u"\u2826"_s, u"\u2827"_s, u"\u2807"_s, u"\u280f"_s};
    return table;
}

QString escaped(const QString &text)
{
    // Line breaks kept as breaks: the line is one paragraph of rich text.
    return text.toHtmlEscaped().replace(u'\n', u"<br/>"_s);
}

} // namespace

WorkLogRules::WorkLogRules(QObject *parent)
    : QObject(parent)
{}

WorkLogRules::Bullet WorkLogRules::bullet(WorkLogStep::State state)
{
    switch (state) {
    case WorkLogStep::State::running: return {u"\u203a"_s, u"emberText"_s};
    case WorkLogStep::State::done: return {u"\u2022"_s, u"muted"_s};
    case WorkLogStep::State::failed: return {u"\u00d7"_s, u"alert"_s};
    case WorkLogStep::State::waiting: return {u"\u2026"_s, u"emberText"_s};
    case WorkLogStep::State::declined: return {u"\u2013"_s, u"muted"_s};
    }
    return {u"\u2022"_s, u"muted"_s};
}

QString WorkLogRules::stateWord(WorkLogStep::State state)
{
    switch (state) {
    case WorkLogStep::State::running: return tr("running");
    case WorkLogStep::State::done: return tr("done");
    case WorkLogStep::State::failed: return tr("failed");
    case WorkLogStep::State::waiting: return tr("waits for approval");
    case WorkLogStep::State::declined: return tr("declined");
    }
    return QString();
}

QString WorkLogRules::accessibilityText(const WorkLogStep &step)
{
    QStringList parts{step.text, stateWord(step.state)};
    if (step.detail)
        parts.append(*step.detail);
    return parts.join(u". "_s);
}

bool WorkLogRules::isCollapsed(WorkLog::Phase phase, bool startsCollapsed, std::optional<bool> choice)
{
    if (isLive(phase))
        return false;
    return choice.value_or(startsCollapsed);
}

bool WorkLogRules::isLive(WorkLog::Phase phase)
{
    return phase == WorkLog::Phase::running || phase == WorkLog::Phase::waiting;
}

QString WorkLogRules::footerAccessibilityText(const QString &footer)
{
    return QString(footer).replace(u"   "_s, u". "_s);
}

QString WorkLogRules::lineHtml(const QList<WorkLogStep::Segment> &segments, const QColor &text, const QColor &mention)
{
    QString html;
    for (const WorkLogStep::Segment &segment : segments)
        html += u"<span style=\"color:%1\">%2</span>"_s.arg((segment.isMention ? mention : text).name(),
                                                            escaped(segment.text));
    return html;
}

QString WorkLogRules::frame(int index)
{
    return frames().at(std::size_t(((index % 10) + 10) % 10));
}

int WorkLogRules::frameAt(double msSinceEpoch)
{
    const auto ticks = qint64(std::floor((msSinceEpoch - referenceEpochMs) / double(frameInterval())));
    return int(((ticks % 10) + 10) % 10);
}

bool WorkLogRules::collapsed(int phase, bool startsCollapsed, const QVariant &choice)
{
    const std::optional<bool> stored =
        choice.isValid() && !choice.isNull() ? std::optional(choice.toBool()) : std::nullopt;
    return isCollapsed(WorkLog::Phase(phase), startsCollapsed, stored);
}

QString WorkLogRules::toggleHint(bool collapsed)
{
    return collapsed ? tr("Shows the steps") : tr("Hides the steps");
}

QString WorkLogRules::spinnerGlyph(int frameOverride, bool still, double msSinceEpoch)
{
    if (frameOverride >= 0)
        return frame(frameOverride);
    if (still)
        return frozenGlyph();
    return frame(frameAt(msSinceEpoch));
}

QString WorkLogRules::lineHtml(const QVariantList &segments, const QColor &text, const QColor &mention)
{
    QList<WorkLogStep::Segment> pieces;
    pieces.reserve(segments.size());
    for (const QVariant &segment : segments) {
        const QVariantMap map = segment.toMap();
        pieces.append({map.value(u"text"_s).toString(), map.value(u"isMention"_s).toBool()});
    }
    return lineHtml(pieces, text, mention);
}

} // namespace kov

#include "moc_worklogrules.cpp"
