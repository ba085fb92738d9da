#pragma once

// The form that creates a routine for a Kov, possibly prefilled from a text, or edits a saved one.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/routine.h"
#include "schedule/scheduletexts.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ConnectionsAPI;
class FilesAPI;
class ScheduleAPI;
class SkillComposerModel;
class SkillsMemoryAPI;

class RoutineFormModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("skills/skillcomposermodel.h")
    Q_PROPERTY(QString kovName READ kovName CONSTANT FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY instructionsChanged FINAL)
    Q_PROPERTY(Source source READ source WRITE setSource NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(Frequency frequency READ frequency WRITE setFrequency NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QList<int> weekdays READ weekdays WRITE setWeekdays NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QDate onceDate READ onceDate WRITE setOnceDate NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString maxTokensText READ maxTokensText WRITE setMaxTokensText NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool notifyOnComplete READ notifyOnComplete WRITE setNotifyOnComplete NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool notifyOnFailure READ notifyOnFailure WRITE setNotifyOnFailure NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool notifyOnApproval READ notifyOnApproval WRITE setNotifyOnApproval NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QStringList issues READ issues NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool showsIssues READ showsIssues NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)
    Q_PROPERTY(Step step READ step NOTIFY stepChanged FINAL)
    Q_PROPERTY(bool isLoadingPreview READ isLoadingPreview NOTIFY isLoadingPreviewChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(kov::SkillComposerModel *skillComposer READ skillComposer CONSTANT FINAL)

public:
    enum class Source { instructions, skill };
    Q_ENUM(Source)
    enum class Frequency { once, daily, weekdays, selectedWeekdays };
    Q_ENUM(Frequency)
    enum class Step { form, confirm };
    Q_ENUM(Step)

    // A Kov runs at most this many enabled routines.
    static constexpr int maxActiveRoutines = 5;

    struct Services
    {
        std::shared_ptr<ScheduleAPI> api;                 // required
        QString timeZoneId;                               // the schedule's zone to start with
        std::shared_ptr<SkillsMemoryAPI> skills = {};     // the skill picker and a pinned revision
        std::shared_ptr<ConnectionsAPI> connections = {}; // what the Kov may use, for the skill picker
        std::shared_ptr<FilesAPI> files = {};             // files for a skill's file inputs
    };

    // A new routine of a Kov, or a saved routine to edit.
    struct Mode
    {
        static Mode create(QString kovId);
        static Mode edit(Routine routine);

        QString kovId;                  // the new routine's Kov, or the edited routine's
        std::optional<Routine> editing; // nothing when creating

        bool isEdit() const { return editing.has_value(); }
        friend bool operator==(const Mode &, const Mode &) = default;
    };

    // The longest routine name, and the longest instructions, in characters.
    static constexpr qsizetype nameMax = 80;
    // The longest suggested name, before its "…", in characters.
    static constexpr qsizetype suggestedNameMax = 40;
    // A suggested name is cut at its last space when that leaves at least this many characters.
    static constexpr qsizetype suggestedNameMinCut = 16;

    // A prefill text, trimmed, that is not empty gives the instructions (its first 10,000 characters) and
    // the name suggested from all of it. Editing takes the routine as the baseline, with its name and
    // instructions.
    RoutineFormModel(AccountContext context, Services services, Mode mode, QString kovName,
                     std::optional<QString> prefillInstructions, QObject *parent = nullptr);
    ~RoutineFormModel() override;

    // The name proposed for instructions: their first non-empty line, trimmed; one longer than 40
    // characters is cut to 40, or at its last space when that leaves 16 or more, and ends in "…".
    // Characters are what a reader sees as one (grapheme clusters).
    static QString suggestedName(const QString &instructions);

    // Told of the routine the service returns once the form is saved.
    std::function<void(const Routine &)> onSaved;

    // The zones the picker offers: every identifier the platform knows, in ascending order.
    static QStringList timeZoneIdentifiers();
    // The label of a frequency in the picker.
    static QString label(Frequency frequency);
    // The calendar day of `date` in `zone`.
    static QDate localDate(const QDateTime &date, const QTimeZone &zone);
    // The instant of a day at a local time in `zone`; a time the clock skips as it moves forward is taken
    // as far past the change as it was past the change's start. Nothing when the calendar forms none.
    static std::optional<QDateTime> instant(const QDate &day, int hour, int minute, const QTimeZone &zone);

    const Mode &mode() const { return m_mode; }
    QString kovName() const { return m_kovName; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString instructions() const { return m_instructions; }
    void setInstructions(const QString &instructions);
    Source source() const { return m_source; }
    void setSource(Source source);
    Frequency frequency() const { return m_frequency; }
    void setFrequency(Frequency frequency);
    int hour() const { return m_hour; }
    void setHour(int hour);
    int minute() const { return m_minute; }
    void setMinute(int minute);
    // 1 = Monday … 7 = Sunday, ascending.
    QList<int> weekdays() const { return m_weekdays; }
    void setWeekdays(const QList<int> &weekdays);
    QDate onceDate() const { return m_onceDate; }
    void setOnceDate(const QDate &date);
    QString timezone() const { return m_timezone; }
    void setTimezone(const QString &timezone);
    QString maxTokensText() const { return m_maxTokensText; }
    void setMaxTokensText(const QString &text);
    RoutineNotify notify() const { return m_notify; }
    void setNotify(const RoutineNotify &notify);
    // The three choices one by one, for the screen's switches.
    bool notifyOnComplete() const { return m_notify.onComplete; }
    void setNotifyOnComplete(bool on) { setNotify({on, m_notify.onFailure, m_notify.onApproval}); }
    bool notifyOnFailure() const { return m_notify.onFailure; }
    void setNotifyOnFailure(bool on) { setNotify({m_notify.onComplete, on, m_notify.onApproval}); }
    bool notifyOnApproval() const { return m_notify.onApproval; }
    void setNotifyOnApproval(bool on) { setNotify({m_notify.onComplete, m_notify.onFailure, on}); }
    SkillComposerModel *skillComposer() const { return m_skillComposer; }
    // The saved routine an edit starts from; nothing when creating.
    std::optional<Routine> baseline() const { return m_baseline; }
    // A remark that blocks nothing, such as a pinned skill revision that could not be restored.
    QString notice() const { return m_notice; }
    bool showsIssues() const { return m_showsIssues; }
    void revealIssues();

    // Worked out on every read.

    // The schedule the fields describe: nothing for an unknown zone, a one-time day and time the calendar
    // cannot form, or no weekday chosen.
    std::optional<Schedule> schedule() const;
    // The trimmed name, or the chosen skill's name for a skill routine without one.
    QString effectiveName() const;
    // The token cap per run as typed: a decimal integer with an optional sign, within 64 bits; nothing when
    // empty or not such a number. Zero and below are read as they are, and refused by the issues.
    std::optional<qint64> maxTokens() const;
    // Something is typed as the budget, and it is no positive whole number.
    bool maxTokensInvalid() const;
    // What keeps the form from being saved, in a fixed order; empty when it can be.
    QStringList issues() const;
    bool isValid() const { return issues().isEmpty(); }
    // What a review and a save send; nothing while there are issues.
    std::optional<RoutineDefinition> definition() const;
    // The confirmation summary, with `preview` as the coming runs.
    std::optional<RoutineSummary> summary(const std::optional<SchedulePreview> &preview) const;

    Step step() const { return m_step; }
    // The service's answer to the last review: the coming runs and remarks on them.
    std::optional<SchedulePreview> preview() const { return m_preview; }
    bool isLoadingPreview() const { return m_isLoadingPreview; }
    bool isSaving() const { return m_isSaving; }
    QString errorMessage() const { return m_errorMessage; }
    // What the last successful save returned.
    std::optional<Routine> savedRoutine() const { return m_savedRoutine; }
    // The summary of the confirmation step, with the last preview.
    std::optional<RoutineSummary> summary() const { return summary(m_preview); }

    // Shows the issues; with none, asks the service for the coming runs and moves to the confirmation step.
    void review();
    QCoro::Task<> awaitReview();
    void backToForm();
    // Creates the routine, or updates the edited one against the revision last seen; true when the service
    // took it. A conflict moves back to the form with the newer revision as the one to save against, the
    // user's edits kept. Saving the same new routine again after a failure repeats its operation id.
    void save();
    QCoro::Task<bool> awaitSave();

    // Loads the skill picker, then puts a skill routine's own revision and inputs back into it. Never fails:
    // a revision that cannot be restored leaves a notice and no skill chosen.
    void prepare();
    QCoro::Task<> awaitPrepare();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void stepChanged();
    void isLoadingPreviewChanged();
    void isSavingChanged();
    void errorMessageChanged();
    void savedRoutineChanged();
    void nameChanged();
    void instructionsChanged();
    void fieldsChanged();
    void noticeChanged();

private:
    AccountContext m_account;
    Services m_services;
    Mode m_mode;
    QString m_kovName;
    QString m_name;
    QString m_instructions;
    Source m_source = Source::instructions;
    Frequency m_frequency = Frequency::daily;
    int m_hour = 9;
    int m_minute = 0;
    QList<int> m_weekdays{1};
    QDate m_onceDate;
    QString m_timezone;
    QString m_maxTokensText;
    RoutineNotify m_notify{true, true, true};
    QString m_notice;
    bool m_showsIssues = false;
    std::optional<Routine> m_baseline;
    // The skill of the edited routine, until prepare() puts it back into the picker.
    std::optional<RoutineSkill> m_pinnedSkill;
    SkillComposerModel *m_skillComposer = nullptr;

    Step m_step = Step::form;
    std::optional<SchedulePreview> m_preview;
    bool m_isLoadingPreview = false;
    bool m_isSaving = false;
    QString m_errorMessage;
    std::optional<Routine> m_savedRoutine;
    // The last create asked for, and the definition it carried: the same definition repeats its id.
    std::optional<std::pair<QString, RoutineDefinition>> m_attempt;

    QCoro::Task<> doPrepare(CancelToken cancel);
    QCoro::Task<> doReview(Schedule schedule, CancelToken cancel);
    QCoro::Task<bool> doSave(RoutineDefinition definition, CancelToken cancel);
    QCoro::Task<> adoptConflict(std::optional<Routine> current, CancelToken cancel);
    void setStep(Step step);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);
    void setSaving(bool saving);
    void load(const RoutineDefinition &definition);
    // The instant the edited one-time routine is stored at, when the fields still read as it in `zone`.
    std::optional<QDateTime> storedInstant(const QTimeZone &zone) const;
    template <class T>
    void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT fieldsChanged();
    }

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
