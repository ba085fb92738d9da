#include "grouppresentation.h"

#include "conversation/transcriptfurniture.h"
#include "core/markdown.h"

using namespace Qt::StringLiterals;

namespace kov {

GroupPresentation::GroupPresentation(QObject *parent)
    : QObject(parent)
{}

QString GroupPresentation::rowAccessibleName(const QString &name, bool archived, const QString &statusText, int unread,
                                             int pendingApprovals)
{
    QString text = tr("Group ") + name;
    if (archived)
        text += tr(", archived");
    if (!statusText.isEmpty())
        text += u", "_s + statusText;
    if (unread >= 1)
        text += u", "_s + (unread == 1 ? tr("1 unread reply") : tr("%1 unread replies").arg(unread));
    if (pendingApprovals >= 1) {
        text +=
            u", "_s + (pendingApprovals == 1 ? tr("1 approval waits") : tr("%1 approvals wait").arg(pendingApprovals));
    }
    return text;
}

QString GroupPresentation::rowSecondLine(const QString &memberNames, const std::optional<GroupStatusLine> &status)
{
    // "Goal done" says less than who is in the group.
    if (!status || status->tone == GroupStatusTone::done)
        return memberNames;
    return status->text;
}

bool GroupPresentation::rowSecondLineIsAccent(const std::optional<GroupStatusLine> &status)
{
    return status && status->tone != GroupStatusTone::done && status->tone != GroupStatusTone::paused;
}

QString GroupPresentation::memberNames(const QStringList &names)
{
    return names.join(u", "_s);
}

QString GroupPresentation::toneSymbol(int tone)
{
    switch (GroupStatusTone(tone)) {
    case GroupStatusTone::working: return u"ellipsis.bubble"_s;
    case GroupStatusTone::waiting: return u"hourglass"_s;
    case GroupStatusTone::paused: return u"pause.circle"_s;
    case GroupStatusTone::done: return u"checkmark.circle"_s;
    case GroupStatusTone::problem: return u"exclamationmark.triangle"_s;
    }
    return {};
}

QString GroupPresentation::toneColor(int tone)
{
    switch (GroupStatusTone(tone)) {
    case GroupStatusTone::working:
    case GroupStatusTone::waiting: return u"emberText"_s;
    case GroupStatusTone::paused: return u"muted"_s;
    case GroupStatusTone::done: return u"pass"_s;
    case GroupStatusTone::problem: return u"alert"_s;
    }
    return u"muted"_s;
}

QString GroupPresentation::noteStyleName(GroupNoteStyle style)
{
    switch (style) {
    case GroupNoteStyle::line: return u"line"_s;
    case GroupNoteStyle::summary: return u"summary"_s;
    case GroupNoteStyle::question: return u"question"_s;
    }
    return u"line"_s;
}

TranscriptNote GroupPresentation::transcriptNote(const GroupNotePresentation &note)
{
    return {.shown = true,
            .style = noteStyleName(note.style),
            .title = note.title,
            .text = note.text,
            .html = Markdown::toHtml(Markdown::attributed(note.text)),
            .symbol = note.symbol,
            .plain = note.plain()};
}

QString GroupPresentation::draftTitle(const QString &trimmedName)
{
    return trimmedName.isEmpty() ? newGroupTitle() : trimmedName;
}

QString GroupPresentation::emptyStateText(const std::optional<QString> &leadName)
{
    return tr("Give %1 and the group a goal. The lead picks who speaks, and ends the round when the goal is done.")
        .arg(leadName.value_or(tr("the lead")));
}

QString GroupPresentation::queueLine(int queued)
{
    if (queued <= 0)
        return {};
    return tr("Waiting (%1): the lead reads %2 at its next decision.")
        .arg(queued)
        .arg(queued == 1 ? tr("this message") : tr("these messages"));
}

QString GroupPresentation::authorName(const std::optional<QString> &name)
{
    return TranscriptFurniture::authorName(name);
}

QString GroupPresentation::actionTitle(Action action)
{
    return action == Action::archive ? tr("Archive this group?") : tr("Delete this group?");
}

QString GroupPresentation::actionMessage(Action action, const QString &groupName, bool working)
{
    if (action == Action::remove)
        return tr("This permanently deletes %1 and its conversation. The Kovs stay. This cannot be undone.")
            .arg(groupName);
    if (working)
        return tr("%1 is working. The round will be stopped, then the group is archived. You can restore it later.")
            .arg(groupName);
    return tr("%1 will stop accepting messages. You can restore it later.").arg(groupName);
}

QString GroupPresentation::actionConfirm(Action action)
{
    return action == Action::archive ? archive() : deletePermanently();
}

QString GroupPresentation::nameFooter(int length)
{
    return tr("%1 of %2 characters").arg(length).arg(GroupLimits::nameMax);
}

QString GroupPresentation::membersFooter(const QString &memberCountText)
{
    return tr("Choose %1 to %2 Kovs. %3. The lead decides who speaks next, and ends a round when the goal is done.")
        .arg(GroupLimits::membersMin)
        .arg(GroupLimits::membersMax)
        .arg(memberCountText);
}

QString GroupPresentation::saveTitle(bool isCreate)
{
    return isCreate ? tr("Create group") : tr("Save");
}

QString GroupPresentation::candidateName(const QString &name, bool archived)
{
    return archived ? name + tr(" (archived)") : name;
}

QString GroupPresentation::leadTitle(bool isLead)
{
    return isLead ? tr("Lead") : tr("Make lead");
}

QString GroupPresentation::leadAccessibleName(const QString &name, bool isLead)
{
    return isLead ? tr("%1 is the lead").arg(name) : tr("Make %1 the lead").arg(name);
}

QString GroupPresentation::memberValue(bool isMember)
{
    return isMember ? tr("Member") : tr("Not a member");
}

QString GroupPresentation::errorAccessibleName(const QString &error)
{
    return tr("Error: ") + error;
}

QString GroupPresentation::noCandidates()
{
    return tr("Create Kovs first. A group needs at least %1.").arg(GroupLimits::membersMin);
}

QString GroupPresentation::memberLimitNote()
{
    return tr("A group can have at most %1 Kovs.").arg(GroupLimits::membersMax);
}

} // namespace kov

#include "moc_grouppresentation.cpp"
