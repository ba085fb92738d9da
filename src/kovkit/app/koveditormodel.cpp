#include "app/koveditormodel.h"

#include "core/limits.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace kov {

namespace {

// Whether `text` has more than `max` user-perceived characters (extended grapheme clusters). A text of at
// most `max` UTF-16 units cannot, so typing into a short field never walks it.
bool longerThan(const QString &text, qint64 max)
{
    if (text.size() <= max)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 count = 0;
    while (finder.toNextBoundary() != -1)
        if (++count > max)
            return true;
    return false;
}

// What a create form's model choice starts from: a Kov on automatic choice. It never reaches the service.
const Kov &placeholderKov()
{
    static const Kov kov = [] {
        Kov blank;
        blank.id = QStringLiteral("draft");
        blank.configVersion = 1;
        blank.createdAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        blank.updatedAt = blank.createdAt;
        blank.modelMode = ModelModeCase::automatic;
        return blank;
    }();
    return kov;
}

std::optional<Failure> optionalFailure(const Outcome<Kov> &outcome)
{
    const Failure *failure = outcome.failure();
    return failure ? std::optional<Failure>(*failure) : std::nullopt;
}

} // namespace

QString KovEditorModel::FieldError::message() const
{
    switch (kind) {
    case Kind::nameTooLong:
        return QCoreApplication::translate("KovEditor", "The name can have at most %1 characters.").arg(max);
    case Kind::instructionsTooLong:
        return QCoreApplication::translate("KovEditor", "The instructions can have at most %1 characters.").arg(max);
    case Kind::nameEmpty: return QCoreApplication::translate("KovEditor", "Enter a name.");
    }
    return {};
}

// ----------------------------------------------------------------------------------------------------

KovEditorModel::KovEditorModel(AccountContext context, Services services, Mode mode, QObject *parent)
    : QObject(parent)
    , m_account(std::move(context).withWatch())
    , m_services(std::move(services))
    , m_mode(std::move(mode))
{
    if (!m_account.makeOperationId)
        m_account.makeOperationId = &OperationID::make;
    m_operationId = m_services.operationId.isEmpty() ? m_account.makeOperationId() : m_services.operationId;
    if (m_mode.kov) {
        m_name = m_mode.kov->name;
        m_instructions = m_mode.kov->instructions;
    }
    if (m_services.catalog) {
        m_modelChoice =
            new ModelChoiceModel(m_mode.kov ? *m_mode.kov : placeholderKov(), m_services.catalog.data(), this);
        connect(m_modelChoice, &ModelChoiceModel::choiceChanged, this, &KovEditorModel::updateDerived);
        connect(m_modelChoice, &ModelChoiceModel::isAutomaticChanged, this, &KovEditorModel::formEdited);
        connect(m_modelChoice, &ModelChoiceModel::pinnedModelIdChanged, this, &KovEditorModel::formEdited);
        connect(m_modelChoice, &ModelChoiceModel::hasChangesChanged, this, &KovEditorModel::updateDerived);
    }
    m_derived = Derived{nameError(), instructionsError(), hasChanges(), canSave(), isUntouched()};
}

KovEditorModel::~KovEditorModel() = default;

std::optional<KovEditorModel::FieldError> KovEditorModel::nameError() const
{
    const QString name = trimmedName();
    if (name.isEmpty()) // fewer than Limits::kovNameMin characters
        return FieldError::nameEmpty();
    if (longerThan(name, Limits::kovNameMax))
        return FieldError::nameTooLong(Limits::kovNameMax);
    return std::nullopt;
}

std::optional<KovEditorModel::FieldError> KovEditorModel::instructionsError() const
{
    if (longerThan(m_instructions, Limits::instructionsMax))
        return FieldError::instructionsTooLong(Limits::instructionsMax);
    return std::nullopt;
}

QString KovEditorModel::nameErrorText() const
{
    return m_derived.nameError ? m_derived.nameError->message() : QString();
}

QString KovEditorModel::instructionsErrorText() const
{
    return m_derived.instructionsError ? m_derived.instructionsError->message() : QString();
}

bool KovEditorModel::isValid() const
{
    return !nameError() && !instructionsError();
}

bool KovEditorModel::hasChanges() const
{
    if (!m_mode.kov)
        return true;
    return trimmedName() != m_mode.kov->name || m_instructions != m_mode.kov->instructions ||
           (m_modelChoice && m_modelChoice->hasChanges());
}

bool KovEditorModel::canSave() const
{
    // A model must be picked when the user asked to choose one.
    return isValid() && hasChanges() && !m_isSaving && (!m_modelChoice || m_modelChoice->choice());
}

bool KovEditorModel::isUntouched() const
{
    return trimmedName().isEmpty() && m_instructions.isEmpty() && (!m_modelChoice || !m_modelChoice->hasChanges());
}

QCoro::Task<std::optional<Kov>> KovEditorModel::awaitSave()
{
    return doSave(m_tasks.token());
}

void KovEditorModel::stop()
{
    m_tasks.cancelAll();
    setIsSaving(false);
}

