#include "groups/grouptexts.h"

#include "core/plural.h"
#include "records/awareness.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString nameOr(const KovNameLookup &kovName, const std::optional<QString> &kovId, const QString &fallback)
{
    if (!kovId || !kovName)
        return fallback;
    return kovName(*kovId).value_or(fallback);
}

std::optional<GroupStatusLine> statusFallback(GroupStatus status)
{
    switch (status) {
    case GroupStatus::running:
        return GroupStatusLine{QCoreApplication::translate("Groups", "Working\u2026"), GroupStatusTone::working};
    case GroupStatus::paused:
        return GroupStatusLine{QCoreApplication::translate("Groups", "Paused"), GroupStatusTone::paused};
    case GroupStatus::idle:
    case GroupStatus::unknown: break;
    }
    return std::nullopt;
}

QString pausedText(const KovGroupRound &round)
{
    switch (round.endReason.value_or(GroupEndReason::unknown)) {
    case GroupEndReason::messageLimit:
        return plural("Groups", QT_TRANSLATE_N_NOOP("Groups", "Paused after %n messages"), round.kovMessages);
    case GroupEndReason::tokenLimit:
        return QCoreApplication::translate("Groups", "Paused: the token limit for this round was reached");
    case GroupEndReason::dailyLimit:
        return QCoreApplication::translate("Groups", "Paused: the daily limit was reached");
    case GroupEndReason::membersUnavailable:
        return QCoreApplication::translate("Groups", "Paused: fewer than 2 active Kovs are left");
    default: return QCoreApplication::translate("Groups", "Paused");
    }
}

} // namespace

std::optional<GroupStatusLine> GroupStatusLine::make(const KovGroup &group, const KovNameLookup &kovName)
{
    const GroupStatusLine waitingForApproval{QCoreApplication::translate("Groups", "Waiting for your approval"),
                                             GroupStatusTone::waiting};
    if (group.pendingApprovals >= 1 && group.status == GroupStatus::running)
        return waitingForApproval;
    if (!group.round)
        return statusFallback(group.status);
    const KovGroupRound &round = *group.round;
    if (group.pendingApprovals >= 1 && isActive(round.state))
        return waitingForApproval;

    const QString aKov = QCoreApplication::translate("Groups", "A Kov");
    switch (round.state) {
    case GroupRoundState::evaluating:
        return GroupStatusLine{
            QCoreApplication::translate("Groups", "%1 is deciding\u2026").arg(nameOr(kovName, group.leadKovId, aKov)),
            GroupStatusTone::working};
    case GroupRoundState::speaking:
        return GroupStatusLine{
            QCoreApplication::translate("Groups", "%1 is speaking\u2026").arg(nameOr(kovName, round.activeKovId, aKov)),
            GroupStatusTone::working};
    case GroupRoundState::done:
        return GroupStatusLine{QCoreApplication::translate("Groups", "Goal done"), GroupStatusTone::done};
    case GroupRoundState::waitingForOwner:
        return GroupStatusLine{QCoreApplication::translate("Groups", "Waiting for you"), GroupStatusTone::waiting};
    case GroupRoundState::stopped:
        return GroupStatusLine{QCoreApplication::translate("Groups", "Stopped"), GroupStatusTone::paused};
    case GroupRoundState::pausedLimit: return GroupStatusLine{pausedText(round), GroupStatusTone::paused};
    case GroupRoundState::failed:
        if (round.endReason == GroupEndReason::leadFailed)
            return GroupStatusLine{
                QCoreApplication::translate("Groups", "%1 could not decide. Send a message to continue.")
                    .arg(nameOr(kovName, group.leadKovId, aKov)),
                GroupStatusTone::problem};
        return GroupStatusLine{QCoreApplication::translate("Groups", "The round failed. Send a message to continue."),
                               GroupStatusTone::problem};
    case GroupRoundState::unknown: break;
    }
    return statusFallback(group.status);
}

GroupNotePresentation GroupNotePresentation::make(const GroupNote &note, const std::optional<QString> &authorName,
                                                  const KovNameLookup &kovName)
{
    const QString author = authorName.value_or(QCoreApplication::translate("Groups", "Lead"));
    switch (note.type) {
    case GroupNoteType::nextSpeaker:
        return {GroupNoteStyle::line,
                QCoreApplication::translate("Groups", "%1 \u2192 %2")
                    .arg(author, nameOr(kovName, note.kovId, QCoreApplication::translate("Groups", "a Kov"))),
                note.text, u"bubble.left"_s};
    case GroupNoteType::goalDone:
        return {GroupNoteStyle::summary, QCoreApplication::translate("Groups", "%1: goal done").arg(author), note.text,
                u"checkmark.circle"_s};
    case GroupNoteType::askOwner:
        return {GroupNoteStyle::question, QCoreApplication::translate("Groups", "%1 asks you").arg(author), note.text,
                u"questionmark.bubble"_s};
    case GroupNoteType::paused: return {GroupNoteStyle::line, QString(), note.text, u"pause.circle"_s};
    case GroupNoteType::stopped:
        return {GroupNoteStyle::line, QString(),
                note.text.isEmpty() ? QCoreApplication::translate("Groups", "Stopped.") : note.text, u"stop.circle"_s};
    case GroupNoteType::failed: return {GroupNoteStyle::line, QString(), note.text, u"exclamationmark.triangle"_s};
    case GroupNoteType::unknown: break;
    }
    return {GroupNoteStyle::line, QString(), note.text, u"ellipsis"_s};
}

QString GroupNotePresentation::plain() const
{
    if (title.isEmpty())
        return text;
    if (text.isEmpty())
        return title;
    return title + u": "_s + text;
}

} // namespace kov
