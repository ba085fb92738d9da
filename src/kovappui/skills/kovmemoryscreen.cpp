#include "kovmemoryscreen.h"

#include "memory/kovmemorymodel.h"
#include "shell/panelmodels.h"
#include "skills/recordrowlistmodel.h"
#include "skills/skilltexts.h"
#include "skills/textrules.h"

#include <QHash>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace kov {

KovMemoryScreen::KovMemoryScreen(QObject *parent)
    : QObject(parent)
    , m_rows(new MemoryRowListModel(this))
    , m_flagged(new FlaggedGroupListModel(this))
{}

void KovMemoryScreen::setModel(KovMemoryModel *model)
{
    if (!followModel(this, m_model, model, &KovMemoryScreen::refresh,
                     {&KovMemoryModel::recordsChanged, &KovMemoryModel::savingIdsChanged,
                      &KovMemoryModel::conflictsChanged, &KovMemoryModel::editConflictChanged,
                      &KovMemoryModel::isLoadingChanged, &KovMemoryModel::errorMessageChanged}))
        return;
    // What the screen sent to another model is no longer its to hear of.
    m_sent.clear();
    m_resolving = false;
    if (m_model) {
        QObject::connect(m_model, &KovMemoryModel::updateEnded, this, &KovMemoryScreen::saveEnded);
        QObject::connect(m_model, &KovMemoryModel::resolveEnded, this, &KovMemoryScreen::resolveEnded);
    }
    refresh();
    Q_EMIT modelChanged();
    load();
}

void KovMemoryScreen::refresh()
{
    const std::optional<KovMemoryModel::EditConflict> conflict =
        m_model ? m_model->editConflict() : std::optional<KovMemoryModel::EditConflict>();
    if (conflict != m_mergedFrom) {
        m_mergedFrom = conflict;
        if (conflict)
            m_merged = conflict->mineContent;
    }
    m_rows->setRecords(m_model ? m_model->records() : QList<MemoryRecord>{},
                       m_model ? m_model->savingIds() : QSet<QString>{});
    QList<FlaggedGroupRow> groups;
    if (m_model)
        for (const KovMemoryModel::ConflictItem &item : m_model->conflictItems())
            groups.append(
                {item.id, item.reason.isEmpty() ? tr("These records may disagree.") : item.reason, item.records});
    m_flagged->setRows(groups);
    Q_EMIT stateChanged();
    Q_EMIT sheetChanged();
}

QString KovMemoryScreen::recordsHeader() const
{
    return m_model ? tr("Records (%1)").arg(m_model->usageText()) : QString();
}

bool KovMemoryScreen::showsEmptyState() const
{
    return m_model && !m_model->isLoading() && m_model->records().isEmpty();
}

QString KovMemoryScreen::memoryFooter() const
{
    // The name stands as it is, so an empty one leaves the two fixed parts side by side.
    return tr("Memory holds facts and preferences you saved. ") + (m_model ? m_model->kovName : QString()) +
           tr(" never saves anything without your confirmation. Turning memory off keeps the records but stops "
              "using them.");
}

QString KovMemoryScreen::detailText(const MemoryRecord &record)
{
    const QLocale locale;
    QStringList parts{MemoryTexts::label(record.scope), tr("Version %1").arg(record.version),
                      locale.toString(record.updatedAt.toLocalTime(), QLocale::ShortFormat)};
    if (record.expiresAt)
        parts.append(
            tr("Expires %1").arg(locale.toString(record.expiresAt->toLocalTime().date(), QLocale::ShortFormat)));
    return parts.join(u" · "_s);
}

void KovMemoryScreen::setDraft(const QString &text)
{
    if (m_draft == text)
        return;
    m_draft = text;
    Q_EMIT sheetChanged();
}

QString KovMemoryScreen::counterText() const
{
    const qint64 limit = m_model ? m_model->budget().maxCharsPerRecord : MemoryBudget::standard.maxCharsPerRecord;
    return tr("%1 of %2 characters").arg(QString::number(TextRules::graphemeCount(m_draft)), QString::number(limit));
}

QString KovMemoryScreen::problemText() const
{
    return m_model && isEditing() ? m_model->validate(m_draft).value_or(QString()) : QString();
}

bool KovMemoryScreen::canSaveDraft() const
{
    if (!m_model || !isEditing() || m_model->savingIds().contains(m_editingId) || m_model->validate(m_draft))
        return false;
    // Saving the text unchanged would only raise the version.
    return !m_editing || m_editing->content != m_draft;
}

bool KovMemoryScreen::showsConflict() const
{
    return m_model && m_model->hasEditConflict();
}

bool KovMemoryScreen::conflictIsDeleted() const
{
    return showsConflict() && m_model->editConflict()->isDeletedOnServer();
}

QString KovMemoryScreen::conflictText() const
{
    if (!showsConflict())
        return {};
    const KovMemoryModel::EditConflict conflict = *m_model->editConflict();
    if (conflict.isDeletedOnServer())
        return tr("This record was deleted on another device. Your text is below. You can save it as a new record.");
    return tr("Another device changed this record (now version %1). Compare both versions.")
        .arg(conflict.server->version);
}

QString KovMemoryScreen::serverContent() const
{
    return showsConflict() && m_model->editConflict()->server ? m_model->editConflict()->server->content : QString();
}

QString KovMemoryScreen::mineContent() const
{
    return showsConflict() ? m_model->editConflict()->mineContent : QString();
}

QString KovMemoryScreen::recreateNote() const
{
    return m_model ? m_model->recreateNote() : QString();
}

