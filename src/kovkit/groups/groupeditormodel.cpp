#include "groups/groupeditormodel.h"

#include "networking/api/groupsapi.h"
#include "networking/outcome.h"

#include <QCollator>
#include <QCoreApplication>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kov {

namespace {

int graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QSet<QString> asSet(const QStringList &ids)
{
    return QSet<QString>(ids.begin(), ids.end());
}

QString editorText(const char *text)
{
    return QCoreApplication::translate("GroupEditor", text);
}

} // namespace

GroupCandidatesModel::GroupCandidatesModel(QObject *parent)
    : ListModel<GroupCandidate>(
          QMetaEnum::fromType<Role>(), [](const GroupCandidate &row) { return row.kovId; }, parent)
{}

QVariant GroupCandidatesModel::roleData(const GroupCandidate &row, int role) const
{
    switch (Role(role)) {
    case KovIdRole: return row.kovId;
    case NameRole: return row.name;
    case IsArchivedRole: return row.isArchived;
    case IsMemberRole: return row.isMember;
    case IsLeadRole: return row.isLead;
    case IsDimmedRole: return row.isDimmed;
    }
    return {};
}

QString GroupEditorModel::FieldError::message() const
{
    switch (kind) {
    case Kind::nameTooLong: return editorText("The name can have at most %1 characters.").arg(limit);
    case Kind::tooFewMembers: return editorText("Choose at least %1 Kovs.").arg(limit);
    case Kind::nameEmpty: return editorText("Enter a name.");
    case Kind::noLead: return editorText("Choose which member leads the group.");
    }
    return {};
}

GroupEditorModel::GroupEditorModel(AccountContext context, Services services, Mode mode, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_mode(std::move(mode))
    , m_candidateRows(new GroupCandidatesModel(this))
{
    if (!m_account.queries.kovs)
        m_account.queries.kovs = [] { return QList<Kov>(); };
    if (const std::optional<KovGroup> &group = m_mode.group()) {
        m_name = group->name;
        m_memberIds = group->memberKovIds;
        m_leadId = group->leadKovId;
    }
    refreshCandidates();
}

GroupEditorModel::~GroupEditorModel() = default;

QList<Kov> GroupEditorModel::candidates() const
{
    QList<Kov> offered;
    for (const Kov &kov : m_account.queries.kovs())
        if (!kov.isArchived() || m_memberIds.contains(kov.id))
            offered.append(kov);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(offered.begin(), offered.end(),
                     [&collator](const Kov &a, const Kov &b) { return collator.compare(a.name, b.name) < 0; });
    return offered;
}

void GroupEditorModel::refreshCandidates()
{
    QList<GroupCandidate> rows;
    const bool full = atMemberLimit();
    for (const Kov &kov : candidates()) {
        const bool member = isMember(kov.id);
        rows.append(GroupCandidate{kov.id, kov.name, kov.isArchived(), member, isLead(kov.id), full && !member});
    }
    m_candidateRows->store().replaceAll(std::move(rows));
}

void GroupEditorModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    Q_EMIT stateChanged();
}

int GroupEditorModel::nameLength() const
{
    return graphemes(trimmedName());
}

std::optional<GroupEditorModel::FieldError> GroupEditorModel::nameError() const
{
    const QString trimmed = trimmedName();
    if (trimmed.isEmpty())
        return FieldError{FieldError::Kind::nameEmpty};
    // A text of at most nameMax UTF-16 units cannot have more characters.
    if (trimmed.size() > GroupLimits::nameMax && graphemes(trimmed) > GroupLimits::nameMax)
        return FieldError{FieldError::Kind::nameTooLong, GroupLimits::nameMax};
    return std::nullopt;
}

std::optional<GroupEditorModel::FieldError> GroupEditorModel::membersError() const
{
    if (m_memberIds.size() < GroupLimits::membersMin)
        return FieldError{FieldError::Kind::tooFewMembers, GroupLimits::membersMin};
    return std::nullopt;
}

std::optional<GroupEditorModel::FieldError> GroupEditorModel::leadError() const
{
    if (!m_leadId || !m_memberIds.contains(*m_leadId))
        return FieldError{FieldError::Kind::noLead};
    return std::nullopt;
}

QString GroupEditorModel::nameErrorText() const
{
    // An empty field is not yet an error; a field of only spaces is.
    const std::optional<FieldError> error = m_name.isEmpty() ? std::nullopt : nameError();
    return error ? error->message() : QString();
}

QString GroupEditorModel::membersErrorText() const
{
    // Shown once a member is chosen: with none the picker says nothing yet.
    const std::optional<FieldError> error = m_memberIds.isEmpty() ? std::nullopt : membersError();
    return error ? error->message() : QString();
}

