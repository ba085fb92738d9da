#include "skills/skillcomposermodel.h"

#include "account/sessioncall.h"
#include "networking/api/connectionsapi.h"
#include "networking/api/filesapi.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/outcome.h"
#include "records/githubconnection.h"
#include "records/transfer.h"

#include <QCollator>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// User-perceived characters, after trimming.
constexpr qsizetype longestTextInput = 20000;

// Whether `text` holds more than `limit` user-perceived characters; counts no further than it must.
bool longerThan(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        if (++count > limit)
            return true;
    return false;
}

// Plain text order: by Unicode scalar values, case-sensitive (UTF-16 order differs above the BMP).
bool scalarLess(const QString &a, const QString &b)
{
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Offered skills by name, ignoring case, in the user's language; equal names keep the library's order.
void sortByName(QList<Skill> &skills)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(skills.begin(), skills.end(), [&collator](const Skill &a, const Skill &b) {
        return collator.compare(a.definition.name, b.definition.name) < 0;
    });
}

QList<Skill> offered(const QList<Skill> &library, const QList<KovSkillAssignment> &assignments)
{
    QSet<QString> assigned;
    for (const KovSkillAssignment &assignment : assignments)
        assigned.insert(assignment.skillId);
    QList<Skill> skills;
    for (const Skill &skill : library)
        if (assigned.contains(skill.id) && !skill.isArchived())
            skills.append(skill);
    sortByName(skills);
    return skills;
}

bool readsGitHub(const QList<QString> &operations)
{
    static const QSet<QString> reads{u"list_repositories"_s, u"list_issues"_s, u"get_issue"_s};
    return std::any_of(operations.begin(), operations.end(),
                       [](const QString &operation) { return reads.contains(operation); });
}

QSet<SkillCapability> capabilitiesOf(const QList<KovConnectionGrant> &grants)
{
    QSet<SkillCapability> capabilities{SkillCapabilityCase::files};
    for (const KovConnectionGrant &grant : grants) {
        if (grant.repositories.isEmpty())
            continue;
        if (readsGitHub(grant.operations))
            capabilities.insert(SkillCapabilityCase::githubRead);
        if (grant.operations.contains(u"create_issue"_s))
            capabilities.insert(SkillCapabilityCase::githubWrite);
    }
    return capabilities;
}

QStringList repositoriesOf(const QList<KovConnectionGrant> &grants)
{
    QStringList names;
    for (const KovConnectionGrant &grant : grants)
        for (const QString &name : grant.repositories)
            if (!names.contains(name))
                names.append(name);
    std::sort(names.begin(), names.end(), scalarLess);
    return names;
}

QString missing(const SkillCapability &capability)
{
    switch (capability.value()) {
    case SkillCapabilityCase::githubRead:
        return SkillComposerModel::tr(
            "This skill needs to read GitHub. In the Kov's settings, connect GitHub and choose repositories "
            "and read operations. The skill cannot grant this itself.");
    case SkillCapabilityCase::githubWrite:
        return SkillComposerModel::tr(
            "This skill needs to create GitHub issues. In the Kov's settings, allow the create issue "
            "operation. Each issue still needs your approval.");
    case SkillCapabilityCase::files:
    case SkillCapabilityCase::other: break;
    }
    return SkillComposerModel::tr("This skill needs \"%1\", which this Kov does not have.").arg(capability.rawValue());
}

} // namespace

