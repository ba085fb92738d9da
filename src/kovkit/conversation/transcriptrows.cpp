#include "conversation/transcriptrows.h"

#include <algorithm>

namespace kov::TranscriptRows {

std::optional<QString> lastRunId(const QList<ChatMessage> &rows)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (rows.at(i).runId)
            return rows.at(i).runId;
    return std::nullopt;
}

std::optional<QString> retryContent(const QList<ChatMessage> &rows, const QString &runId)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const ChatMessage &row = rows.at(i);
        if (row.runId == runId && row.role == MessageRole::user && !row.isPending)
            return row.content;
    }
    return std::nullopt;
}

QList<Message> committedMessages(const QList<ChatMessage> &rows, const QString &conversationId, qsizetype limit)
{
    // Only what is kept is built, walking back from the newest row.
    QList<Message> newestFirst;
    for (qsizetype i = rows.size() - 1; i >= 0 && newestFirst.size() < limit; --i) {
        const ChatMessage &row = rows.at(i);
        if (!row.isPending && row.sequence)
            newestFirst.append(row.toMessage(conversationId));
    }
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
}

std::optional<Proposal> proposal(const QList<ChatMessage> &rows, const QString &id)
{
    for (const ChatMessage &row : rows)
        for (const Proposal &held : row.proposals)
            if (held.id == id)
                return held;
    return std::nullopt;
}

QList<FileRef> retryFiles(const QList<ChatMessage> &rows, const QString &runId)
{
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        if (row->runId == runId && row->role == MessageRole::user && !row->isPending && !row->attachments.isEmpty())
            return row->attachments;
    return {};
}

bool usedSkill(const QList<ChatMessage> &rows, const QString &runId)
{
    return std::any_of(rows.cbegin(), rows.cend(),
                       [&runId](const ChatMessage &row) { return row.runId == runId && row.skillRef.has_value(); });
}

QList<FileRef> attachedFiles(const QList<ChatMessage> &rows, const QList<QString> &fileIds)
{
    QList<FileRef> files;
    files.reserve(fileIds.size());
    for (const QString &fileId : fileIds) {
        FileRef file;
        file.fileId = fileId;
        for (auto row = rows.crbegin(); row != rows.crend() && file.name.isEmpty(); ++row)
            for (const FileRef &known : row->attachments)
                if (known.fileId == fileId)
                    file = known;
        files.append(file);
    }
    return files;
}

std::optional<QString> fileName(const QList<ChatMessage> &rows, const QString &fileId)
{
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        for (const FileRef &ref : row->attachments)
            if (ref.fileId == fileId)
                return ref.name;
        for (const FileRef &ref : row->artifacts)
            if (ref.fileId == fileId)
                return ref.name;
    }
    return std::nullopt;
}

} // namespace kov::TranscriptRows
