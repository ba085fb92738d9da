#include "groupscreen.h"

#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "conversation/conversationscreen.h"
#include "grouppresentation.h"
#include "groups/groupeditormodel.h"
#include "groups/groupsfeature.h"
#include "groups/groupsmodel.h"
#include "shell/panelrouter.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

// The screen's answers, for the transcript view's rows.
class GroupVoices : public TranscriptVoices
{
public:
    explicit GroupVoices(GroupScreen *screen)
        : TranscriptVoices(screen)
        , m_screen(screen)
    {}
    TranscriptAuthor author(const ChatMessage &message) const override { return m_screen->author(message); }
    TranscriptNote note(const ChatMessage &message) const override { return m_screen->note(message); }

private:
    GroupScreen *m_screen; // the parent
};

} // namespace

GroupScreen::GroupScreen(QObject *parent)
    : QObject(parent)
    , m_screen(new ConversationScreen(this))
    , m_voices(new GroupVoices(this))
{}

GroupScreen::~GroupScreen() = default;

GroupsFeature *GroupScreen::feature() const
{
    return m_feature;
}

void GroupScreen::setFeature(GroupsFeature *feature)
{
    if (feature == m_feature)
        return;
    m_feature = feature;
    Q_EMIT featureChanged();
    follow();
}

KovsFeature *GroupScreen::kovs() const
{
    return m_kovs;
}

void GroupScreen::setKovs(KovsFeature *kovs)
{
    if (kovs == m_kovs)
        return;
    disconnect(m_namesConnection);
    m_kovs = kovs;
    m_screen->setKovs(kovs);
    // A member's name may change with the account's Kovs.
    if (kovs && kovs->list())
        m_namesConnection = connect(kovs->list(), &KovListModel::kovsChanged, m_voices, &TranscriptVoices::changed);
    Q_EMIT kovsChanged();
    Q_EMIT m_voices->changed();
    attach();
}

std::optional<QString> GroupScreen::authorName(const std::optional<QString> &kovId) const
{
    return m_kovs && kovId ? m_kovs->kovName(*kovId) : std::nullopt;
}

PanelRouter *GroupScreen::panels() const
{
    return m_panels;
}

void GroupScreen::setPanels(PanelRouter *panels)
{
    if (panels == m_panels)
        return;
    m_panels = panels;
    m_screen->setPanels(panels);
    Q_EMIT panelsChanged();
}

void GroupScreen::setGroupId(const QString &groupId)
{
    if (groupId == m_groupId)
        return;
    m_groupId = groupId;
    Q_EMIT groupIdChanged();
    follow();
}

ConversationModel *GroupScreen::conversation() const
{
    return m_conversation;
}

void GroupScreen::follow()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_groupsConnections))
        disconnect(connection);
    m_groupsConnections.clear();
    GroupsModel *groups = m_feature ? m_feature->groups() : nullptr;
    if (groups) {
        // A group that left the list keeps its last record: the window closes the screen.
        const auto lookUp = [this, groups] {
            if (const std::optional<KovGroup> now = groups->group(m_groupId))
                takeGroup(now);
        };
        m_groupsConnections << connect(groups, &GroupsModel::groupsChanged, this, lookUp)
                            << connect(groups, &GroupsModel::errorMessageChanged, this,
                                       &GroupScreen::groupsErrorChanged);
        lookUp();
    }
    Q_EMIT groupsErrorChanged();
}

void GroupScreen::takeGroup(const std::optional<KovGroup> &group)
{
    if (group == m_group)
        return;
    const bool first = !m_group;
    const bool newLead = !m_group || !group || m_group->leadKovId != group->leadKovId;
    m_group = group;
    Q_EMIT groupChanged();
    if (newLead)
        Q_EMIT m_voices->changed();
    if (first)
        attach();
    else if (m_group)
        m_screen->setKov(KovsFeature::groupKov(*m_group)); // the model follows the record
}

