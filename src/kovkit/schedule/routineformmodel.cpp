#include "schedule/routineformmodel.h"

#include "account/sessioncall.h"
#include "core/limits.h"
#include "core/timezones.h"
#include "networking/api/scheduleapi.h"
#include "networking/api/skillsmemoryapi.h"
#include "networking/apierror.h"
#include "networking/outcome.h"
#include "skills/skillcomposermodel.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <limits>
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

qsizetype characterCount(const QString &text)
{
    return characters(text).size();
}

QString formText(const char *text)
{
    return QCoreApplication::translate("RoutineFormModel", text);
}

// The zone of an identifier, or the system's when it names none the system lists.
QTimeZone workingZone(const QString &id)
{
    return TimeZones::known(id).value_or(QTimeZone::systemTimeZone());
}

// A decimal integer with an optional leading "+" or "-" and nothing else (no spaces, separators or units),
// within 64 bits; nothing for any other text.
std::optional<qint64> decimalInteger(const QString &text)
{
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    // The magnitude, up to 2^63 for a negative number and 2^63 - 1 otherwise.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const quint64 digit = unit - u'0';
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (!negative)
        return qint64(value);
    return value == limit ? std::numeric_limits<qint64>::min() : -qint64(value);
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

    SkillComposerModel::Services composer;
    composer.api = m_services.skills;
    composer.connections = m_services.connections;
    composer.files = m_services.files;
    m_skillComposer = new SkillComposerModel(m_account, std::move(composer), m_mode.kovId, this);
    // The skill's choice and entries count in the issues and the definition.
    connect(m_skillComposer, &SkillComposerModel::selectedChanged, this, &RoutineFormModel::fieldsChanged);
    connect(m_skillComposer, &SkillComposerModel::valuesChanged, this, &RoutineFormModel::fieldsChanged);

    m_timezone = m_services.timeZoneId;
    m_onceDate = localDate(m_account.now().addSecs(86400), workingZone(m_timezone));

    if (m_mode.editing) {
        m_baseline = m_mode.editing;
        load(m_baseline->definition);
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
    m_skillComposer->stop();
}

void RoutineFormModel::load(const RoutineDefinition &definition)
{
    m_name = definition.name;
    m_notify = definition.notify;
    m_maxTokensText = definition.budget.maxTokens ? QString::number(*definition.budget.maxTokens) : QString();
    const Schedule &schedule = definition.schedule;
    m_timezone = schedule.timezone;
    const QTimeZone zone = workingZone(m_timezone);
    if (const std::optional<std::pair<int, int>> time = schedule.hourMinute()) {
        m_hour = time->first;
        m_minute = time->second;
    }
    switch (schedule.kind.value()) {
    case ScheduleKindCase::once:
        m_frequency = Frequency::once;
        if (schedule.at) {
            const QDateTime local = schedule.at->toTimeZone(zone);
            m_onceDate = local.date();
            m_hour = local.time().hour();
            m_minute = local.time().minute();
        }
        break;
    case ScheduleKindCase::weekly: {
        m_frequency = Frequency::selectedWeekdays;
        QList<int> days;
        for (const qint64 day : schedule.days)
            if (day >= 1 && day <= 7 && !days.contains(int(day)))
                days.append(int(day));
        std::sort(days.begin(), days.end());
        m_weekdays = days;
        break;
    }
    case ScheduleKindCase::weekdays: m_frequency = Frequency::weekdays; break;
    case ScheduleKindCase::daily:
    case ScheduleKindCase::other: m_frequency = Frequency::daily; break;
    }
    if (definition.skill) {
        m_source = Source::skill;
        m_pinnedSkill = definition.skill;
    } else {
        m_source = Source::instructions;
        m_instructions = definition.instructions.value_or(QString());
    }
}

QStringList RoutineFormModel::timeZoneIdentifiers()
{
    return TimeZones::identifiers();
}

QString RoutineFormModel::label(Frequency frequency)
{
    switch (frequency) {
    case Frequency::once: return formText("Once");
    case Frequency::daily: return formText("Every day");
    case Frequency::weekdays: return formText("Weekdays (Mon to Fri)");
    case Frequency::selectedWeekdays: return formText("Selected weekdays");
    }
    return {};
}

QDate RoutineFormModel::localDate(const QDateTime &date, const QTimeZone &zone)
{
    const QDate day = date.toTimeZone(zone).date();
    return day.isValid() ? day : QDate(1970, 1, 1);
}

std::optional<QDateTime> RoutineFormModel::instant(const QDate &day, int hour, int minute, const QTimeZone &zone)
{
    const QTime time(hour, minute);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime at(day, time, zone);
    if (at.isValid())
        return at;
    // A local time the clock skips as it moves forward. Read with the offset in force before the change, it is
    // the instant as far past the change as the time was past its start: 02:30 is 03:30 when 02:00 becomes
    // 03:00.
    const QDateTime asUtc(day, time, Qt::UTC);
    const QDateTime forward = asUtc.addSecs(-zone.offsetFromUtc(asUtc.addDays(-1))).toTimeZone(zone);
    if (!forward.isValid() || QDateTime(forward.date(), forward.time(), Qt::UTC) <= asUtc)
        return std::nullopt;
    return forward;
}

std::optional<QDateTime> RoutineFormModel::storedInstant(const QTimeZone &zone) const
{
    // A local time the clock passes twice as it goes back names two instants: the one the routine was stored
    // at stays its own while the fields still read as it.
    for (const std::optional<Routine> &routine : {m_baseline, m_mode.editing}) {
        if (!routine)
            continue;
        const Schedule &stored = routine->definition.schedule;
        if (!stored.at || stored.timezone != m_timezone)
            continue;
        const QDateTime local = stored.at->toTimeZone(zone);
        if (local.date() == m_onceDate && local.time() == QTime(m_hour, m_minute))
            return *stored.at;
    }
    return std::nullopt;
}

void RoutineFormModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    Q_EMIT fieldsChanged();
}

