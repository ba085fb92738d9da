#pragma once

// The composer at the foot of a conversation: the card (text, add menu, stop and send), its chips (the
// attachment tray and the skill picker bar) and up to five hint lines under it. The draft is the
// conversation model's; send, stop, steer, the skill choice and picked files go straight to the models.

#include "conversation/attachmenttraypresentation.h"
#include "conversation/composerhintlistmodel.h"
#include "conversation/pendingsend.h"
#include "conversation/skillmenulistmodel.h"
#include "conversation/skillpickerpresentation.h"
#include "core/taskscope.h"
#include "records/skill.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class ConversationModel;

// What the composer reads of a conversation and its companions.
struct ComposerState
{
    QString kovName;
    QString draft;
    bool canSend = false;
    bool isRunActive = false;
    bool isGroupActive = false;
    bool isStopping = false;
    bool isArchived = false;
    bool isGroup = false;
    bool hasDraftText = false;
    bool draftTooLong = false;
    bool isQueueFull = false;
    PendingSend pendingSend = PendingSend::none;
    bool canSteer = false;
    std::optional<QString> skillBlockReason;
    std::optional<QString> attachmentBlockReason;
    QList<Skill> skills;
    std::optional<QString> selectedSkillId;
    bool showsIssues = false;
    bool hasCapabilityProblems = false;
};

class ComposerPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY conversationChanged FINAL)
    // Read from and written to the conversation's draft.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed FINAL)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed FINAL)
    // The card's stop button: a run of this conversation or a group's round.
    Q_PROPERTY(bool isRunActive READ isRunActive NOTIFY changed FINAL)
    Q_PROPERTY(bool isStopping READ isStopping NOTIFY changed FINAL)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY changed FINAL)
    Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY changed FINAL)
    Q_PROPERTY(bool canSchedule READ canSchedule NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSteer READ showsSteer NOTIFY changed FINAL)
    Q_PROPERTY(bool canSteer READ canSteer NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSkillBar READ showsSkillBar NOTIFY changed FINAL)
    Q_PROPERTY(kov::SkillMenuListModel *skills READ skills CONSTANT FINAL)
    Q_PROPERTY(kov::ComposerHintListModel *hints READ hints CONSTANT FINAL)
    Q_PROPERTY(kov::AttachmentTrayPresentation *tray READ tray CONSTANT FINAL)
    Q_PROPERTY(kov::SkillPickerPresentation *skillPicker READ skillPicker CONSTANT FINAL)
    Q_PROPERTY(QStringList fileFilters READ fileFilters CONSTANT FINAL)
    Q_PROPERTY(QUrl attachFolder READ attachFolder CONSTANT FINAL)

    Q_PROPERTY(QString addTitle READ addTitle CONSTANT FINAL)
    Q_PROPERTY(QString addHint READ addHint CONSTANT FINAL)
    Q_PROPERTY(QString attachTitle READ attachTitle CONSTANT FINAL)
    Q_PROPERTY(QString attachTooltip READ attachTooltip CONSTANT FINAL)
    Q_PROPERTY(QString useSkillTitle READ useSkillTitle CONSTANT FINAL)
    Q_PROPERTY(QString noSkillTitle READ noSkillTitle CONSTANT FINAL)
    Q_PROPERTY(QString noSkillAssigned READ noSkillAssigned CONSTANT FINAL)
    Q_PROPERTY(QString scheduleTitle READ scheduleTitle CONSTANT FINAL)
    Q_PROPERTY(QString steerTitle READ steerTitle CONSTANT FINAL)
    Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString stopHint READ stopHint CONSTANT FINAL)
    Q_PROPERTY(QString sendTooltip READ sendTooltip CONSTANT FINAL)
    Q_PROPERTY(QString sendLabel READ sendLabel CONSTANT FINAL)

public:
    explicit ComposerPresentation(QObject *parent = nullptr);
    ~ComposerPresentation() override;

    static QString addTitle() { return tr("Add"); }
    static QString addHint() { return tr("Attach a file, use a skill or schedule this message"); }
    static QString attachTitle() { return tr("Attach file…"); }
    static QString attachTooltip() { return tr("Attach files (TXT, Markdown, CSV, JSON, PDF)"); }
    static QString useSkillTitle() { return tr("Use skill…"); }
    static QString noSkillTitle() { return tr("No skill"); }
    static QString noSkillAssigned() { return tr("No skill is assigned to this Kov"); }
    static QString scheduleTitle() { return tr("Schedule this…"); }
    static QString steerTitle() { return tr("Steer current reply"); }
    static QString stopHint() { return tr("Stops the current response"); }
    static QString sendTooltip() { return tr("Send (Return)"); }
    static QString sendLabel() { return tr("Send message"); }
    // The file dialog's name filters: the types an attachment may have.
    static QStringList fileFilters();
    // Where the file picker opens: the user's home folder, never the folder the app was started from.
    static QUrl attachFolder();

    // The rules.
    // The character counter's text once the draft passes 18000 user-perceived characters.
    static std::optional<QString> counterText(const QString &draft);
    // What is said of a message that goes out by itself.
    static std::optional<QString> pendingSendText(PendingSend pending);
    static QList<ComposerHint> hintLines(const ComposerState &state);
    static QList<SkillMenuEntry> skillEntries(const QList<Skill> &skills, const std::optional<QString> &selectedId);
    static QString stopTitle(bool isStopping);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);
    // Without a conversation: shows this state (fixed scenes); the draft then lives here.
    void setState(const ComposerState &state);
    const ComposerState &state() const { return m_state; }

    QString draft() const;
    void setDraft(const QString &draft);
    QString placeholder() const { return tr("Message ") + m_state.kovName; }
    bool canSend() const { return m_state.canSend; }
    bool isRunActive() const { return m_state.isRunActive || m_state.isGroupActive; }
    bool isStopping() const { return m_state.isStopping; }
    bool isArchived() const { return m_state.isArchived; }
    bool hasMenu() const { return !m_state.isGroup; }
    bool canSchedule() const { return m_state.hasDraftText && !m_state.isArchived; }
    bool showsSteer() const { return m_state.isRunActive && !m_state.isGroup; }
    bool canSteer() const { return m_state.canSteer; }
    bool showsSkillBar() const { return !m_state.isArchived && !m_state.isGroup && m_state.selectedSkillId; }
    QString stopTitle() const { return stopTitle(m_state.isStopping); }
    SkillMenuListModel *skills() const { return m_skills; }
    ComposerHintListModel *hints() const { return m_hints; }
    AttachmentTrayPresentation *tray() const { return m_tray; }
    SkillPickerPresentation *skillPicker() const { return m_skillPicker; }

    // Each starts the model's operation; its outcome shows through the model.
    Q_INVOKABLE void send();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void steer();
    // An empty id chooses no skill.
    Q_INVOKABLE void selectSkill(const QString &skillId);
    // Picked or dropped files go to the upload manager in the order given.
    Q_INVOKABLE void addFiles(const QList<QUrl> &urls);

Q_SIGNALS:
    void conversationChanged();
    void draftChanged();
    void changed();

private:
    void refresh();
    void show(const ComposerState &state);

    QPointer<ConversationModel> m_conversation;
    QList<QMetaObject::Connection> m_connections;
    ComposerState m_state;
    SkillMenuListModel *m_skills;
    ComposerHintListModel *m_hints;
    AttachmentTrayPresentation *m_tray;
    SkillPickerPresentation *m_skillPicker;
    // The model's operations run under the model's own cancellation; this only holds them while they run.
    TaskScope m_tasks;
};

} // namespace kov
