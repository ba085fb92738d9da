#include "theme/transcriptrowwatch.h"

namespace kov {

namespace {

// The row's values that its blocks hold: a change of only these is heard from the blocks.
bool shownByBlocks(const QList<int> &roles)
{
    for (const int role : roles) {
        switch (TranscriptModel::Role(role)) {
        case TranscriptModel::ContentRole:
        case TranscriptModel::StatusRole:
        case TranscriptModel::IsPendingRole:
        case TranscriptModel::AttachmentsRole:
        case TranscriptModel::ArtifactsRole:
        case TranscriptModel::CitationCountRole:
        case TranscriptModel::ToolCallCountRole:
        case TranscriptModel::ProposalCountRole:
        case TranscriptModel::DelegationCountRole:
        case TranscriptModel::SuggestionCountRole:
        case TranscriptModel::SkillNameRole: continue;
        default: return false;
        }
    }
    return !roles.isEmpty();
}

} // namespace

TranscriptRowWatch::TranscriptRowWatch(std::function<void()> changed, QObject *parent)
    : QObject(parent)
    , m_changed(std::move(changed))
{}

void TranscriptRowWatch::watch(TranscriptModel *transcript, const QString &messageId)
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_transcript = transcript;
    m_messageId = messageId;
    if (m_transcript) {
        m_connections.append(
            connect(m_transcript, &QAbstractItemModel::dataChanged, this, &TranscriptRowWatch::ofRows));
        // The row may come, go or come back as another row of the same id: its blocks tell.
        const auto relisted = [this] {
            if (m_transcript->blocks(m_messageId) == m_blocks)
                return;
            attachBlocks();
            m_changed();
        };
        m_connections.append(connect(m_transcript, &QAbstractItemModel::rowsInserted, this, relisted));
        m_connections.append(connect(m_transcript, &QAbstractItemModel::rowsRemoved, this, relisted));
        m_connections.append(connect(m_transcript, &QAbstractItemModel::modelReset, this, [this] {
            attachBlocks();
            m_changed();
        }));
    }
    attachBlocks();
}

void TranscriptRowWatch::attachBlocks()
{
    for (const auto &connection : std::as_const(m_blockConnections))
        QObject::disconnect(connection);
    m_blockConnections.clear();
    m_blocks = m_transcript && !m_messageId.isEmpty() ? m_transcript->blocks(m_messageId) : nullptr;
    if (!m_blocks)
        return;
    // One change of the row is one relist of its blocks, however many blocks it touched.
    m_blockConnections.append(connect(m_blocks, &MessageBlockListModel::relisted, this, [this] { m_changed(); }));
}

void TranscriptRowWatch::ofRows(const QModelIndex &from, const QModelIndex &to, const QList<int> &roles)
{
    const std::optional<int> row = m_transcript->rowOf(m_messageId);
    if (!row || *row < from.row() || *row > to.row() || shownByBlocks(roles))
        return;
    m_changed();
}

} // namespace kov

#include "moc_transcriptrowwatch.cpp"
