#pragma once

// The screen of one Kov's conversation, as its QML lays it out: which Kov and conversation model it shows,
// whether the welcome state replaces the transcript, its fixed texts, the files dropped on it, the side
// panels its actions open (each one replaces the whole panel stack) and its life on screen: when it
// appears it hands the model the Kov record, loads, listens and loads the Kov's skills; when it goes,
// listening stops. The model's announcements come out of `announce` for the screen to post.

#include "conversation/chatmessage.h"
#include "core/taskscope.h"
#include "records/account.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_MOC_INCLUDE("app/kovsfeature.h")
Q_MOC_INCLUDE("conversation/conversationmodel.h")
Q_MOC_INCLUDE("schedule/schedulefeature.h")
Q_MOC_INCLUDE("shell/panelrouter.h")
Q_MOC_INCLUDE("conversation/welcomesuggestionlistmodel.h")
Q_MOC_INCLUDE("welcomepresentation.h")

namespace kov {

class ConversationModel;
class KovsFeature;
class PanelRouter;
class ScheduleFeature;
class WelcomeSuggestionListModel;

class ConversationScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The account's Kovs: their list, conversations and the panels a reply opens.
    Q_PROPERTY(kov::KovsFeature *kovs READ kovs WRITE setKovs NOTIFY kovsChanged FINAL)
    // The account's routines, for the Kov's routine panels.
    Q_PROPERTY(kov::ScheduleFeature *scheduleFeature READ scheduleFeature WRITE setScheduleFeature NOTIFY
                   scheduleFeatureChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY panelsChanged FINAL)
    // The Kov shown, looked up in the account's Kov list and followed there.
    Q_PROPERTY(QString kovId READ kovId WRITE setKovId NOTIFY kovIdChanged FINAL)
    // The record's name and archived state, as the screen was given the record.
    Q_PROPERTY(QString kovName READ kovName NOTIFY kovChanged FINAL)
    Q_PROPERTY(bool kovIsArchived READ kovIsArchived NOTIFY kovChanged FINAL)
    // The Kov's conversation model; null until the record and the Kovs feature are known.
    Q_PROPERTY(kov::ConversationModel *conversation READ conversation NOTIFY conversationChanged FINAL)
    Q_PROPERTY(bool showsWelcome READ showsWelcome NOTIFY showsWelcomeChanged FINAL)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY showsWelcomeChanged FINAL)
    Q_PROPERTY(QString readOnlyNote READ readOnlyNote NOTIFY kovChanged FINAL)
    // What the drop highlight says: a routine's history takes no files.
    Q_PROPERTY(QString dropLabel READ dropLabel NOTIFY showsWelcomeChanged FINAL)
    // Why the last drop was refused; empty when it was not.
    Q_PROPERTY(QString dropNotice READ dropNotice NOTIFY dropNoticeChanged FINAL)
    Q_PROPERTY(QString archivedBanner READ archivedBanner CONSTANT FINAL)
    Q_PROPERTY(QString restoreTitle READ restoreTitle CONSTANT FINAL)
    // The most width the transcript's column and the composer take in a wide window.
    Q_PROPERTY(qreal columnWidth READ columnWidth CONSTANT FINAL)
    // The welcome state's starters, from the Kov's skills once they are loaded.
    Q_PROPERTY(kov::WelcomeSuggestionListModel *welcomeSuggestions READ welcomeSuggestions CONSTANT FINAL)

