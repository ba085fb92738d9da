#pragma once

#include "conversation/skillmenulistmodel.h"
#include "conversation/skillpickerpresentation.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesummaryvalues.h"
#include "schedule/weekdaytogglelistmodel.h"
#include "shell/labelvaluelistmodel.h"
#include "shell/panelrouter.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The routine form panel over the form model the panel carries: the fields, then the review step.
class RoutineFormScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::RoutineFormModel *form READ form WRITE setForm NOTIFY formChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY formChanged FINAL)
    // The id of the form's own panel: a save and Cancel close that panel only.
    Q_PROPERTY(QString panelId MEMBER m_panelId NOTIFY formChanged FINAL)
    Q_PROPERTY(bool isConfirming READ isConfirming NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY formChanged FINAL)
    Q_PROPERTY(QString workHeader READ workHeader NOTIFY formChanged FINAL)
    Q_PROPERTY(QStringList zoneChoices READ zoneChoices NOTIFY stateChanged FINAL)
    Q_PROPERTY(int zoneIndex READ zoneIndex NOTIFY stateChanged FINAL)
    // Each frequency's label, and its value as a number, in the picker's order.
    Q_PROPERTY(kov::LabelValueListModel *frequencyChoices READ frequencyChoices CONSTANT FINAL)
    Q_PROPERTY(int frequencyIndex READ frequencyIndex NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsDate READ showsDate NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsWeekdays READ showsWeekdays NOTIFY stateChanged FINAL)
    Q_PROPERTY(kov::WeekdayToggleListModel *weekdayToggles READ weekdayToggles CONSTANT FINAL)
    Q_PROPERTY(QStringList monthNames READ monthNames CONSTANT FINAL)
    Q_PROPERTY(QString dateText READ dateText NOTIFY stateChanged FINAL)
    Q_PROPERTY(int onceYear READ onceYear NOTIFY stateChanged FINAL)
    Q_PROPERTY(int onceMonth READ onceMonth NOTIFY stateChanged FINAL)
    Q_PROPERTY(int onceDay READ onceDay NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool runsSkill READ runsSkill NOTIFY stateChanged FINAL)
    Q_PROPERTY(QStringList shownIssues READ shownIssues NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool marksBudget READ marksBudget NOTIFY stateChanged FINAL)
    Q_PROPERTY(kov::SkillMenuListModel *skills READ skills CONSTANT FINAL)
    Q_PROPERTY(int skillIndex READ skillIndex NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString skillPlaceholder READ skillPlaceholder NOTIFY stateChanged FINAL)
    Q_PROPERTY(kov::SkillPickerPresentation *skillPicker READ skillPicker CONSTANT FINAL)
    Q_PROPERTY(kov::RoutineSummaryValues summary READ summary NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString saveText READ saveText NOTIFY formChanged FINAL)
    Q_PROPERTY(QString saveHint READ saveHint NOTIFY formChanged FINAL)
    // Whether this build can show notifications of routines at all (the window's push model says); the
    // footer of "Notify me" follows it.
    Q_PROPERTY(bool notificationsAvailable READ notificationsAvailable WRITE setNotificationsAvailable NOTIFY
                   notificationsChanged FINAL)
    Q_PROPERTY(QString notifyFooter READ notifyFooter NOTIFY notificationsChanged FINAL)

public:
    explicit RoutineFormScreen(QObject *parent = nullptr);
    ~RoutineFormScreen() override;

    RoutineFormModel *form() const { return m_form; }
    void setForm(RoutineFormModel *form);
    SkillMenuListModel *skills() const { return m_skills; }
    SkillPickerPresentation *skillPicker() const { return m_skillPicker; }
    LabelValueListModel *frequencyChoices() const { return m_frequencyChoices; }

    bool isConfirming() const;
    bool isEdit() const;
    QString workHeader() const;
    QStringList zoneChoices() const;
    int zoneIndex() const;
    int frequencyIndex() const;
    bool showsDate() const;
    bool showsWeekdays() const;
    // Monday to Sunday, each its name and whether it is on.
    WeekdayToggleListModel *weekdayToggles() const { return m_weekdays; }
    // The one-time day in the user's locale, and its parts for the pickers.
    QString dateText() const;
    int onceYear() const { return m_form ? m_form->onceDate().year() : 0; }
    int onceMonth() const { return m_form ? m_form->onceDate().month() : 0; }
    int onceDay() const { return m_form ? m_form->onceDate().day() : 0; }
    // The work is a skill rather than instructions.
    bool runsSkill() const;
    // The form's problems once the user asked for a review; empty before.
    QStringList shownIssues() const;
    // The budget field is marked as wrong while its problem is among them.
    bool marksBudget() const;
    int skillIndex() const;
    // What the skill picker says while no skill is chosen.
    QString skillPlaceholder() const;
    RoutineSummaryValues summary() const;
    QString saveText() const;
    QString saveHint() const;
    bool notificationsAvailable() const { return m_notificationsAvailable; }
    void setNotificationsAvailable(bool available);
    QString notifyFooter() const { return notifyFooter(m_notificationsAvailable); }
    // Where notifications cannot be shown, the footer sends no one to a switch that cannot be turned on.
    static QString notifyFooter(bool notificationsAvailable);

    // The saved zone first when the platform does not know it, then every known zone.
    static QStringList zoneChoices(const QString &timezone, const QStringList &known);
    // January … December in the user's locale.
    static QStringList monthNames();
    // The day as the user's locale writes it in full.
    static QString dateText(const QDate &day, const QLocale &locale = QLocale());
    // The days in ascending order, with `day` in or out.
    static QList<int> toggled(const QList<int> &days, int day, bool on);

    Q_INVOKABLE static QString text(const QString &key);

    Q_INVOKABLE void prepare();
    Q_INVOKABLE void setRunsSkill(bool skill);
    Q_INVOKABLE void setFrequencyIndex(int index);
    Q_INVOKABLE void setZoneIndex(int index);
    Q_INVOKABLE void setWeekday(int day, bool on);
    // A day part changed; a day the month does not have becomes its last.
    Q_INVOKABLE void setDate(int year, int month, int day);
    Q_INVOKABLE void setTime(int hour, int minute);
    Q_INVOKABLE void selectSkill(int index);
    Q_INVOKABLE void review();
    Q_INVOKABLE void back();
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void formChanged();
    void stateChanged();
    void notificationsChanged();

private:
    void refreshSkills();
    void refreshWeekdays();
    void closeWhenSaved();

    QPointer<RoutineFormModel> m_form;
    QPointer<PanelRouter> m_panels;
    QString m_panelId;
    bool m_notificationsAvailable = false;
    SkillMenuListModel *m_skills;
    SkillPickerPresentation *m_skillPicker;
    LabelValueListModel *m_frequencyChoices; // a child
    WeekdayToggleListModel *m_weekdays;      // a child
};

} // namespace kov
