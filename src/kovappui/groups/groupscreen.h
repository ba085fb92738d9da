#pragma once

// The screen of one group's conversation, as its QML lays it out: the group (followed in the groups list),
// its conversation model and the transcript screen over it, the status bar, the empty state, the errors of
// the conversation and of the group operations, the queue line, and the voices of the transcript's rows
// (each member reply's author label, the lead's notes). When it appears it gives the model the group's Kov
// record, loads and starts listening; the listening goes on after the screen goes (the model keeps it).
// Panels it opens replace the whole stack.

#include "conversation/transcriptvoices.h"
#include "core/taskscope.h"
#include "records/group.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("app/kovsfeature.h")
Q_MOC_INCLUDE("conversation/conversationmodel.h")
Q_MOC_INCLUDE("conversation/conversationscreen.h")
Q_MOC_INCLUDE("groups/groupsfeature.h")
Q_MOC_INCLUDE("shell/panelrouter.h")

namespace kov {

class ConversationModel;
class ConversationScreen;
class GroupsFeature;
class KovsFeature;
class PanelRouter;

class GroupScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::GroupsFeature *feature READ feature WRITE setFeature NOTIFY featureChanged FINAL)
    // The account's Kovs: the group's conversation and its members' names.
    Q_PROPERTY(kov::KovsFeature *kovs READ kovs WRITE setKovs NOTIFY kovsChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY panelsChanged FINAL)
    Q_PROPERTY(QString groupId READ groupId WRITE setGroupId NOTIFY groupIdChanged FINAL)
    // The transcript's screen over the group's conversation (files, tasks and older messages).
    Q_PROPERTY(kov::ConversationScreen *screen READ screen CONSTANT FINAL)
    // The authors and notes of the transcript's rows, for the transcript view's rows.
    Q_PROPERTY(kov::TranscriptVoices *voices READ voices CONSTANT FINAL)
    Q_PROPERTY(kov::ConversationModel *conversation READ conversation NOTIFY conversationChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY groupChanged FINAL)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY groupChanged FINAL)
    Q_PROPERTY(bool isWorking READ isWorking NOTIFY groupChanged FINAL)
    Q_PROPERTY(QStringList memberIds READ memberIds NOTIFY groupChanged FINAL)
    // The status bar: nothing at all while there is no status and the group is not working.
    Q_PROPERTY(bool showsStatusBar READ showsStatusBar NOTIFY groupChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY groupChanged FINAL)
    Q_PROPERTY(int statusTone READ statusTone NOTIFY groupChanged FINAL)
    Q_PROPERTY(QString emptyStateText READ emptyStateText NOTIFY groupChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString queueLine READ queueLine NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString groupsError READ groupsError NOTIFY groupsErrorChanged FINAL)

public:
    explicit GroupScreen(QObject *parent = nullptr);
    ~GroupScreen() override;

    GroupsFeature *feature() const;
    void setFeature(GroupsFeature *feature);
    KovsFeature *kovs() const;
    void setKovs(KovsFeature *kovs);
    PanelRouter *panels() const;
    void setPanels(PanelRouter *panels);
    QString groupId() const { return m_groupId; }
    void setGroupId(const QString &groupId);
    ConversationScreen *screen() const { return m_screen; }
    TranscriptVoices *voices() const { return m_voices; }
    ConversationModel *conversation() const;

    std::optional<KovGroup> group() const { return m_group; }
    QString name() const { return m_group ? m_group->name : QString(); }
    bool isArchived() const { return m_group && m_group->isArchived(); }
    bool isWorking() const { return m_group && kov::isWorking(*m_group); }
    QStringList memberIds() const { return m_group ? m_group->memberKovIds : QStringList(); }
    bool showsStatusBar() const { return !statusText().isEmpty() || isWorking(); }
    QString statusText() const;
    int statusTone() const;
    QString emptyStateText() const;
    bool showsEmptyState() const;
    QString queueLine() const;
    QString groupsError() const;

    // The author label of a transcript row; shown only for a member's reply.
    TranscriptAuthor author(const ChatMessage &message) const;
    // The lead's note a row carries; a note kind without its note shows as a message.
    TranscriptNote note(const ChatMessage &message) const;

    // Life on screen.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // Actions.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void clearGroupsError();
    // The group's settings as the only panel.
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void featureChanged();
    void kovsChanged();
    void panelsChanged();
    void groupIdChanged();
    void groupChanged();
    void conversationChanged();
    void contentChanged();
    void groupsErrorChanged();
    // The model has something new to tell assistive technologies.
    void announce(const QString &text);

private:
    // The Kov's name in the account's list; nothing for a Kov it lacks.
    std::optional<QString> authorName(const std::optional<QString> &kovId) const;
    void follow();
    void takeGroup(const std::optional<KovGroup> &group);
    void attach();
    QCoro::Task<> appearTask(QPointer<ConversationModel> model, CancelToken cancel);

    QPointer<GroupsFeature> m_feature;
    QPointer<KovsFeature> m_kovs;
    QPointer<PanelRouter> m_panels;
    QString m_groupId;
    std::optional<KovGroup> m_group;
    QPointer<ConversationModel> m_conversation;
    ConversationScreen *m_screen; // a child
    TranscriptVoices *m_voices;   // a child
    QList<QMetaObject::Connection> m_groupsConnections;
    QList<QMetaObject::Connection> m_modelConnections;
    QMetaObject::Connection m_namesConnection;
    bool m_shown = false;
    bool m_appeared = false;

    // Last: destroyed first, so no task outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