void GroupScreen::attach()
{
    if (m_conversation || !m_kovs || !m_group)
        return;
    m_conversation = m_kovs->conversation(*m_group);
    if (!m_conversation)
        return;
    m_screen->setConversation(m_conversation);
    m_screen->setKov(KovsFeature::groupKov(*m_group));
    for (auto signal : {&ConversationModel::isLoadingChanged, &ConversationModel::queueChanged})
        m_modelConnections << connect(m_conversation, signal, this, &GroupScreen::contentChanged);
    m_modelConnections << connect(m_conversation->transcript(), &ListModelBase::countChanged, this,
                                  &GroupScreen::contentChanged)
                       << connect(m_conversation->announcer(), &PhaseAnnouncer::announcementChanged, this, [this] {
                              if (const std::optional<Announcement> now = m_conversation->announcer()->announcement())
                                  Q_EMIT announce(now->text);
                          });
    Q_EMIT conversationChanged();
    Q_EMIT contentChanged();
    if (m_shown)
        appear();
}

QString GroupScreen::statusText() const
{
    const std::optional<GroupStatusLine> line =
        m_group && m_feature ? m_feature->groups()->statusLine(*m_group) : std::nullopt;
    return line ? line->text : QString();
}

int GroupScreen::statusTone() const
{
    const std::optional<GroupStatusLine> line =
        m_group && m_feature ? m_feature->groups()->statusLine(*m_group) : std::nullopt;
    return int(line ? line->tone : GroupStatusTone::working);
}

QString GroupScreen::emptyStateText() const
{
    const std::optional<QString> lead = m_group ? authorName(m_group->leadKovId) : std::nullopt;
    return GroupPresentation::emptyStateText(lead);
}

bool GroupScreen::showsEmptyState() const
{
    // Even with older messages on the service: the button for them belongs to the transcript.
    return m_conversation && m_conversation->transcript()->rowCount() == 0 && !m_conversation->isLoading();
}

QString GroupScreen::queueLine() const
{
    return m_conversation ? GroupPresentation::queueLine(int(m_conversation->runControls()->queue().size()))
                          : QString();
}

QString GroupScreen::groupsError() const
{
    return m_feature ? m_feature->groups()->errorMessage() : QString();
}

TranscriptAuthor GroupScreen::author(const ChatMessage &message) const
{
    if (!m_group || message.role != MessageRole::assistant || message.isGroupNote() || !message.authorKovId ||
        message.authorKovId->isEmpty())
        return {};
    const QString id = *message.authorKovId;
    return {.shown = true,
            .id = id,
            .name = GroupPresentation::authorName(authorName(id)),
            .isLead = id == m_group->leadKovId};
}

TranscriptNote GroupScreen::note(const ChatMessage &message) const
{
    if (!message.groupNote)
        return {};
    const KovNameLookup lookup = [this](const QString &kovId) { return authorName(kovId); };
    return GroupPresentation::transcriptNote(
        GroupNotePresentation::make(*message.groupNote, authorName(message.authorKovId), lookup));
}

void GroupScreen::appear()
{
    m_shown = true;
    if (m_appeared || !m_conversation || !m_group)
        return;
    m_appeared = true;
    m_tasks.spawn(appearTask(m_conversation, m_tasks.token()));
}

QCoro::Task<> GroupScreen::appearTask(QPointer<ConversationModel> model, CancelToken cancel)
{
    model->update(KovsFeature::groupKov(*m_group));
    co_await model->sync()->awaitLoad();
    if (!model || cancel.isCancelled())
        co_return;
    // The model keeps listening after the screen goes.
    if (!model->isListening())
        model->startListening(false);
}

void GroupScreen::disappear()
{
    m_shown = false;
}

void GroupScreen::stop()
{
    if (!m_conversation)
        return;
    m_tasks.spawn([](QPointer<ConversationModel> model) -> QCoro::Task<> {
        if (model)
            co_await model->awaitCancelRun();
    }(m_conversation));
}

void GroupScreen::clearGroupsError()
{
    if (m_feature)
        m_feature->groups()->clearError();
}

void GroupScreen::openSettings()
{
    if (!m_feature || !m_panels || !m_group)
        return;
    GroupEditorModel *editor = m_feature->makeEditor(GroupEditorModel::Mode::edit(*m_group));
    if (!editor)
        return;
    m_panels->show(
        InspectorPanel::make(InspectorPanel::Kind::GroupSettings,
                             {.key = QUuid::createUuid().toString(QUuid::WithoutBraces),
                              .kovId = m_group->id,
                              .model = std::shared_ptr<QObject>(editor, [](QObject *o) { o->deleteLater(); })}));
}

} // namespace kov

#include "moc_groupscreen.cpp"