void KovMemoryScreen::setMerged(const QString &text)
{
    if (m_merged == text)
        return;
    m_merged = text;
    Q_EMIT stateChanged();
}

bool KovMemoryScreen::canSaveMerged() const
{
    return showsConflict() && !m_resolving && !m_model->validate(m_merged);
}

QString KovMemoryScreen::text(const QString &key)
{
    static const QHash<QString, const char *> texts{
        {u"useMemory"_s, QT_TR_NOOP("Use memory in replies")},
        {u"empty"_s,
         QT_TR_NOOP("No memory saved. Ask the Kov to remember something, then confirm the card it proposes.")},
        {u"flaggedHeader"_s, QT_TR_NOOP("Records that may conflict")},
        {u"flaggedFooter"_s,
         QT_TR_NOOP("Correct or delete one of them. Your current message always wins over saved preferences.")},
        {u"edit"_s, QT_TR_NOOP("Edit")},
        {u"delete"_s, QT_TR_NOOP("Delete")},
        {u"deleteTitle"_s, QT_TR_NOOP("Delete this memory?")},
        {u"deleteMessage"_s,
         QT_TR_NOOP("The Kov can no longer recall it. Replies that already quoted it stay as they are.")},
        {u"editTitle"_s, QT_TR_NOOP("Edit memory")},
        {u"memoryText"_s, QT_TR_NOOP("Memory text")},
        {u"save"_s, QT_TR_NOOP("Save")},
        {u"cancel"_s, QT_TR_NOOP("Cancel")},
        {u"conflictHeader"_s, QT_TR_NOOP("Version conflict")},
        {u"onServer"_s, QT_TR_NOOP("On the server")},
        {u"yourEdit"_s, QT_TR_NOOP("Your edit")},
        {u"mergedText"_s, QT_TR_NOOP("Merged text")},
        {u"useServer"_s, QT_TR_NOOP("Use the server version")},
        {u"keepMine"_s, QT_TR_NOOP("Keep my edit")},
        {u"saveMerged"_s, QT_TR_NOOP("Save my merged text")},
        {u"saveAsNew"_s, QT_TR_NOOP("Save as a new record")},
        {u"discard"_s, QT_TR_NOOP("Discard my edit")},
    };
    return tableText<KovMemoryScreen>(texts, key);
}

void KovMemoryScreen::load()
{
    if (m_model)
        m_model->reload();
}

void KovMemoryScreen::setEnabled(bool enabled)
{
    if (!m_model)
        return;
    m_model->setEnabled(enabled);
}

void KovMemoryScreen::edit(const QString &recordId)
{
    const std::optional<MemoryRecord> record = m_model ? m_model->record(recordId) : std::nullopt;
    if (!record)
        return;
    m_editingId = recordId;
    m_editing = record;
    m_draft = record->content;
    m_sheetError.clear();
    Q_EMIT sheetChanged();
}

void KovMemoryScreen::cancelEdit()
{
    m_editingId.clear();
    m_editing.reset();
    m_draft.clear();
    m_sheetError.clear();
    Q_EMIT sheetChanged();
}

void KovMemoryScreen::saveDraft()
{
    // The save expects the version the sheet was opened on, even when a reload brought a newer one: the
    // service then answers with a conflict instead of the edit overwriting a change the user never saw.
    const std::optional<MemoryRecord> record = m_model ? m_editing : std::nullopt;
    if (!record)
        return;
    const QString recordId = m_editingId;
    if (!m_sheetError.isEmpty()) {
        m_sheetError.clear();
        Q_EMIT sheetChanged();
    }
    // The save runs in the model and outlives the sheet; the screen hears of its end while it is here.
    m_sent.insert(recordId);
    m_model->update(*record, m_draft);
}

void KovMemoryScreen::saveEnded(const QString &recordId, bool saved)
{
    if (!m_sent.remove(recordId) || m_editingId != recordId)
        return;
    // A conflict of this record keeps the text in its section; anything else keeps the sheet open.
    const bool conflicted = m_model && m_model->editConflict() && m_model->editConflict()->recordId == recordId;
    if (saved || conflicted) {
        cancelEdit();
        return;
    }
    // The sheet stays open with the text; it says why, over the panel that says it too.
    m_sheetError = m_model ? m_model->errorMessageText() : QString();
    Q_EMIT sheetChanged();
}

void KovMemoryScreen::remove(const QString &recordId)
{
    const std::optional<MemoryRecord> record = m_model ? m_model->record(recordId) : std::nullopt;
    if (!record)
        return;
    m_model->remove(*record);
}

void KovMemoryScreen::resolve(int how)
{
    if (!m_model || m_resolving)
        return;
    KovMemoryModel::Resolution resolution = KovMemoryModel::Resolution::useServer();
    if (how == 1)
        resolution = KovMemoryModel::Resolution::keepMine();
    else if (how == 2)
        resolution = KovMemoryModel::Resolution::merged(m_merged);
    m_resolving = true;
    Q_EMIT stateChanged();
    m_model->resolveConflict(resolution);
}

void KovMemoryScreen::resolveEnded()
{
    if (!std::exchange(m_resolving, false))
        return;
    Q_EMIT stateChanged();
}

void KovMemoryScreen::useServer()
{
    resolve(0);
}

void KovMemoryScreen::keepMine()
{
    resolve(1);
}

void KovMemoryScreen::saveMerged()
{
    resolve(2);
}

void KovMemoryScreen::discard()
{
    if (m_model)
        m_model->dismissConflict();
}

} // namespace kov

#include "moc_kovmemoryscreen.cpp"
