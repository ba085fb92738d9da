#include "composerpresentation.h"

#include "conversation/conversationmodel.h"
#include "core/limits.h"
#include "files/filetypes.h"
#include "skills/skillcomposermodel.h"

#include <QStandardPaths>
#include <QTextBoundaryFinder>

namespace kov {

namespace {

// The counter shows from this many user-perceived characters on.
constexpr qsizetype counterFrom = 18001;

} // namespace

ComposerPresentation::ComposerPresentation(QObject *parent)
    : QObject(parent)
    , m_skills(new SkillMenuListModel(this))
    , m_hints(new ComposerHintListModel(this))
    , m_tray(new AttachmentTrayPresentation(this))
    , m_skillPicker(new SkillPickerPresentation(this))
{}

ComposerPresentation::~ComposerPresentation() = default;

// One filter, its patterns in brackets after a short name: Qt Quick's own dialog and the desktop portal read
// patterns only from between brackets, and without them listed every file. One extension per kind: the
// fallback dialog gives its filter a narrow box, and every other extension the system knows for a kind would
// only be cut off there. Dropped files of the other extensions are still taken.
QStringList ComposerPresentation::fileFilters()
{
    QStringList patterns;
    for (const QString &type : FileTypes::allowedContentTypes()) {
        const QString pattern = QStringLiteral("*.") + FileTypes::suggestedExtension(type);
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    return {tr("Files") + QStringLiteral(" (") + patterns.join(u' ') + u')'};
}

QUrl ComposerPresentation::attachFolder()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

std::optional<QString> ComposerPresentation::counterText(const QString &draft)
{
    // A draft of fewer code units cannot have more user-perceived characters.
    if (draft.size() < counterFrom)
        return std::nullopt;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, draft);
    qint64 count = 0;
    while (graphemes.toNextBoundary() >= 0)
        ++count;
    if (count < counterFrom)
        return std::nullopt;
    return QString::number(count) + tr(" of ") + QString::number(Limits::inputMax) + tr(" characters");
}

std::optional<QString> ComposerPresentation::pendingSendText(PendingSend pending)
{
    switch (pending) {
    case PendingSend::none: return std::nullopt;
    case PendingSend::inComposer: return tr("This message goes out by itself when the connection returns.");
    // The message stands in its own row above, not in the composer.
    case PendingSend::whenConnected: return tr("Your last message goes out by itself when the connection returns.");
    case PendingSend::triedAgain:
        return tr("The service did not answer your last message. It is tried again by itself.");
    }
    return std::nullopt;
}

QList<ComposerHint> ComposerPresentation::hintLines(const ComposerState &state)
{
    using Kind = ComposerHint::Kind;
    using Tone = ComposerHint::Tone;
    QList<ComposerHint> lines;
    if (const auto counter = counterText(state.draft))
        lines.append({Kind::counter, *counter, state.draftTooLong ? Tone::alert : Tone::muted});

    if (state.isGroup && state.isGroupActive && state.hasDraftText)
        lines.append({Kind::queue,
                      state.isQueueFull ? RunControls::queueFullText()
                                        : tr("Send queues this message. The lead reads it at its next decision."),
                      Tone::muted});
    else if (state.isRunActive && state.hasDraftText && !state.isGroup)
        lines.append({Kind::queue,
                      state.isQueueFull ? RunControls::queueFullText()
                                        : tr("Send queues this message. Use + then Steer to change the current "
                                             "response."),
                      Tone::muted});

    if (const std::optional<QString> pending = pendingSendText(state.pendingSend))
        lines.append({Kind::offline, *pending, Tone::muted});
    // Input problems wait until a send attempt reveals them; a missing capability shows at once.
    if (state.skillBlockReason && (state.showsIssues || state.hasCapabilityProblems))
        lines.append({Kind::skill, *state.skillBlockReason, Tone::emberText});
    if (state.attachmentBlockReason)
        lines.append({Kind::attachments, *state.attachmentBlockReason, Tone::muted});
    return lines;
}

QList<SkillMenuEntry> ComposerPresentation::skillEntries(const QList<Skill> &skills,
                                                         const std::optional<QString> &selectedId)
{
    QList<SkillMenuEntry> entries;
    entries.reserve(skills.size());
    for (const Skill &skill : skills)
        entries.append(
            {skill.id,
             skill.definition.name + tr(" (revision ") + QString::number(skill.currentRevision) + QStringLiteral(")"),
             selectedId == skill.id});
    return entries;
}

QString ComposerPresentation::stopTitle(bool isStopping)
{
    return isStopping ? tr("Stopping…") : tr("Stop");
}

ConversationModel *ComposerPresentation::conversation() const
{
    return m_conversation;
}

void ComposerPresentation::setConversation(ConversationModel *conversation)
{
    if (m_conversation == conversation)
        return;
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_conversation = conversation;
    m_tray->setUploads(conversation ? conversation->uploads() : nullptr);
    m_skillPicker->setComposer(conversation ? conversation->skillComposer() : nullptr);
    if (conversation) {
        const auto refresh = [this] { this->refresh(); };
        for (const auto signal : {&ConversationModel::derivedStateChanged, &ConversationModel::isArchivedChanged,
                                  &ConversationModel::isGroupChanged, &ConversationModel::isGroupActiveChanged,
                                  &ConversationModel::isSteeringChanged, &ConversationModel::hasUnsentMessageChanged})
            m_connections.append(QObject::connect(conversation, signal, this, refresh));
        m_connections.append(QObject::connect(conversation, &ConversationModel::draftChanged, this,
                                              &ComposerPresentation::draftChanged));
        if (SkillComposerModel *skills = conversation->skillComposer())
            for (const auto signal : {&SkillComposerModel::skillsChanged, &SkillComposerModel::selectedChanged,
                                      &SkillComposerModel::valuesChanged, &SkillComposerModel::showsIssuesChanged,
                                      &SkillComposerModel::readyFilesChanged})
                m_connections.append(QObject::connect(skills, signal, this, refresh));
        // Nothing of a conversation on its way out is read.
        m_connections.append(QObject::connect(conversation, &QObject::destroyed, this, [this] { show({}); }));
    }
    Q_EMIT conversationChanged();
    Q_EMIT draftChanged();
    refresh();
}

void ComposerPresentation::setState(const ComposerState &state)
{
    if (m_conversation)
        return;
    const bool draftChanges = state.draft != m_state.draft;
    show(state);
    if (draftChanges)
        Q_EMIT draftChanged();
}

QString ComposerPresentation::draft() const
{
    return m_conversation ? m_conversation->draft() : m_state.draft;
}

void ComposerPresentation::setDraft(const QString &draft)
{
    if (m_conversation) {
        m_conversation->setDraft(draft);
        return;
    }
    if (draft == m_state.draft)
        return;
    m_state.draft = draft;
    Q_EMIT draftChanged();
}

void ComposerPresentation::refresh()
{
    if (!m_conversation)
        return show({});
    const ConversationModel &model = *m_conversation;
    ComposerState state;
    state.kovName = model.kovName();
    state.draft = model.draft();
    state.canSend = model.outbox()->canSend();
    state.isRunActive = model.isRunActive();
    state.isGroupActive = model.isGroupActive();
    state.isStopping = model.runControls()->isStopping();
    state.isArchived = model.isArchived();
    state.isGroup = model.isGroup();
    state.hasDraftText = model.composerDraft()->hasText();
    state.draftTooLong = model.composerDraft()->isTooLong();
    state.isQueueFull = model.runControls()->isQueueFull();
    state.pendingSend = model.pendingSend();
    state.canSteer = model.runControls()->canSteer();
    state.skillBlockReason = model.skillBlockReason();
    state.attachmentBlockReason = model.attachmentBlockReason();
    if (const SkillComposerModel *skills = model.skillComposer()) {
        state.skills = skills->skills();
        if (const auto selected = skills->selected())
            state.selectedSkillId = selected->id;
        state.showsIssues = skills->showsIssues();
        state.hasCapabilityProblems = !skills->capabilityProblems().isEmpty();
    }
    show(state);
}

void ComposerPresentation::show(const ComposerState &state)
{
    m_state = state;
    m_skills->setRows(skillEntries(state.skills, state.selectedSkillId));
    m_hints->setRows(hintLines(state));
    Q_EMIT changed();
}

void ComposerPresentation::send()
{
    if (m_conversation)
        m_conversation->outbox()->send();
}

void ComposerPresentation::stop()
{
    if (m_conversation)
        m_tasks.spawn(m_conversation->awaitCancelRun());
}

void ComposerPresentation::steer()
{
    if (m_conversation)
        m_conversation->runControls()->steer();
}

void ComposerPresentation::selectSkill(const QString &skillId)
{
    SkillComposerModel *composer = m_conversation ? m_conversation->skillComposer() : nullptr;
    if (!composer)
        return;
    if (skillId.isEmpty())
        return composer->select(std::nullopt);
    for (const Skill &skill : composer->skills())
        if (skill.id == skillId)
            return composer->select(skill);
}

void ComposerPresentation::addFiles(const QList<QUrl> &urls)
{
    if (m_conversation && m_conversation->uploads() && !urls.isEmpty())
        m_conversation->uploads()->add(urls);
}

} // namespace kov

#include "moc_composerpresentation.cpp"
