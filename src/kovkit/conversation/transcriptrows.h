#pragma once

// What the rows of a transcript answer on their own, walking them in order: the newest run named, the text
// that started a run and its files, what the cache keeps, a proposal, a file's name.

#include "conversation/chatmessage.h"

#include <QList>
#include <QString>

#include <optional>

namespace kov::TranscriptRows {

// The run of the newest row that has one.
std::optional<QString> lastRunId(const QList<ChatMessage> &rows);
// The text of the confirmed user message that started the run.
std::optional<QString> retryContent(const QList<ChatMessage> &rows, const QString &runId);
// The files of the run's newest confirmed user message that has any.
QList<FileRef> retryFiles(const QList<ChatMessage> &rows, const QString &runId);
// A row of the run went with a skill.
bool usedSkill(const QList<ChatMessage> &rows, const QString &runId);
// The files of those ids, as the newest row that attached each names it (by its id alone where none does).
QList<FileRef> attachedFiles(const QList<ChatMessage> &rows, const QList<QString> &fileIds);
// The newest `limit` confirmed rows, in order.
QList<Message> committedMessages(const QList<ChatMessage> &rows, const QString &conversationId, qsizetype limit);
std::optional<Proposal> proposal(const QList<ChatMessage> &rows, const QString &id);
// The newest row that attaches or creates the file names it.
std::optional<QString> fileName(const QList<ChatMessage> &rows, const QString &fileId);

} // namespace kov::TranscriptRows
