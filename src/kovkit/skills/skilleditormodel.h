#pragma once

// The draft of one skill definition, as the editor's fields: a new skill (from scratch, or from a reply
// and its proposal) or the next revision of a saved one.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "networking/operationid.h"
#include "records/skill.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kov {

class SkillsMemoryAPI;

class SkillEditorModel : public QObject
{
    Q_OBJECT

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

    // One input row, held as typed; `id` is unique within the model.
    struct InputDraft
    {
        int id = 0;
        QString name;
        QString label;
        bool required = true;
        SkillInputKind kind = SkillInputKindCase::text;
        friend bool operator==(const InputDraft &, const InputDraft &) = default;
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

    // Called after each successful save with the saved skill and, for a new skill, the proposal it saved.
    std::function<void(const Skill &, const std::optional<QString> &proposalId)> onSaved;

    // Cancels every running task; the model stays usable.
    void stop();

private:
    void load(const SkillDefinition &definition);
    void appendInput(const SkillInput &input);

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
    QSet<SkillCapability> m_capabilities;
    std::optional<qint64> m_baseRevision;
    // Only grows, also when the rows are rebuilt: a row id is never given twice.
    int m_nextInputId = 0;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