void RoutineFormModel::setInstructions(const QString &instructions)
{
    if (m_instructions == instructions)
        return;
    m_instructions = instructions;
    Q_EMIT instructionsChanged();
    Q_EMIT fieldsChanged();
}

void RoutineFormModel::setSource(Source source)
{
    assign(m_source, source);
}

void RoutineFormModel::setFrequency(Frequency frequency)
{
    assign(m_frequency, frequency);
}

void RoutineFormModel::setHour(int hour)
{
    assign(m_hour, std::clamp(hour, 0, 23));
}

void RoutineFormModel::setMinute(int minute)
{
    assign(m_minute, std::clamp(minute, 0, 59));
}

void RoutineFormModel::setWeekdays(const QList<int> &weekdays)
{
    QList<int> days;
    for (const int day : weekdays)
        if (day >= 1 && day <= 7 && !days.contains(day))
            days.append(day);
    std::sort(days.begin(), days.end());
    assign(m_weekdays, days);
}

void RoutineFormModel::setOnceDate(const QDate &date)
{
    assign(m_onceDate, date);
}

void RoutineFormModel::setTimezone(const QString &timezone)
{
    assign(m_timezone, timezone);
}

void RoutineFormModel::setMaxTokensText(const QString &text)
{
    assign(m_maxTokensText, text);
}

void RoutineFormModel::setNotify(const RoutineNotify &notify)
{
    assign(m_notify, notify);
}

void RoutineFormModel::revealIssues()
{
    assign(m_showsIssues, true);
}

std::optional<Schedule> RoutineFormModel::schedule() const
{
    const std::optional<QTimeZone> zone = TimeZones::known(m_timezone);
    if (!zone)
        return std::nullopt;
    const QString time = Schedule::formatTime(m_hour, m_minute);
    switch (m_frequency) {
    case Frequency::once: {
        std::optional<QDateTime> at = storedInstant(*zone);
        if (!at)
            at = instant(m_onceDate, m_hour, m_minute, *zone);
        if (!at)
            return std::nullopt;
        return Schedule::once(*at, m_timezone);
    }
    case Frequency::daily: return Schedule::daily(time, m_timezone);
    case Frequency::weekdays: return Schedule::weekdays(time, m_timezone);
    case Frequency::selectedWeekdays: {
        if (m_weekdays.isEmpty())
            return std::nullopt;
        QList<qint64> days;
        for (const int day : m_weekdays)
            days.append(day);
        return Schedule::weekly(days, time, m_timezone);
    }
    }
    return std::nullopt;
}

QString RoutineFormModel::effectiveName() const
{
    const QString trimmed = m_name.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    const std::optional<Skill> selected = m_skillComposer->selected();
    if (m_source == Source::skill && selected)
        return selected->definition.name;
    return {};
}

std::optional<qint64> RoutineFormModel::maxTokens() const
{
    const QString text = m_maxTokensText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return decimalInteger(text);
}

bool RoutineFormModel::maxTokensInvalid() const
{
    const std::optional<qint64> budget = maxTokens();
    return !m_maxTokensText.trimmed().isEmpty() && (!budget || *budget < 1);
}

