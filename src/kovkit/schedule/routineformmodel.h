#pragma once

// The form that creates a routine for a Kov, possibly prefilled from a text, or edits a saved one.

#include "account/accountcontext.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "networking/operationid.h"
#include "records/routine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class ScheduleAPI;

class RoutineFormModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString kovName READ kovName CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString instructions READ instructions NOTIFY instructionsChanged)

public:
    struct Services
    {
        std::shared_ptr<ScheduleAPI> api; // required
        QString timeZoneId;               // the schedule's zone to start with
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

    const Mode &mode() const { return m_mode; }
    QString kovName() const { return m_kovName; }
    QString name() const { return m_name; }
    QString instructions() const { return m_instructions; }
    // The saved routine an edit starts from; nothing when creating.
    std::optional<Routine> baseline() const { return m_baseline; }

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void nameChanged();
    void instructionsChanged();

private:
    AccountContext m_account;
    Services m_services;
    Mode m_mode;
    QString m_kovName;
    QString m_name;
    QString m_instructions;
    std::optional<Routine> m_baseline;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
