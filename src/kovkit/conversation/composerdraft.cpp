#include "conversation/composerdraft.h"

#include "core/limits.h"
#include "files/uploadmanager.h"
#include "skills/skillcomposermodel.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace kov {

ComposerDraft::ComposerDraft(AccountCache cache, QString conversationId, QPointer<UploadManager> uploads,
                             QPointer<SkillComposerModel> skillComposer, QObject *parent)
    : QObject(parent)
    , m_cache(std::move(cache))
    , m_conversationId(std::move(conversationId))
    , m_uploads(std::move(uploads))
    , m_skillComposer(std::move(skillComposer))
    , m_text(m_cache.draft(m_conversationId))
{
    if (m_uploads)
        connect(m_uploads, &UploadManager::itemsChanged, this, &ComposerDraft::partsChanged);
    if (m_skillComposer) {
        connect(m_skillComposer, &SkillComposerModel::selectedChanged, this, &ComposerDraft::partsChanged);
        connect(m_skillComposer, &SkillComposerModel::valuesChanged, this, &ComposerDraft::partsChanged);
        connect(m_skillComposer, &SkillComposerModel::skillsChanged, this, &ComposerDraft::partsChanged);
    }
}

void ComposerDraft::setText(const QString &text)
{
    // Written on every assignment, changed or not; the cache coalesces the writes.
    if (m_persist)
        m_cache.setDraft(text, m_conversationId);
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void ComposerDraft::clearQuietly()
{
    m_persist = false;
    setText(QString());
    m_persist = true;
}

void ComposerDraft::restore(const QString &text)
{
    setText(m_text.isEmpty() ? text : text + QLatin1Char('\n') + m_text);
}

void ComposerDraft::storeNow() const
{
    m_cache.setDraftNow(m_text, m_conversationId);
}

void ComposerDraft::store() const
{
    m_cache.setDraft(m_text, m_conversationId);
}

bool ComposerDraft::hasText() const
{
    return std::any_of(m_text.cbegin(), m_text.cend(), [](QChar c) { return !c.isSpace(); });
}

bool ComposerDraft::isTooLong() const
{
    // Only a text of more code units than the limit can have more user-perceived characters.
    if (m_text.size() <= Limits::inputMax)
        return false;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_text);
    qint64 count = 0;
    while (graphemes.toNextBoundary() >= 0)
        if (++count > Limits::inputMax)
            return true;
    return false;
}

QString ComposerDraft::content() const
{
    if (!hasText() && m_skillComposer)
        return m_skillComposer->defaultContent().value_or(m_text);
    return m_text;
}

QList<FileRef> ComposerDraft::attachments() const
{
    return m_uploads ? m_uploads->readyRefs() : QList<FileRef>();
}

std::optional<SkillInvocation> ComposerDraft::skill() const
{
    return m_skillComposer ? m_skillComposer->invocation() : std::nullopt;
}

bool ComposerDraft::skillSelected() const
{
    return m_skillComposer && m_skillComposer->selected();
}

bool ComposerDraft::skillReady() const
{
    return m_skillComposer && m_skillComposer->canSubmit();
}

bool ComposerDraft::attachmentsReady() const
{
    return !m_uploads || m_uploads->allReady();
}

void ComposerDraft::showSkillIssues() const
{
    if (skillSelected())
        m_skillComposer->setShowsIssues(true);
}

bool ComposerDraft::matches(const PendingOperation &operation) const
{
    if (content() != operation.content)
        return false;
    QList<QString> ready;
    for (const FileRef &file : attachments())
        ready.append(file.fileId);
    return operation.attachments.value_or(QList<QString>()) == ready && operation.skill == skill();
}

void ComposerDraft::sent() const
{
    if (m_uploads)
        m_uploads->clear();
    if (m_skillComposer) {
        m_skillComposer->setSelected(std::nullopt);
        m_skillComposer->setValues({});
        m_skillComposer->setShowsIssues(false);
    }
}

std::optional<QString> ComposerDraft::attachmentBlockReason() const
{
    if (!m_uploads)
        return std::nullopt;
    if (m_uploads->hasFailed())
        return QCoreApplication::translate("ConversationModel", "Remove the failed attachment to send.");
    if (m_uploads->isBusy())
        return QCoreApplication::translate("ConversationModel", "Waiting for attachments to finish.");
    return std::nullopt;
}

std::optional<QString> ComposerDraft::skillBlockReason() const
{
    if (!skillSelected())
        return std::nullopt;
    const QStringList problems = m_skillComposer->capabilityProblems();
    if (!problems.isEmpty())
        return problems.first();
    QStringList issues = m_skillComposer->issues().values();
    if (issues.isEmpty())
        return std::nullopt;
    std::sort(issues.begin(), issues.end());
    return issues.first();
}

} // namespace kov

#include "moc_composerdraft.cpp"