SkillComposerModel::SkillComposerModel(AccountContext context, Services services, QString kovId, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_kovId(std::move(kovId))
{}

SkillComposerModel::~SkillComposerModel() = default;

// ----------------------------------------------------------------------------------------------------
// State

void SkillComposerModel::setSelected(const std::optional<Skill> &skill)
{
    const bool anotherSkill = m_selected.has_value() != skill.has_value() || (skill && m_selected->id != skill->id);
    if (m_selected != skill) {
        m_selected = skill;
        Q_EMIT selectedChanged();
    }
    if (anotherSkill) {
        setValues({});
        setShowsIssues(false);
    }
}

void SkillComposerModel::select(std::optional<Skill> skill)
{
    m_tasks.spawn(awaitSelect(std::move(skill)));
}

QCoro::Task<> SkillComposerModel::awaitSelect(std::optional<Skill> skill)
{
    const CancelToken cancel = m_tasks.token();
    if (m_selected.has_value() == skill.has_value() && (!skill || m_selected->id == skill->id))
        co_return;
    setSelected(skill);
    const bool takesFile =
        skill && std::any_of(skill->definition.inputs.begin(), skill->definition.inputs.end(),
                             [](const SkillInput &input) { return input.kind.value() == SkillInputKindCase::file; });
    if (takesFile)
        co_await loadFiles(cancel);
}

void SkillComposerModel::setValues(const QMap<QString, QString> &values)
{
    if (m_values == values)
        return;
    m_values = values;
    Q_EMIT valuesChanged();
}

void SkillComposerModel::setShowsIssues(bool value)
{
    if (m_showsIssues == value)
        return;
    m_showsIssues = value;
    Q_EMIT showsIssuesChanged();
}

void SkillComposerModel::setSkills(const QList<Skill> &skills)
{
    if (m_skills == skills)
        return;
    m_skills = skills;
    Q_EMIT skillsChanged();
}

void SkillComposerModel::setIsLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    Q_EMIT isLoadingChanged();
}

void SkillComposerModel::setLoadError(const QString &text)
{
    if (m_loadError == text)
        return;
    m_loadError = text;
    Q_EMIT loadErrorChanged();
}

// ----------------------------------------------------------------------------------------------------
// Derived

QMap<QString, QString> SkillComposerModel::issues() const
{
    QMap<QString, QString> issues;
    if (!m_selected)
        return issues;
    for (const SkillInput &input : m_selected->definition.inputs) {
        const QString value = m_values.value(input.name).trimmed();
        std::optional<QString> problem;
        if (value.isEmpty()) {
            if (input.required)
                problem = tr("%1 is required.").arg(input.label);
        } else {
            switch (input.kind.value()) {
            case SkillInputKindCase::text:
                if (longerThan(value, longestTextInput))
                    problem = tr("%1 is too long.").arg(input.label);
                break;
            case SkillInputKindCase::file:
                if (std::none_of(m_readyFiles.begin(), m_readyFiles.end(),
                                 [&value](const File &file) { return file.id == value; }))
                    problem = tr("Choose a file that is ready.");
                break;
            case SkillInputKindCase::repository:
                if (!m_repositories.contains(value))
                    problem = tr("Choose a repository this Kov can use.");
                break;
            case SkillInputKindCase::other: break;
            }
        }
        // Inputs that share a name: the later one decides, a passing one included.
        if (problem)
            issues.insert(input.name, *problem);
        else
            issues.remove(input.name);
    }
    return issues;
}

QStringList SkillComposerModel::capabilityProblems() const
{
    QStringList problems;
    if (!m_selected || !m_availableCapabilities)
        return problems;
    for (const SkillCapability &capability : m_selected->definition.requiredCapabilities)
        if (!m_availableCapabilities->contains(capability))
            problems.append(missing(capability));
    return problems;
}

bool SkillComposerModel::canSubmit() const
{
    return m_selected && issues().isEmpty() && capabilityProblems().isEmpty();
}

std::optional<SkillInvocation> SkillComposerModel::invocation() const
{
    if (!canSubmit())
        return std::nullopt;
    SkillInvocation invocation{m_selected->id, m_selected->currentRevision, {}};
    for (const SkillInput &input : m_selected->definition.inputs)
        if (const QString value = m_values.value(input.name).trimmed(); !value.isEmpty())
            invocation.inputs.insert(input.name, value);
    return invocation;
}

