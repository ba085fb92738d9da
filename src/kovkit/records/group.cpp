#include "records/group.h"

#include "core/plural.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace kov {

KovGroup::KovGroup(QString id, QString workspaceId, QString name, QString leadKovId, QList<QString> memberKovIds,
                   std::optional<QString> conversationId, GroupStatus status, std::optional<KovGroupRound> round,
                   std::optional<KovUnread> unread, qint64 pendingApprovals, std::optional<QDateTime> archivedAt,
                   QDateTime createdAt, QDateTime updatedAt)
    : id(std::move(id))
    , workspaceId(std::move(workspaceId))
    , name(std::move(name))
    , leadKovId(std::move(leadKovId))
    , memberKovIds(std::move(memberKovIds))
    , conversationId(conversationId ? std::move(*conversationId) : u"gcv_"_s + this->id)
    , status(status)
    , round(std::move(round))
    , unread(std::move(unread))
    , pendingApprovals(pendingApprovals)
    , archivedAt(std::move(archivedAt))
    , createdAt(std::move(createdAt))
    , updatedAt(std::move(updatedAt))
{}

bool KovGroup::isRunning() const
{
    return status == GroupStatus::running || (round && isActive(round->state));
}

bool KovGroup::isPaused() const
{
    return status == GroupStatus::paused || (round && round->state == GroupRoundState::pausedLimit);
}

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

template <>
struct Fields<KovGroupRound>
{
    static constexpr auto list = std::tuple{
        required("id", &KovGroupRound::id),
        lenient("startedBySequence", &KovGroupRound::startedBySequence),
        lenient("kovMessages", &KovGroupRound::kovMessages),
        lenient("tokensUsed", &KovGroupRound::tokensUsed),
        lenient("activeKovId", &KovGroupRound::activeKovId),
        lenient("state", &KovGroupRound::state, GroupRoundState::unknown),
        lenient("endReason", &KovGroupRound::endReason),
    };
};
KOV_DEFINE_RECORD(KovGroupRound);

template <>
struct Fields<KovGroup>
{
    // The lenient fields keep a group listed when the client cannot read its round, counters or status.
    static constexpr auto list = std::tuple{
        required("id", &KovGroup::id),
        defaulted("workspaceId", &KovGroup::workspaceId),
        required("name", &KovGroup::name),
        required("leadKovId", &KovGroup::leadKovId),
        defaulted("memberKovIds", &KovGroup::memberKovIds),
        required("conversationId", &KovGroup::conversationId),
        lenient("status", &KovGroup::status, GroupStatus::idle),
        lenient("round", &KovGroup::round),
        lenient("unread", &KovGroup::unread),
        lenient("pendingApprovals", &KovGroup::pendingApprovals),
        optional("archivedAt", &KovGroup::archivedAt),
        required("createdAt", &KovGroup::createdAt),
        required("updatedAt", &KovGroup::updatedAt),
    };
};
KOV_DEFINE_RECORD(KovGroup);

template <>
struct Fields<GroupsResponse>
{
    static constexpr auto list = std::tuple{required("groups", &GroupsResponse::groups)};
};
KOV_DEFINE_RECORD(GroupsResponse);

bool isWorking(const KovGroup &group)
{
    return group.status == GroupStatus::running || (group.round && isActive(group.round->state));
}

} // namespace kov