bool GroupEditorModel::hasChanges() const
{
    const std::optional<KovGroup> &group = m_mode.group();
    if (!group)
        return true;
    return trimmedName() != group->name || asSet(m_memberIds) != asSet(group->memberKovIds) || !m_leadId ||
           *m_leadId != group->leadKovId;
}

QString GroupEditorModel::memberCountText() const
{
    return editorText("%1 of %2 Kovs chosen").arg(m_memberIds.size()).arg(GroupLimits::membersMax);
}

bool GroupEditorModel::toggleMember(const QString &kovId)
{
    setErrorMessage({});
    if (m_memberIds.contains(kovId)) {
        QStringList members = m_memberIds;
        members.removeAll(kovId);
        std::optional<QString> lead = m_leadId;
        if (lead == kovId)
            lead = members.isEmpty() ? std::nullopt : std::optional<QString>(members.first());
        setMembers(std::move(members), std::move(lead));
        return true;
    }
    const QList<Kov> offered = candidates();
    if (std::none_of(offered.begin(), offered.end(), [&kovId](const Kov &kov) { return kov.id == kovId; }))
        return false;
    if (atMemberLimit())
        return false;
    // The first member chosen leads until another is made the lead.
    setMembers(m_memberIds + QStringList{kovId}, m_leadId ? m_leadId : std::optional<QString>(kovId));
    return true;
}

void GroupEditorModel::setLead(const QString &kovId)
{
    if (!m_memberIds.contains(kovId))
        return;
    setMembers(m_memberIds, kovId);
    setErrorMessage({});
}

void GroupEditorModel::setMembers(QStringList members, std::optional<QString> lead)
{
    if (members == m_memberIds && lead == m_leadId)
        return;
    m_memberIds = std::move(members);
    m_leadId = std::move(lead);
    refreshCandidates();
    Q_EMIT membersChanged();
    Q_EMIT stateChanged();
}

QCoro::Task<std::optional<KovGroup>> GroupEditorModel::awaitSave()
{
    return doSave(m_tasks.token());
}

QCoro::Task<std::optional<KovGroup>> GroupEditorModel::doSave(CancelToken cancel)
{
    if (!canSave() || !m_leadId)
        co_return std::nullopt;
    setIsSaving(true);
    setErrorMessage({});
    const auto session = m_account.session;
    const auto api = m_services.api;
    const QString name = trimmedName();
    const QStringList members = m_memberIds;
    const QString lead = *m_leadId;

    std::optional<Outcome<KovGroup>> answer;
    if (const std::optional<KovGroup> &group = m_mode.group()) {
        const std::optional<QString> newName = name != group->name ? std::optional(name) : std::nullopt;
        const std::optional<QList<QString>> newMembers =
            asSet(members) != asSet(group->memberKovIds) ? std::optional<QList<QString>>(members) : std::nullopt;
        const std::optional<QString> newLead = lead != group->leadKovId ? std::optional(lead) : std::nullopt;
        Outcome<KovGroup> updated =
            co_await session->attempt(api->updateGroup(group->id, newName, newMembers, newLead, cancel), cancel);
        answer.emplace(std::move(updated));
    } else {
        Outcome<KovGroup> created =
            co_await session->attempt(api->createGroup(m_services.operationId, name, members, lead, cancel), cancel);
        answer.emplace(std::move(created));
    }
    const Outcome<KovGroup> &saved = *answer;
    if (cancel.isCancelled())
        co_return std::nullopt;
    if (!saved) {
        // An unauthorized answer has reached the session through attempt(); its sentence still shows here.
        setErrorMessage(failureSentence(*saved.failure(), [](const APIError &error) {
            switch (error.code().value_or(APIErrorCode::unknown)) {
            case APIErrorCode::validationFailed:
                return editorText("The server did not accept this group. Check the name, the members and the lead.");
            case APIErrorCode::conflict: return editorText("This group changed. Close the panel and open it again.");
            case APIErrorCode::limitReached:
                return editorText("You can have at most %1 groups. Archive or delete one first.")
                    .arg(GroupLimits::maxGroups);
            default: return error.userMessage();
            }
        }));
        setIsSaving(false);
        co_return std::nullopt;
    }
    if (m_mode.isCreate())
        m_savedGroup = saved.value();
    setIsSaving(false);
    co_return std::optional<KovGroup>(saved.value());
}

void GroupEditorModel::setIsSaving(bool saving)
{
    if (saving == m_isSaving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
    Q_EMIT stateChanged();
}

void GroupEditorModel::setErrorMessage(const QString &text)
{
    if (text == m_errorMessage)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void GroupEditorModel::stop()
{
    m_tasks.cancelAll();
    setIsSaving(false);
}

} // namespace kov

#include "moc_groupeditormodel.cpp"