QStringList RoutineFormModel::issues() const
{
    QStringList found;
    const QString name = effectiveName();
    if (name.isEmpty())
        found.append(formText("Give the routine a name."));
    else if (characterCount(name) > nameMax)
        found.append(formText("The name is too long. Use at most %1 characters.").arg(nameMax));

    if (m_source == Source::skill) {
        if (!m_skillComposer->selected()) {
            found.append(formText("Choose a skill."));
        } else {
            QStringList inputs = m_skillComposer->issues().values();
            std::sort(inputs.begin(), inputs.end());
            found.append(inputs);
            found.append(m_skillComposer->capabilityProblems());
        }
    } else {
        const QString instructions = m_instructions.trimmed();
        if (instructions.isEmpty())
            found.append(formText("Write what the Kov should do."));
        else if (characterCount(instructions) > Limits::instructionsMax)
            found.append(formText("The instructions are too long."));
    }

    if (!TimeZones::known(m_timezone))
        found.append(formText("Choose a valid time zone."));
    if (m_frequency == Frequency::selectedWeekdays && m_weekdays.isEmpty())
        found.append(formText("Choose at least one weekday."));
    if (m_frequency == Frequency::once) {
        const std::optional<Schedule> once = schedule();
        if (once && once->at && *once->at <= m_account.now())
            found.append(formText("Choose a time in the future."));
    }
    if (maxTokensInvalid())
        found.append(formText("The token budget must be a positive whole number, or empty."));
    return found;
}

std::optional<RoutineDefinition> RoutineFormModel::definition() const
{
    const std::optional<Schedule> when = schedule();
    if (!when || !issues().isEmpty())
        return std::nullopt;
    RoutineDefinition definition;
    if (m_source == Source::instructions) {
        definition.instructions = m_instructions.trimmed();
    } else {
        const std::optional<SkillInvocation> invocation = m_skillComposer->invocation();
        const std::optional<Skill> selected = m_skillComposer->selected();
        if (!invocation || !selected)
            return std::nullopt;
        definition.skill = RoutineSkill{invocation->skillId, invocation->revision.value_or(selected->currentRevision),
                                        invocation->inputs};
    }
    definition.name = effectiveName();
    definition.schedule = *when;
    definition.budget.maxTokens = maxTokens();
    definition.notify = m_notify;
    return definition;
}

std::optional<RoutineSummary> RoutineFormModel::summary(const std::optional<SchedulePreview> &preview) const
{
    const std::optional<RoutineDefinition> made = definition();
    if (!made)
        return std::nullopt;
    const std::optional<Skill> selected = m_skillComposer->selected();
    const std::optional<QString> skillName = selected ? std::optional(selected->definition.name) : std::nullopt;
    return RoutineSummary::make(*made, m_kovName, skillName, preview);
}

void RoutineFormModel::setStep(Step step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void RoutineFormModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void RoutineFormModel::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    Q_EMIT noticeChanged();
}

void RoutineFormModel::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
}

void RoutineFormModel::review()
{
    m_tasks.spawn(awaitReview());
}

QCoro::Task<> RoutineFormModel::awaitReview()
{
    revealIssues();
    setNotice({});
    const std::optional<RoutineDefinition> made = definition();
    if (!made)
        return []() -> QCoro::Task<> { co_return; }();
    if (!m_isLoadingPreview) {
        m_isLoadingPreview = true;
        Q_EMIT isLoadingPreviewChanged();
    }
    setErrorMessage({});
    return doReview(made->schedule, m_tasks.token());
}

QCoro::Task<> RoutineFormModel::doReview(Schedule schedule, CancelToken cancel)
{
    const Outcome<SchedulePreview> preview =
        co_await m_account.session->attempt(sessionCall(m_services.api->previewSchedule(schedule, cancel)), cancel);
    if (preview.isCancelled())
        co_return;
    if (preview) {
        m_preview = preview.value();
        Q_EMIT fieldsChanged();
        setStep(Step::confirm);
    } else if (const std::optional<QString> text = errorToShow(preview)) {
        setErrorMessage(*text);
    }
    m_isLoadingPreview = false;
    Q_EMIT isLoadingPreviewChanged();
}

void RoutineFormModel::backToForm()
{
    setStep(Step::form);
    setErrorMessage({});
}

void RoutineFormModel::save()
{
    m_tasks.spawn(awaitSave());
}

