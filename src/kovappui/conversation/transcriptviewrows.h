#pragma once

// The transcript's rows as its view lists them: reversed (ReversedRows), each with what the view adds to the
// conversation's row: in a group, the author label and the lead's note (TranscriptVoices); and what the
// user folded or opened in the row, kept while its delegate goes (MessageViewStates). Each is a role that
// changes with the row's message, its voices or its kept states, as one dataChanged of the rows concerned.

#include "conversation/transcriptmodel.h"
#include "messageviewstates.h"
#include "reversedrows.h"
#include "transcriptvoices.h"

#include <QPointer>

#include <optional>

namespace kov {

// The base qualified: QML learns of it only by its full name.
class TranscriptViewRows : public kov::ReversedRows
{
    Q_OBJECT
    QML_ELEMENT

    // A group's conversation: each row's author and note; none elsewhere.
    Q_PROPERTY(kov::TranscriptVoices *voices READ voices WRITE setVoices NOTIFY voicesChanged FINAL)
    Q_PROPERTY(kov::MessageViewStates *viewStates READ viewStates WRITE setViewStates NOTIFY viewStatesChanged FINAL)

public:
    // After the transcript's own roles.
    enum Role {
        AuthorRole = TranscriptModel::BlocksRole + 1, // a TranscriptAuthor, not shown outside a group
        NoteRole,                                     // a TranscriptNote, not shown outside a group
        ViewStateRole,                                // the message's kept view states by name (a QVariantMap)
    };
    Q_ENUM(Role)

    explicit TranscriptViewRows(QObject *parent = nullptr);

    TranscriptVoices *voices() const { return m_voices; }
    void setVoices(TranscriptVoices *voices);
    MessageViewStates *viewStates() const { return m_viewStates; }
    void setViewStates(MessageViewStates *states);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row that shows the message `id`, if one does.
    std::optional<int> rowOf(const QString &id) const;

Q_SIGNALS:
    void voicesChanged();
    void viewStatesChanged();

protected:
    QList<int> rolesChanged(const QList<int> &roles) const override;

private:
    TranscriptModel *transcript() const;
    void allChanged(const QList<int> &roles);
    void messagesChanged(const QStringList &messageIds);

    QPointer<TranscriptVoices> m_voices;
    QPointer<MessageViewStates> m_viewStates;
    QMetaObject::Connection m_voicesConnection;
    QMetaObject::Connection m_statesConnection;
};

} // namespace kov