public:
    // What decides between the welcome state and the transcript.
    struct Facts
    {
        int messageCount = 0;
        int looseToolCallCount = 0;
        bool isLoading = false;
        bool isReadOnly = false;
        bool hasMore = false;
    };

    explicit ConversationScreen(QObject *parent = nullptr);
    ~ConversationScreen() override;

    KovsFeature *kovs() const;
    void setKovs(KovsFeature *kovs);
    ScheduleFeature *scheduleFeature() const;
    void setScheduleFeature(ScheduleFeature *schedule);
    PanelRouter *panels() const;
    void setPanels(PanelRouter *panels);
    QString kovId() const { return m_kovId; }
    void setKovId(const QString &kovId);
    // The record as the embedding screen has it (a routine's history gives one the list does not hold).
    void setKov(const Kov &kov);
    std::optional<Kov> kov() const { return m_kov; }
    QString kovName() const { return m_kov ? m_kov->name : QString(); }
    bool kovIsArchived() const { return m_kov && m_kov->isArchived(); }
    ConversationModel *conversation() const;
    // Tests and the routine screens hand the model in; otherwise it is the Kovs feature's for the Kov.
    void setConversation(ConversationModel *conversation);

    // Only an empty, settled conversation that can take a message welcomes: no messages, no loose tool
    // calls, no load running, not read-only, nothing older left on the service.
    static bool showsWelcome(const Facts &facts);
    bool showsWelcome() const;
    bool isReadOnly() const;

    static QString archivedBanner() { return tr("This Kov is archived. Restore it to send messages."); }
    static QString restoreTitle() { return tr("Restore"); }
    static QString dropHint() { return tr("Drop files to attach"); }
    static QString readOnlyDropRefusal() { return tr("This is the history of a routine. It takes no files."); }
    Q_INVOKABLE static QString loadEarlierTitle(bool loading);
    static QString readOnlyNote(const QString &kovName);
    QString readOnlyNote() const { return readOnlyNote(kovName()); }
    QString dropLabel() const { return isReadOnly() ? readOnlyDropRefusal() : dropHint(); }
    QString dropNotice() const { return m_dropNotice; }
    static constexpr qreal columnWidth() { return 780; }
    WelcomeSuggestionListModel *welcomeSuggestions() const { return m_welcomeSuggestions; }

    // The dropped URLs that name local files, in their order.
    static QList<QUrl> fileUrls(const QList<QUrl> &urls);
    // Files dropped on the screen go to the conversation's uploads; false when the drop is refused (no file
    // among them, or a routine's history, which says so in dropNotice).
    Q_INVOKABLE bool drop(const QList<QUrl> &urls);
    Q_INVOKABLE void clearDropNotice();

    // Life on screen.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // Actions.
    Q_INVOKABLE void restore();
    Q_INVOKABLE void loadOlder();
    // A starter picked in the welcome state goes into the composer; nothing is sent.
    Q_INVOKABLE void pickSuggestion(const QString &prompt);

    // Side panels: each one becomes the only open panel; a kind the window has no screen for opens nothing.
    Q_INVOKABLE void openRoutines();
    Q_INVOKABLE void schedule(const QString &text);
    Q_INVOKABLE void saveAsSkill(const QString &messageId);
    Q_INVOKABLE void showContext(const QString &runId);
    Q_INVOKABLE void openFile(const QString &fileId, const QString &name, const QString &mediaType);
    Q_INVOKABLE void openConnections();
    Q_INVOKABLE void openTask(const QString &taskId);
    Q_INVOKABLE void openTree(const QString &runId);

Q_SIGNALS:
    void kovsChanged();
    void scheduleFeatureChanged();
    void panelsChanged();
    void kovIdChanged();
    void kovChanged();
    void conversationChanged();
    void showsWelcomeChanged();
    void dropNoticeChanged();
    // The model has something new to tell assistive technologies.
    void announce(const QString &text);

private:
    void followList();
    void takeRecord(const std::optional<Kov> &record);
    void resolveConversation();
    void attach(ConversationModel *conversation);
    void announcementChanged();
    void setDropNotice(const QString &text);
    void updateWelcomeSuggestions();
    QCoro::Task<> appearTask(QPointer<ConversationModel> model, Kov kov, CancelToken cancel);

    QPointer<KovsFeature> m_kovs;
    QPointer<ScheduleFeature> m_schedule;
    QPointer<PanelRouter> m_panels;
    QString m_kovId;
    std::optional<Kov> m_kov;
    QPointer<ConversationModel> m_conversation;
    bool m_conversationGiven = false;
    QList<QMetaObject::Connection> m_listConnections;
    QList<QMetaObject::Connection> m_modelConnections;
    std::optional<Announcement> m_lastAnnouncement;
    QString m_dropNotice;
    WelcomeSuggestionListModel *m_welcomeSuggestions;
    bool m_shown = false;    // the screen is on screen
    bool m_appeared = false; // and its appearance went to the model

    // Last: destroyed first, so no task outlives what it touches.
    TaskScope m_appearTasks;
    TaskScope m_tasks;
};

} // namespace kov