std::optional<QString> SkillComposerModel::defaultContent() const
{
    if (!m_selected)
        return std::nullopt;
    return tr("Use the skill \"%1\".").arg(m_selected->definition.name);
}

// ----------------------------------------------------------------------------------------------------
// Loading

QCoro::Task<> SkillComposerModel::awaitLoad()
{
    return doLoad(m_tasks.token());
}

void SkillComposerModel::stop()
{
    m_tasks.cancelAll();
}

QCoro::Task<> SkillComposerModel::doLoad(CancelToken cancel)
{
    const auto session = m_account.session;
    const auto api = m_services.api;
    const QString kovId = m_kovId;
    // No guard: a second load while one runs goes ahead, and the last to end wins.
    setIsLoading(true);

    std::optional<Failure> failure;
    std::optional<QList<Skill>> skills;
    {
        // The library and the assignments are asked for together; when one fails, the other is cut off.
        CancelSource both;
        const CancelRegistration link = cancel.onCancel([&both] { both.cancel(); });
        auto libraryCall = session->attempt(sessionCall(api->skills(false, both.token())), both.token());
        auto assignmentsCall = session->attempt(sessionCall(api->kovSkills(kovId, both.token())), both.token());
        const Outcome<QList<Skill>> library = co_await std::move(libraryCall);
        if (!library)
            both.cancel();
        const Outcome<QList<KovSkillAssignment>> assignments = co_await std::move(assignmentsCall);
        if (cancel.isCancelled())
            co_return;
        if (library && assignments)
            skills = offered(library.value(), assignments.value());
        else if (const Failure *first = library.failure() ? library.failure() : assignments.failure())
            failure = *first;
    }

    if (skills) {
        setSkills(*skills);
        if (m_selected) {
            const QString id = m_selected->id;
            const auto fresh =
                std::find_if(m_skills.begin(), m_skills.end(), [&id](const Skill &skill) { return skill.id == id; });
            setSelected(fresh == m_skills.end() ? std::nullopt : std::optional(*fresh));
        }
        setLoadError({});
    } else if (failure) {
        if (const std::optional<QString> text = errorToShow(&*failure))
            setLoadError(*text);
    }

    co_await loadGrants(cancel);
    if (cancel.isCancelled())
        co_return;
    setIsLoading(false);
}

QCoro::Task<> SkillComposerModel::loadFiles(CancelToken cancel)
{
    constexpr int pageLimit = 4;
    const auto session = m_account.session;
    const auto files = m_services.files;
    if (!files)
        co_return;
    QList<File> ready;
    std::optional<QString> cursor;
    for (int page = 0; page < pageLimit; ++page) {
        // The watch reports an ended session; the sentence of any failure is dropped.
        const Outcome<FileList> listed =
            co_await session->attempt(sessionCall(files->listFiles(cursor, cancel)), cancel);
        if (cancel.isCancelled() || !listed)
            co_return;
        for (const File &file : listed.value().files)
            if (file.status == FileStatus::ready)
                ready.append(file);
        cursor = listed.value().nextCursor;
        if (!cursor)
            break;
    }
    if (m_readyFiles == ready)
        co_return;
    m_readyFiles = std::move(ready);
    Q_EMIT readyFilesChanged();
}

QCoro::Task<> SkillComposerModel::loadGrants(CancelToken cancel)
{
    // Not through the session's watch: a failure here is dropped altogether, an unauthorized one too (the
    // skill load before it has reported the session's end already).
    const Outcome<QList<KovConnectionGrant>> grants =
        co_await attempt(m_services.connections->kovGrants(m_kovId, cancel), cancel);
    if (cancel.isCancelled())
        co_return;
    if (grants) {
        m_availableCapabilities = capabilitiesOf(grants.value());
        m_repositories = repositoriesOf(grants.value());
    } else {
        m_availableCapabilities.reset();
        m_repositories.clear();
    }
}

} // namespace kov

#include "moc_skillcomposermodel.cpp"
