#pragma once

// The composer of one conversation: its text, kept in the account cache as the user types, and what goes
// out with it (the ready attachments, the chosen skill and its inputs). It says whether that is ready to go
// and why not, and clears it all once the service took a message.

#include "files/uploadmanager.h"
#include "records/files.h"
#include "records/pendingoperation.h"
#include "records/skill.h"
#include "skills/skillcomposermodel.h"
#include "storage/accountcache.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kov {

class ComposerDraft : public QObject
{
    Q_OBJECT

public:
    // Reads the cached text as it is, without writing it back.
    ComposerDraft(AccountCache cache, QString conversationId, QPointer<UploadManager> uploads,
                  QPointer<SkillComposerModel> skillComposer, QObject *parent = nullptr);

    QString text() const { return m_text; }
    // Every assignment is written to the account cache (an empty one removes it), except while a send or a
    // steer clears the composer.
    void setText(const QString &text);
    // Empty, without writing the cache: the sent text stays stored until the service took it.
    void clearQuietly();
    // A message that did not go comes back above what was typed since.
    void restore(const QString &text);
    // Writes the text as it is now, at once or coalesced.
    void storeNow() const;
    void store() const;

    bool hasText() const;
    bool isTooLong() const;
    // What a send takes: the typed text, or the chosen skill's own text when nothing was typed.
    QString content() const;
    QList<FileRef> attachments() const;
    std::optional<SkillInvocation> skill() const;
    bool skillSelected() const;
    bool skillReady() const;
    bool attachmentsReady() const;
    // Shows what the chosen skill still lacks.
    void showSkillIssues() const;
    // The composer holds the text, files and skill of that operation.
    bool matches(const PendingOperation &operation) const;
    // The service took what the composer held: its files and skill go.
    void sent() const;

    std::optional<QString> attachmentBlockReason() const;
    std::optional<QString> skillBlockReason() const;

    UploadManager *uploads() const { return m_uploads; }
    SkillComposerModel *skillComposer() const { return m_skillComposer; }

Q_SIGNALS:
    void textChanged();
    // The files or the skill changed.
    void partsChanged();

private:
    AccountCache m_cache;
    QString m_conversationId;
    QPointer<UploadManager> m_uploads;
    QPointer<SkillComposerModel> m_skillComposer;
    QString m_text;
    bool m_persist = true;
};

} // namespace kov
