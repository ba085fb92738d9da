#include "records/group.h"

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
    case GroupStatus::running: return GroupStatusLine{u"Working\u2026"_s, GroupStatusTone::working};
    case GroupStatus::paused: return GroupStatusLine{u"Paused"_s, GroupStatusTone::paused};
    case GroupStatus::idle:
    case GroupStatus::unknown: break;
    }
    return std::nullopt;
}

QString pausedText(const KovGroupRound &round)
{
    switch (round.endReason.value_or(GroupEndReason::unknown)) {
    case GroupEndReason::messageLimit: return u"Paused after %1 messages"_s.arg(round.kovMessages);
    case GroupEndReason::tokenLimit: return u"Paused: the token limit for this round was reached"_s;
    case GroupEndReason::dailyLimit: return u"Paused: the daily limit was reached"_s;
    case GroupEndReason::membersUnavailable: return u"Paused: fewer than 2 active Kovs are left"_s;
    default: return u"Paused"_s;
    }
}

} // namespace

std::optional<GroupStatusLine> GroupStatusLine::make(const KovGroup &group, const KovNameLookup &kovName)
{
    const GroupStatusLine waitingForApproval{u"Waiting for your approval"_s, GroupStatusTone::waiting};
    if (group.pendingApprovals >= 1 && group.status == GroupStatus::running)
        return waitingForApproval;
    if (!group.round)
        return statusFallback(group.status);
    const KovGroupRound &round = *group.round;
    if (group.pendingApprovals >= 1 && isActive(round.state))
        return waitingForApproval;

    const QString aKov = u"A Kov"_s;
    switch (round.state) {
    case GroupRoundState::evaluating:
        return GroupStatusLine{nameOr(kovName, group.leadKovId, aKov) + u" is deciding\u2026"_s,
                               GroupStatusTone::working};
    case GroupRoundState::speaking:
        return GroupStatusLine{nameOr(kovName, round.activeKovId, aKov) + u" is speaking\u2026"_s,
                               GroupStatusTone::working};
    case GroupRoundState::done: return GroupStatusLine{u"Goal done"_s, GroupStatusTone::done};
    case GroupRoundState::waitingForOwner: return GroupStatusLine{u"Waiting for you"_s, GroupStatusTone::waiting};
    case GroupRoundState::stopped: return GroupStatusLine{u"Stopped"_s, GroupStatusTone::paused};
    case GroupRoundState::pausedLimit: return GroupStatusLine{pausedText(round), GroupStatusTone::paused};
    case GroupRoundState::failed:
        if (round.endReason == GroupEndReason::leadFailed)
            return GroupStatusLine{nameOr(kovName, group.leadKovId, aKov) +
                                       u" could not decide. Send a message to continue."_s,
                                   GroupStatusTone::problem};
        return GroupStatusLine{u"The round failed. Send a message to continue."_s, GroupStatusTone::problem};
    case GroupRoundState::unknown: break;
    }
    return statusFallback(group.status);
}

GroupNotePresentation GroupNotePresentation::make(const GroupNote &note, const std::optional<QString> &authorName,
                                                  const KovNameLookup &kovName)
{
    const QString author = authorName.value_or(u"Lead"_s);
    switch (note.type) {
    case GroupNoteType::nextSpeaker:
        return {GroupNoteStyle::line, author + u" \u2192 "_s + nameOr(kovName, note.kovId, u"a Kov"_s), note.text,
                u"bubble.left"_s};
    case GroupNoteType::goalDone:
        return {GroupNoteStyle::summary, author + u": goal done"_s, note.text, u"checkmark.circle"_s};
    case GroupNoteType::askOwner:
        return {GroupNoteStyle::question, author + u" asks you"_s, note.text, u"questionmark.bubble"_s};
    case GroupNoteType::paused: return {GroupNoteStyle::line, QString(), note.text, u"pause.circle"_s};
    case GroupNoteType::stopped:
        return {GroupNoteStyle::line, QString(), note.text.isEmpty() ? u"Stopped."_s : note.text, u"stop.circle"_s};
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

} // namespace kov
