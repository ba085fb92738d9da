#pragma once

// The draft of one skill definition, as the editor's fields: a new skill (from scratch, or from a reply
// and its proposal) or the next revision of a saved one.

#include "account/accountcontext.h"
#include "core/listmodel.h"
#include "core/taskscope.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kov {

class SkillsMemoryAPI;

// One input row, held as typed; `id` is unique within its editor.
struct SkillInputDraft
{
    int id = 0;
    QString name;
    QString label;
    bool required = true;
    SkillInputKind kind = SkillInputKindCase::text;
    friend bool operator==(const SkillInputDraft &, const SkillInputDraft &) = default;
};

// The editor's input rows, keyed by id: a row edited in place is that row's dataChanged, so the field being
// typed in keeps its delegate and its focus.
class SkillInputRowsModel : public ListModel<SkillInputDraft>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        InputIdRole = Qt::UserRole + 1,
        NameRole,
        LabelRole,
        IsRequiredRole,
        KindRole,      // the kind's raw value
        KindIndexRole, // the kind's place among those the form offers; -1 for one it does not offer
    };
    Q_ENUM(Role)

    explicit SkillInputRowsModel(QObject *parent = nullptr);

    void setRows(const QList<SkillInputDraft> &rows) { store().replaceAll(rows); }

protected:
    QVariant roleData(const SkillInputDraft &row, int role) const override;
};

class SkillEditorModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString descriptionText READ descriptionText WRITE setDescriptionText NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString whenToUse READ whenToUse WRITE setWhenToUse NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(QString expectedOutput READ expectedOutput WRITE setExpectedOutput NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(
        QString validationStepsText READ validationStepsText WRITE setValidationStepsText NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(kov::SkillInputRowsModel *inputRows READ inputRows CONSTANT FINAL)
    Q_PROPERTY(bool reviewed READ reviewed WRITE setReviewed NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasConflict READ hasConflict NOTIFY stateChanged FINAL)
    Q_PROPERTY(QStringList validationMessages READ validationMessages NOTIFY fieldsChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged FINAL)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT FINAL)
    Q_PROPERTY(bool hasSource READ hasSource CONSTANT FINAL)

public:
    struct Mode
    {
        // A new skill; `sourceRunId` is the run whose reply it comes from, `proposalId` the skill proposal it
        // saves. Neither for a skill written from scratch.
        struct Create
        {
            std::optional<QString> sourceRunId;
            std::optional<QString> proposalId;
            friend bool operator==(const Create &, const Create &) = default;
        };
        // The next revision of `skill`, as it was when the editor opened.
        struct Edit
        {
            Skill skill;
            friend bool operator==(const Edit &, const Edit &) = default;
        };

        static Mode create(std::optional<QString> sourceRunId = std::nullopt,
                           std::optional<QString> proposalId = std::nullopt)
        {
            return {Create{std::move(sourceRunId), std::move(proposalId)}};
        }
        static Mode edit(Skill skill) { return {Edit{std::move(skill)}}; }

        const Create *asCreate() const { return std::get_if<Create>(&value); }
        const Edit *asEdit() const { return std::get_if<Edit>(&value); }

        std::variant<Create, Edit> value;
        friend bool operator==(const Mode &, const Mode &) = default;
    };

    using InputDraft = SkillInputDraft;

    // A newer revision found by a save: the service's skill and the definition the save sent.
    struct Conflict
    {
        Skill server;
        SkillDefinition mine;
        friend bool operator==(const Conflict &, const Conflict &) = default;
    };

    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    // The fields start from the edited skill's definition (a prefill is ignored then), else from the prefill,
    // else empty.
    SkillEditorModel(AccountContext context, Services services, Mode mode, std::optional<SkillDefinition> prefill,
                     QObject *parent = nullptr);
    ~SkillEditorModel() override;

    const Mode &mode() const { return m_mode; }

    QString name() const { return m_name; }
    QString descriptionText() const { return m_descriptionText; }
    QString whenToUse() const { return m_whenToUse; }
    QString instructions() const { return m_instructions; }
    QString expectedOutput() const { return m_expectedOutput; }
    // One step per line.
    QString validationStepsText() const { return m_validationStepsText; }
    QList<InputDraft> inputs() const { return m_inputs; }
    QSet<SkillCapability> capabilities() const { return m_capabilities; }
    // The revision an edit is based on; nothing for a new skill.
    std::optional<qint64> baseRevision() const { return m_baseRevision; }
    bool reviewed() const { return m_reviewed; }
    bool isSaving() const { return m_isSaving; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    std::optional<Conflict> conflict() const { return m_conflict; }
    bool hasConflict() const { return m_conflict.has_value(); }

    // The screen writes the fields as typed.
    void setName(const QString &value);
    void setDescriptionText(const QString &value);
    void setWhenToUse(const QString &value);
    void setInstructions(const QString &value);
    void setExpectedOutput(const QString &value);
    void setValidationStepsText(const QString &value);
    void setReviewed(bool value);

    // Input rows.
    Q_INVOKABLE void addInput();
    Q_INVOKABLE void removeInput(int id);
    void updateInput(int id, std::optional<QString> name, std::optional<QString> label,
                     std::optional<bool> required = std::nullopt, std::optional<SkillInputKind> kind = std::nullopt);
    Q_INVOKABLE void setInputName(int id, const QString &name) { updateInput(id, name, std::nullopt); }
    Q_INVOKABLE void setInputLabel(int id, const QString &label) { updateInput(id, std::nullopt, label); }
    Q_INVOKABLE void setInputRequired(int id, bool required) { updateInput(id, std::nullopt, std::nullopt, required); }
    Q_INVOKABLE void setInputKind(int id, const QString &kind);
    // The rows as the form shows them.
    SkillInputRowsModel *inputRows() const { return m_inputRows; }
    void setCapability(const SkillCapability &capability, bool enabled);
    Q_INVOKABLE void setCapabilityEnabled(const QString &capability, bool enabled);
    Q_INVOKABLE bool hasCapability(const QString &capability) const;

    // Worked out from the fields on every read.
    // The definition a save sends: texts trimmed, one step per line, capabilities in a fixed order.
    SkillDefinition definition() const;
    QStringList validationMessages() const;
    bool canSave() const;
    bool hasChanges() const;
    bool requiresReview() const { return m_mode.asCreate() != nullptr; }
    bool isEditing() const { return m_mode.asEdit() != nullptr; }
    bool hasSource() const;
    std::optional<QString> sourceRunId() const;
    std::optional<QString> proposalId() const;

    // Saves the definition as a new skill or the next revision; the saved skill, or nothing (the reason in
    // errorMessage(), or a conflict). Never throws.
    void save();
    QCoro::Task<std::optional<Skill>> awaitSave();
    // Settle a newer revision: take the service's version into the fields, or keep the fields as the
    // revision after it. Neither saves.
    Q_INVOKABLE void useServerVersion();
    Q_INVOKABLE void keepMyEdit();

    // Called after each successful save with the saved skill and, for a new skill, the proposal it saved.
    std::function<void(const Skill &, const std::optional<QString> &proposalId)> onSaved;

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void fieldsChanged();
    void stateChanged();
    void canSaveChanged();

private:
    QCoro::Task<std::optional<Skill>> doSave(CancelToken cancel);
    QCoro::Task<> showConflict(QString skillId, SkillDefinition mine, CancelToken cancel);
    void load(const SkillDefinition &definition);
    void appendInput(const SkillInput &input);
    void setText(QString &field, const QString &value);
    void setIsSaving(bool value);
    void setErrorMessage(const std::optional<QString> &message);
    void setConflict(const std::optional<Conflict> &conflict);
    void fieldChanged();

    AccountContext m_account;
    Services m_services;
    Mode m_mode;

    QString m_name;
    QString m_descriptionText;
    QString m_whenToUse;
    QString m_instructions;
    QString m_expectedOutput;
    QString m_validationStepsText;
    QList<InputDraft> m_inputs;
    SkillInputRowsModel *m_inputRows; // a child
    QSet<SkillCapability> m_capabilities;
    std::optional<qint64> m_baseRevision;
    bool m_reviewed = false;
    bool m_isSaving = false;
    std::optional<QString> m_errorMessage;
    std::optional<Conflict> m_conflict;
    // The last creation: its operation id is sent again while the definition stays the same.
    struct Attempt
    {
        QString operationId;
        SkillDefinition definition;
    };
    std::optional<Attempt> m_attempt;
    bool m_canSave = false;
    // Only grows, also when the rows are rebuilt: a row id is never given twice.
    int m_nextInputId = 0;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