QCoro::Task<bool> RoutineFormModel::awaitSave()
{
    const std::optional<RoutineDefinition> made = definition();
    if (m_isSaving || !made) {
        revealIssues();
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    // Set before the first wait: a second save at once is refused.
    setSaving(true);
    setErrorMessage({});
    return doSave(*made, m_tasks.token());
}

QCoro::Task<bool> RoutineFormModel::doSave(RoutineDefinition definition, CancelToken cancel)
{
    std::optional<RoutineConflictError> conflict;
    const auto keepingConflict = [](QCoro::Task<Routine> operation,
                                    std::optional<RoutineConflictError> &found) -> QCoro::Task<Routine> {
        try {
            co_return co_await std::move(operation);
        } catch (const RoutineConflictError &error) {
            found = error;
            throw;
        }
    };
    QCoro::Task<Routine> request = [&]() {
        if (!m_mode.editing) {
            if (!m_attempt || m_attempt->second != definition)
                m_attempt = std::pair(m_account.makeOperationId(), definition);
            return m_services.api->createRoutine(m_mode.kovId, m_attempt->first, definition, cancel);
        }
        const qint64 expected = (m_baseline ? m_baseline : m_mode.editing)->revision;
        return m_services.api->updateRoutine(m_mode.editing->id, expected, definition, cancel);
    }();
    const Outcome<Routine> saved =
        co_await m_account.session->attempt(sessionCall(keepingConflict(std::move(request), conflict)), cancel);
    if (saved.isCancelled())
        co_return false;
    if (saved) {
        m_savedRoutine = saved.value();
        Q_EMIT savedRoutineChanged();
        m_baseline = saved.value();
        m_attempt.reset();
        if (onSaved) {
            const auto hook = onSaved; // the hook may replace itself
            hook(saved.value());
        }
        setSaving(false);
        co_return true;
    }
    const APIError *error = saved.apiError();
    const std::optional<APIErrorCode> code = error ? error->code() : std::nullopt;
    if (m_mode.editing && conflict) {
        co_await adoptConflict(conflict->current(), cancel);
    } else if (m_mode.editing && code == APIErrorCode::conflict) {
        co_await adoptConflict(std::nullopt, cancel);
    } else if (!m_mode.editing && code == APIErrorCode::limitReached) {
        setErrorMessage(formText("This Kov already has %1 active routines. Pause or delete one, then try again.")
                            .arg(maxActiveRoutines));
    } else if (const std::optional<QString> text = errorToShow(saved)) {
        setErrorMessage(*text);
    }
    if (cancel.isCancelled())
        co_return false;
    setSaving(false);
    co_return false;
}

QCoro::Task<> RoutineFormModel::adoptConflict(std::optional<Routine> current, CancelToken cancel)
{
    setStep(Step::form);
    if (!current) {
        const Outcome<Routine> fresh = co_await m_account.session->attempt(
            sessionCall(m_services.api->routine(m_mode.editing->id, cancel)), cancel);
        if (fresh.isCancelled())
            co_return;
        if (!fresh) {
            // The conflict itself must still be told: the save did not happen because of it.
            if (const std::optional<QString> text = errorToShow(fresh))
                setNotice(formText("This routine changed on another device, and its latest version could not "
                                   "be loaded: %1 Try again.")
                              .arg(*text));
            co_return;
        }
        current = fresh.value();
    }
    // The user's edits stay; the next save goes against the newer revision. A copy older than the one held
    // (a late answer) never moves the baseline back.
    if (!m_baseline || current->isNewerOrEqual(*m_baseline))
        m_baseline = current;
    setNotice(formText("This routine changed on another device (now revision %1). Your edits are still here. Review "
                       "them, then save again.")
                  .arg(m_baseline->revision));
}

void RoutineFormModel::prepare()
{
    m_tasks.spawn(awaitPrepare());
}

QCoro::Task<> RoutineFormModel::awaitPrepare()
{
    return doPrepare(m_tasks.token());
}

QCoro::Task<> RoutineFormModel::doPrepare(CancelToken cancel)
{
    co_await m_skillComposer->awaitLoad();
    if (cancel.isCancelled() || !m_pinnedSkill)
        co_return;
    const RoutineSkill pinned = *m_pinnedSkill;

    // The routine's own revision, from the service, or the library's when that is the same one.
    std::optional<SkillDefinition> definition;
    std::optional<Skill> known;
    for (const Skill &skill : m_skillComposer->skills())
        if (skill.id == pinned.skillId) {
            known = skill;
            break;
        }
    if (m_services.skills) {
        const Outcome<SkillRevision> revision =
            co_await attempt(m_services.skills->skillRevision(pinned.skillId, pinned.revision, cancel), cancel);
        if (revision.isCancelled())
            co_return;
        if (revision)
            definition = revision->definition;
    }
    if (!definition && known && known->currentRevision == pinned.revision)
        definition = known->definition;
    if (!definition) {
        if (m_notice.isEmpty()) {
            m_notice =
                formText("The skill revision this routine uses could not be loaded. Choose a skill again, or try "
                         "later.");
            Q_EMIT noticeChanged();
        }
        co_return;
    }

    // The picker's choice at the routine's revision. It is the library's skill where known (its own
    // dates); otherwise it carries no dates at all, so that none is ever shown for it. It only goes into
    // the picker's choice, never into any list or store.
    Skill standIn = known.value_or(Skill{});
    standIn.id = pinned.skillId;
    standIn.currentRevision = pinned.revision;
    standIn.definition = *definition;
    co_await m_skillComposer->awaitSelect(standIn);
    if (cancel.isCancelled())
        co_return;
    m_skillComposer->setValues(pinned.inputs);
    m_pinnedSkill.reset();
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