QCoro::Task<std::optional<Kov>> KovEditorModel::doSave(CancelToken cancel)
{
    if (!canSave())
        co_return std::nullopt;
    setIsSaving(true);
    setErrorMessage({});
    const auto session = m_account.session;
    const auto api = m_services.api;
    const Content content{trimmedName(), m_instructions};
    const std::optional<KovModelChoice> model = m_modelChoice ? m_modelChoice->changedChoice() : std::nullopt;

    QString kovId;
    std::optional<QString> name;
    std::optional<QString> instructions;
    if (m_mode.isCreate()) {
        if (!m_createdKov) {
            const QString operationId = operationIdFor(content);
            const Outcome<Kov> created = co_await session->attempt(
                api->createKov(operationId, content.name, content.instructions, cancel), cancel);
            if (cancel.isCancelled())
                co_return std::nullopt; // stopped (the flag is down already) or gone
            if (!created) {
                createFailed(created.failure());
                co_await failed(optionalFailure(created));
                if (cancel.isCancelled())
                    co_return std::nullopt;
                setIsSaving(false);
                co_return std::nullopt;
            }
            m_unansweredCreate.reset();
            m_saved = content;
            setCreatedKov(created.value());
        } else {
            // The Kov exists: the edits made since it was saved go as an update, never as a second create.
            if (content.name != m_saved->name)
                name = content.name;
            if (content.instructions != m_saved->instructions)
                instructions = content.instructions;
        }
        if (!name && !instructions && !model) {
            setIsSaving(false);
            const std::optional<Kov> saved = m_createdKov;
            co_return saved;
        }
        kovId = m_createdKov->id;
    } else {
        const Kov &edited = *m_mode.kov;
        if (content.name != edited.name)
            name = content.name;
        if (content.instructions != edited.instructions)
            instructions = content.instructions;
        kovId = edited.id;
    }

    const Outcome<Kov> updated =
        co_await session->attempt(api->updateKov(kovId, name, instructions, model, cancel), cancel);
    if (cancel.isCancelled())
        co_return std::nullopt;
    if (!updated) {
        co_await failed(optionalFailure(updated));
        if (cancel.isCancelled())
            co_return std::nullopt;
        setIsSaving(false);
        co_return std::nullopt;
    }
    if (m_modelChoice)
        m_modelChoice->commit(updated.value());
    if (m_mode.isCreate()) {
        if (name)
            m_saved->name = *name;
        if (instructions)
            m_saved->instructions = *instructions;
        setCreatedKov(updated.value());
    }
    setIsSaving(false);
    co_return std::optional<Kov>(updated.value());
}

QString KovEditorModel::operationIdFor(const Content &content)
{
    // Other content after a lost answer is another operation: the service must not answer it with the first.
    if (m_unansweredCreate && *m_unansweredCreate != content)
        m_operationId = m_account.makeOperationId();
    m_unansweredCreate = content;
    return m_operationId;
}

void KovEditorModel::createFailed(const Failure *failure)
{
    // A refusal is an answer: the key is spent, and repeating it could only repeat the refusal. A server
    // error (5xx) leaves open whether the Kov was made, so the key stays for the same content.
    const APIError *error = failure && failure->api ? &*failure->api : nullptr;
    if (error && error->kind() == APIError::Kind::server && error->status().value_or(0) < 500) {
        m_operationId = m_account.makeOperationId();
        m_unansweredCreate.reset();
    }
}

QCoro::Task<> KovEditorModel::failed(std::optional<Failure> failure)
{
    // An unauthorized answer has reached the session through attempt(); its sentence still shows here.
    if (failure && failure->api && failure->api->isModelUnavailable() && m_modelChoice) {
        m_modelChoice->setErrorMessage(ModelChoiceModel::modelUnavailableMessage());
        // So that the list shows what is offered now.
        if (ModelCatalogModel *catalog = m_modelChoice->catalog())
            co_await catalog->awaitFetch();
        co_return;
    }
    // A call cancelled while the form lives gets the generic sentence.
    setErrorMessage(failure ? failureSentence(*failure) : userMessage(CancelledError()));
}

// ----------------------------------------------------------------------------------------------------
// Setters: each notifies only when the value changes.

void KovEditorModel::setName(const QString &value)
{
    if (m_name == value)
        return;
    m_name = value;
    Q_EMIT nameChanged();
    formEdited();
    updateDerived();
}

void KovEditorModel::setInstructions(const QString &value)
{
    if (m_instructions == value)
        return;
    m_instructions = value;
    Q_EMIT instructionsChanged();
    formEdited();
    updateDerived();
}

void KovEditorModel::setIsSaving(bool value)
{
    if (m_isSaving == value)
        return;
    m_isSaving = value;
    Q_EMIT isSavingChanged();
    updateDerived();
}

void KovEditorModel::formEdited()
{
    // The sentence of a failed save speaks of the form as it was then; a form the user has changed since is
    // saved again, or not, on its own terms.
    if (!m_isSaving)
        setErrorMessage({});
}

void KovEditorModel::setErrorMessage(const QString &text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void KovEditorModel::setCreatedKov(const Kov &kov)
{
    if (m_createdKov == kov)
        return;
    m_createdKov = kov;
    Q_EMIT createdKovChanged();
}

void KovEditorModel::updateDerived()
{
    const Derived before = m_derived;
    m_derived = Derived{nameError(), instructionsError(), hasChanges(), canSave(), isUntouched()};
    if (m_derived.nameError != before.nameError)
        Q_EMIT nameErrorChanged();
    if (m_derived.instructionsError != before.instructionsError)
        Q_EMIT instructionsErrorChanged();
    if ((m_derived.nameError || m_derived.instructionsError) != (before.nameError || before.instructionsError))
        Q_EMIT isValidChanged();
    if (m_derived.hasChanges != before.hasChanges)
        Q_EMIT hasChangesChanged();
    if (m_derived.canSave != before.canSave)
        Q_EMIT canSaveChanged();
    if (m_derived.isUntouched != before.isUntouched)
        Q_EMIT isUntouchedChanged();
}

} // namespace kov

#include "moc_koveditormodel.cpp"
