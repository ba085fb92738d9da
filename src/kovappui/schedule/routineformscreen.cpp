#include "routineformscreen.h"

#include "conversation/composerpresentation.h"
#include "schedule/routinepresentation.h"
#include "shell/mainwindowpresentation.h"
#include "skills/skillcomposermodel.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

const QHash<QString, const char *> &formTexts()
{
    static const QHash<QString, const char *> texts{
        {u"nameHeader"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Name")},
        {u"namePlaceholder"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Weekday repository review")},
        {u"nameAccessible"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Routine name")},
        {u"workFooter"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen",
                                            "A routine gets the same permissions as chat. Writes wait for your "
                                            "approval. A schedule is not consent.")},
        {u"work"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Work")},
        {u"instructionsChoice"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Instructions")},
        {u"skillChoice"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Skill")},
        {u"skillPin"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen",
                                          "The routine pins the skill revision you see now. A newer revision never "
                                          "changes it by itself.")},
        {u"instructionsAccessible"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Instructions for each run")},
        {u"whenHeader"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "When")},
        {u"repeat"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Repeat")},
        {u"date"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Date")},
        {u"day"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Day")},
        {u"month"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Month")},
        {u"year"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Year")},
        {u"time"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Time")},
        {u"hour"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Hour")},
        {u"minute"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Minute")},
        {u"timezone"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Time zone")},
        {u"budgetHeader"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Budget per run")},
        {u"budgetFooter"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen",
                                              "Your daily spend ceiling in Settings also applies to scheduled work.")},
        {u"budgetPlaceholder"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Optional. For example 20000")},
        {u"budgetAccessible"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Token cap per run")},
        {u"notifyHeader"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Notify me")},
        {u"onComplete"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "When it completes")},
        {u"onFailure"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "When it fails")},
        {u"onApproval"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "When it needs my approval")},
        {u"review"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Review")},
        {u"back"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Back")},
        {u"cancel"_s, QT_TRANSLATE_NOOP("kov::RoutineFormScreen", "Cancel")},
    };
    return texts;
}

} // namespace

RoutineFormScreen::RoutineFormScreen(QObject *parent)
    : QObject(parent)
    , m_skills(new SkillMenuListModel(this))
    , m_skillPicker(new SkillPickerPresentation(this))
    , m_frequencyChoices(new LabelValueListModel(this))
    , m_weekdays(new WeekdayToggleListModel(this))
{
    using F = RoutineFormModel::Frequency;
    QList<LabelValueRow> choices;
    for (const F frequency : {F::once, F::daily, F::weekdays, F::selectedWeekdays})
        choices.append({RoutineFormModel::label(frequency), QString::number(int(frequency))});
    m_frequencyChoices->setRows(choices);
}

RoutineFormScreen::~RoutineFormScreen() = default;

QString RoutineFormScreen::text(const QString &key)
{
    const char *source = formTexts().value(key);
    return source ? QCoreApplication::translate("kov::RoutineFormScreen", source) : QString();
}

void RoutineFormScreen::setNotificationsAvailable(bool available)
{
    if (m_notificationsAvailable == available)
        return;
    m_notificationsAvailable = available;
    Q_EMIT notificationsChanged();
}

QString RoutineFormScreen::notifyFooter(bool notificationsAvailable)
{
    if (!notificationsAvailable)
        return MainWindowPresentation::notificationsNote(false, {});
    return tr("Notifications are best effort and need to be turned on in Settings. Activity always shows every "
              "result.");
}

void RoutineFormScreen::setForm(RoutineFormModel *form)
{
    if (m_form == form)
        return;
    if (m_form) {
        disconnect(m_form, nullptr, this, nullptr);
        if (m_form->skillComposer())
            disconnect(m_form->skillComposer(), nullptr, this, nullptr);
    }
    m_form = form;
    m_skillPicker->setComposer(m_form ? m_form->skillComposer() : nullptr);
    if (m_form) {
        for (auto signal : {&RoutineFormModel::fieldsChanged, &RoutineFormModel::stepChanged,
                            &RoutineFormModel::nameChanged, &RoutineFormModel::instructionsChanged,
                            &RoutineFormModel::isLoadingPreviewChanged, &RoutineFormModel::isSavingChanged,
                            &RoutineFormModel::errorMessageChanged, &RoutineFormModel::noticeChanged})
            connect(m_form, signal, this, &RoutineFormScreen::stateChanged);
        connect(m_form, &RoutineFormModel::fieldsChanged, this, &RoutineFormScreen::refreshWeekdays);
        connect(m_form, &RoutineFormModel::savedRoutineChanged, this, &RoutineFormScreen::closeWhenSaved);
        if (SkillComposerModel *composer = m_form->skillComposer()) {
            connect(composer, &SkillComposerModel::skillsChanged, this, &RoutineFormScreen::refreshSkills);
            connect(composer, &SkillComposerModel::selectedChanged, this, &RoutineFormScreen::refreshSkills);
            connect(composer, &SkillComposerModel::valuesChanged, this, &RoutineFormScreen::stateChanged);
        }
    }
    refreshSkills();
    refreshWeekdays();
    Q_EMIT formChanged();
    Q_EMIT stateChanged();
}

void RoutineFormScreen::refreshSkills()
{
    const SkillComposerModel *composer = m_form ? m_form->skillComposer() : nullptr;
    const std::optional<Skill> selected = composer ? composer->selected() : std::nullopt;
    m_skills->setRows(ComposerPresentation::skillEntries(composer ? composer->skills() : QList<Skill>{},
                                                         selected ? std::optional(selected->id) : std::nullopt));
    Q_EMIT stateChanged();
}

// Any change whose new value is a routine closes the form's own panel; the list or detail beneath returns.
// On the next turn of the event loop: the panel owns the form, which is still inside its save.
void RoutineFormScreen::closeWhenSaved()
{
    if (!m_form || !m_form->savedRoutine())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_panels)
                m_panels->closePanel(m_panelId);
        },
        Qt::QueuedConnection);
}

bool RoutineFormScreen::isConfirming() const
{
    return m_form && m_form->step() == RoutineFormModel::Step::confirm;
}

bool RoutineFormScreen::isEdit() const
{
    return m_form && m_form->mode().isEdit();
}

bool RoutineFormScreen::runsSkill() const
{
    return m_form && m_form->source() == RoutineFormModel::Source::skill;
}

// The other choice's text stays in the form.
void RoutineFormScreen::setRunsSkill(bool skill)
{
    if (m_form)
        m_form->setSource(skill ? RoutineFormModel::Source::skill : RoutineFormModel::Source::instructions);
}

QString RoutineFormScreen::workHeader() const
{
    return tr("What ") + (m_form ? m_form->kovName() : QString()) + tr(" does");
}

QStringList RoutineFormScreen::zoneChoices(const QString &timezone, const QStringList &known)
{
    if (known.contains(timezone))
        return known;
    return QStringList{timezone} + known;
}

QStringList RoutineFormScreen::zoneChoices() const
{
    static const QStringList known = RoutineFormModel::timeZoneIdentifiers();
    return m_form ? zoneChoices(m_form->timezone(), known) : known;
}

int RoutineFormScreen::zoneIndex() const
{
    return m_form ? int(zoneChoices().indexOf(m_form->timezone())) : -1;
}

void RoutineFormScreen::setZoneIndex(int index)
{
    const QStringList zones = zoneChoices();
    if (m_form && index >= 0 && index < zones.size())
        m_form->setTimezone(zones.at(index));
}

int RoutineFormScreen::frequencyIndex() const
{
    return m_form ? int(m_form->frequency()) : -1;
}

void RoutineFormScreen::setFrequencyIndex(int index)
{
    if (m_form && index >= 0 && index <= int(RoutineFormModel::Frequency::selectedWeekdays))
        m_form->setFrequency(RoutineFormModel::Frequency(index));
}

bool RoutineFormScreen::showsDate() const
{
    return m_form && m_form->frequency() == RoutineFormModel::Frequency::once;
}

bool RoutineFormScreen::showsWeekdays() const
{
    return m_form && m_form->frequency() == RoutineFormModel::Frequency::selectedWeekdays;
}

void RoutineFormScreen::refreshWeekdays()
{
    m_weekdays->setChecked(m_form ? m_form->weekdays() : QList<int>{});
}

QList<int> RoutineFormScreen::toggled(const QList<int> &days, int day, bool on)
{
    QList<int> result = days;
    result.removeAll(day);
    if (on)
        result.append(day);
    std::sort(result.begin(), result.end());
    return result;
}

void RoutineFormScreen::setWeekday(int day, bool on)
{
    if (m_form && day >= 1 && day <= 7)
        m_form->setWeekdays(toggled(m_form->weekdays(), day, on));
}

QStringList RoutineFormScreen::monthNames()
{
    const QLocale locale;
    QStringList names;
    for (int month = 1; month <= 12; ++month)
        names.append(locale.standaloneMonthName(month, QLocale::LongFormat));
    return names;
}

QString RoutineFormScreen::dateText(const QDate &day, const QLocale &locale)
{
    return day.isValid() ? locale.toString(day, QLocale::LongFormat) : QString();
}

QString RoutineFormScreen::dateText() const
{
    return m_form ? dateText(m_form->onceDate()) : QString();
}

void RoutineFormScreen::setDate(int year, int month, int day)
{
    if (!m_form || month < 1 || month > 12 || day < 1)
        return;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return;
    m_form->setOnceDate(QDate(year, month, std::min(day, first.daysInMonth())));
}

void RoutineFormScreen::setTime(int hour, int minute)
{
    if (!m_form)
        return;
    m_form->setHour(std::clamp(hour, 0, 23));
    m_form->setMinute(std::clamp(minute, 0, 59));
}

QStringList RoutineFormScreen::shownIssues() const
{
    return m_form && m_form->showsIssues() ? m_form->issues() : QStringList{};
}

bool RoutineFormScreen::marksBudget() const
{
    return m_form && m_form->showsIssues() && m_form->maxTokensInvalid();
}

int RoutineFormScreen::skillIndex() const
{
    const QList<SkillMenuEntry> &rows = m_skills->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).isSelected)
            return i;
    return -1;
}

QString RoutineFormScreen::skillPlaceholder() const
{
    return m_skills->rowCount() == 0 ? ComposerPresentation::noSkillAssigned() : tr("Choose a skill");
}

void RoutineFormScreen::selectSkill(int index)
{
    SkillComposerModel *composer = m_form ? m_form->skillComposer() : nullptr;
    if (!composer || index < 0 || index >= m_skills->rows().size())
        return;
    const QString id = m_skills->rows().at(index).id;
    for (const Skill &skill : composer->skills())
        if (skill.id == id)
            return composer->select(skill);
}

RoutineSummaryValues RoutineFormScreen::summary() const
{
    return RoutinePresentation::summaryValues(m_form ? m_form->summary() : std::nullopt);
}

QString RoutineFormScreen::saveText() const
{
    return isEdit() ? tr("Save changes") : tr("Save and activate");
}

QString RoutineFormScreen::saveHint() const
{
    return isEdit() ? tr("Future runs use the new settings") : tr("The routine starts to run at the times shown");
}

void RoutineFormScreen::prepare()
{
    if (m_form)
        m_form->prepare();
}

// A review or a save outlives this view: it goes on while another panel covers the form, and the form
// shows its outcome when it comes back.

void RoutineFormScreen::review()
{
    if (m_form && !m_form->isLoadingPreview())
        m_form->review();
}

void RoutineFormScreen::back()
{
    if (m_form && !m_form->isSaving())
        m_form->backToForm();
}

void RoutineFormScreen::save()
{
    if (!m_form || m_form->isSaving())
        return;
    // What follows a save shows through the form: its error, its notice, or its saved routine.
    m_form->save();
}

void RoutineFormScreen::cancel()
{
    if (m_panels)
        m_panels->closePanel(m_panelId);
}

} // namespace kov

#include "moc_routineformscreen.cpp"
