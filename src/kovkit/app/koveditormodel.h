#pragma once

// The form that creates a Kov or edits one: its name, its standing instructions and, while the account's
// model catalogue is at hand, its model choice. It checks the fields, says whether the form may be saved,
// and saves with one service call, or two when a new Kov also gets a chosen model. A form that has created
// its Kov remembers it: saving it again never creates a second Kov, and sends the edits made since as an
// update.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "modelchoice/modelcatalogmodel.h"
#include "modelchoice/modelchoicemodel.h"
#include "networking/api/kovsapi.h"
#include "records/account.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace kov {

class KovEditorModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCreate READ isCreate CONSTANT FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString instructions READ instructions WRITE setInstructions NOTIFY instructionsChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(kov::ModelChoiceModel *modelChoice READ modelChoice CONSTANT FINAL)
    Q_PROPERTY(bool hasCreatedKov READ hasCreatedKov NOTIFY createdKovChanged FINAL)
    Q_PROPERTY(QString nameError READ nameErrorText NOTIFY nameErrorChanged FINAL)
    Q_PROPERTY(QString instructionsError READ instructionsErrorText NOTIFY instructionsErrorChanged FINAL)
    Q_PROPERTY(bool isValid READ isValid NOTIFY isValidChanged FINAL)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged FINAL)
    Q_PROPERTY(bool isUntouched READ isUntouched NOTIFY isUntouchedChanged FINAL)

public:
    // Creating a new Kov, or editing the given one.
    struct Mode
    {
        std::optional<Kov> kov; // the Kov being edited; nothing when creating

        static Mode create() { return {}; }
        static Mode edit(Kov kov) { return {std::move(kov)}; }
        bool isCreate() const { return !kov; }
        friend bool operator==(const Mode &, const Mode &) = default;
    };

    // Why a field cannot be saved as it is, with the sentence shown under the field.
    struct FieldError
    {
        enum class Kind { nameTooLong, instructionsTooLong, nameEmpty };
        Kind kind;
        qint64 max = 0; // the limit a "too long" error names

        static FieldError nameTooLong(qint64 max) { return {Kind::nameTooLong, max}; }
        static FieldError instructionsTooLong(qint64 max) { return {Kind::instructionsTooLong, max}; }
        static FieldError nameEmpty() { return {Kind::nameEmpty, 0}; }

        QString message() const;
        friend bool operator==(const FieldError &, const FieldError &) = default;
    };

    struct Services
    {
        std::shared_ptr<KovsAPI> api; // required
        // The create's idempotency key, fresh per form.
        QString operationId;
        // The account's catalogue; without it the form has no model choice and saves none.
        QPointer<ModelCatalogModel> catalog;
    };

    // The context's operation ids give a new key once the service has refused a create, or the form's
    // content changed after a create whose answer was lost.
    KovEditorModel(AccountContext context, Services services, Mode mode, QObject *parent = nullptr);
    ~KovEditorModel() override;

    Mode mode() const { return m_mode; }
    bool isCreate() const { return m_mode.isCreate(); }

    QString name() const { return m_name; }
    void setName(const QString &value);
    QString instructions() const { return m_instructions; }
    void setInstructions(const QString &value);
    bool isSaving() const { return m_isSaving; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    // Present only when the form was given a catalogue; owned by the form.
    ModelChoiceModel *modelChoice() const { return m_modelChoice; }
    // The Kov this create form has made (then updated); nothing in edit mode.
    std::optional<Kov> createdKov() const { return m_createdKov; }
    bool hasCreatedKov() const { return m_createdKov.has_value(); }

    // The name without white space and line breaks at either end: what is checked and sent.
    QString trimmedName() const { return m_name.trimmed(); }
    // Lengths count user-perceived characters: an emoji with its modifiers, or a letter with its accents, is one.
    std::optional<FieldError> nameError() const;
    std::optional<FieldError> instructionsError() const;
    QString nameErrorText() const;
    QString instructionsErrorText() const;
    bool isValid() const;
    // Always in create mode; in edit mode any difference of name (trimmed), instructions or model choice.
    bool hasChanges() const;
    bool canSave() const;
    // Nothing typed (instructions of spaces count as typed) and no model choice changed; either mode.
    bool isUntouched() const;

    // Saves the form: the saved Kov, or nothing when nothing was saved (it cannot be saved now, or the
    // service refused; the reason shows in errorMessage, or in the model choice's errorMessage).
    QCoro::Task<std::optional<Kov>> awaitSave();

    // Cancels a running save; the form stays usable.
    void stop();

Q_SIGNALS:
    void nameChanged();
    void instructionsChanged();
    void isSavingChanged();
    void errorMessageChanged();
    void createdKovChanged();
    void nameErrorChanged();
    void instructionsErrorChanged();
    void isValidChanged();
    void hasChangesChanged();
    void canSaveChanged();
    void isUntouchedChanged();

private:
    // What a create sends, and what this form has saved since.
    struct Content
    {
        QString name;
        QString instructions;
        friend bool operator==(const Content &, const Content &) = default;
    };

    QCoro::Task<std::optional<Kov>> doSave(CancelToken cancel);
    // The create's key for `content`: kept while the service has not answered and the content is the same.
    QString operationIdFor(const Content &content);
    // The last create got no answer from the service (lost, cancelled, unreadable): its key stays for the
    // same content; a refusal retires it.
    void createFailed(const Failure *failure);
    // The one reporter of a failed save: the model choice's sentence and a catalogue reload when the service
    // refused the chosen model, else errorMessage. Nothing is a call cancelled while the form lives.
    QCoro::Task<> failed(std::optional<Failure> failure);

    void setIsSaving(bool value);
    void setErrorMessage(const QString &text);
    void formEdited();
    void setCreatedKov(const Kov &kov);
    void updateDerived();

    AccountContext m_account;
    Services m_services;
    Mode m_mode;
    QString m_name;
    QString m_instructions;
    bool m_isSaving = false;
    QString m_errorMessage;
    ModelChoiceModel *m_modelChoice = nullptr; // a child
    std::optional<Kov> m_createdKov;
    // Create mode: what the service holds of this form's name and instructions, once it has created the Kov.
    std::optional<Content> m_saved;
    QString m_operationId;
    // The content last sent with m_operationId while no answer has come.
    std::optional<Content> m_unansweredCreate;

    struct Derived
    {
        std::optional<FieldError> nameError;
        std::optional<FieldError> instructionsError;
        bool hasChanges = false;
        bool canSave = false;
        bool isUntouched = false;
    };
    Derived m_derived;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
