#include "conversationscreen.h"
#include "skills/runcontextmodel.h"

#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "conversation/transcriptmodel.h"
#include "conversation/welcomepresentation.h"
#include "conversation/welcomesuggestionlistmodel.h"
#include "core/logging.h"
#include "schedule/routineformmodel.h"
#include "schedule/routinesmodel.h"
#include "schedule/schedulefeature.h"
#include "shell/panelrouter.h"
#include "skills/skilleditormodel.h"
#include "welcomepresentation.h"

#include <QUuid>

namespace kov {

namespace {

QString newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

ConversationScreen::ConversationScreen(QObject *parent)
    : QObject(parent)
    , m_welcomeSuggestions(new WelcomeSuggestionListModel(this))
{}

ConversationScreen::~ConversationScreen()
{
    disappear();
}

KovsFeature *ConversationScreen::kovs() const
{
    return m_kovs;
}

ScheduleFeature *ConversationScreen::scheduleFeature() const
{
    return m_schedule;
}

PanelRouter *ConversationScreen::panels() const
{
    return m_panels;
}

ConversationModel *ConversationScreen::conversation() const
{
    return m_conversation;
}

void ConversationScreen::setKovs(KovsFeature *kovs)
{
    if (kovs == m_kovs)
        return;
    m_kovs = kovs;
    followList();
    Q_EMIT kovsChanged();
}

void ConversationScreen::setScheduleFeature(ScheduleFeature *schedule)
{
    if (schedule == m_schedule)
        return;
    m_schedule = schedule;
    Q_EMIT scheduleFeatureChanged();
}

void ConversationScreen::setPanels(PanelRouter *panels)
{
    if (panels == m_panels)
        return;
    m_panels = panels;
    Q_EMIT panelsChanged();
}

void ConversationScreen::setKovId(const QString &kovId)
{
    if (kovId == m_kovId)
        return;
    m_kovId = kovId;
    Q_EMIT kovIdChanged();
    followList();
}

void ConversationScreen::followList()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_listConnections))
        disconnect(connection);
    m_listConnections.clear();
    KovListModel *list = m_kovs ? m_kovs->list() : nullptr;
    if (!list || m_kovId.isEmpty())
        return;
    const auto lookUp = [this, list] {
        // A Kov that left the list keeps its last record: the embedding screen closes it.
        if (std::optional<Kov> record = list->kov(m_kovId))
            takeRecord(record);
    };
    m_listConnections << connect(list, &KovListModel::kovsChanged, this, lookUp);
    lookUp();
}

void ConversationScreen::setKov(const Kov &kov)
{
    m_kovId = kov.id;
    takeRecord(kov);
}

void ConversationScreen::takeRecord(const std::optional<Kov> &record)
{
    if (record == m_kov)
        return;
    const bool first = !m_kov;
    m_kov = record;
    Q_EMIT kovChanged();
    resolveConversation();
    // A changed record goes to the model; the first one goes with the appearance.
    if (!first && m_conversation && m_kov)
        m_conversation->update(*m_kov);
}

void ConversationScreen::setConversation(ConversationModel *conversation)
{
    m_conversationGiven = true;
    attach(conversation);
}

void ConversationScreen::attach(ConversationModel *conversation)
{
    if (conversation == m_conversation)
        return;
    // The model shown so far is told the screen went; the new one that it appears.
    const bool shown = m_shown;
    disappear();
    m_shown = shown;
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    m_conversation = conversation;
    if (conversation) {
        m_lastAnnouncement = conversation->announcer()->announcement();
        const auto welcome = [this] { Q_EMIT showsWelcomeChanged(); };
        TranscriptModel *rows = conversation->transcript();
        m_modelConnections << connect(rows, &QAbstractItemModel::rowsInserted, this, welcome)
                           << connect(rows, &QAbstractItemModel::rowsRemoved, this, welcome)
                           << connect(rows, &QAbstractItemModel::modelReset, this, welcome)
                           << connect(conversation->store(), &TranscriptStore::looseToolCallsChanged, this, welcome)
                           << connect(conversation, &ConversationModel::isLoadingChanged, this, welcome)
                           << connect(conversation, &ConversationModel::isReadOnlyChanged, this, welcome)
                           << connect(conversation, &ConversationModel::hasMoreChanged, this, welcome)
                           << connect(conversation->announcer(), &PhaseAnnouncer::announcementChanged, this,
                                      &ConversationScreen::announcementChanged);
        if (SkillComposerModel *skills = conversation->skillComposer())
            m_modelConnections << connect(skills, &SkillComposerModel::isLoadingChanged, this,
                                          &ConversationScreen::updateWelcomeSuggestions);
    }
    updateWelcomeSuggestions();
    Q_EMIT conversationChanged();
    Q_EMIT showsWelcomeChanged();
    if (m_shown)
        appear();
}

void ConversationScreen::resolveConversation()
{
    if (m_conversationGiven || m_conversation || !m_kovs || !m_kov)
        return;
    ConversationModel *model = m_kovs->conversation(*m_kov);
    if (model)
        attach(model);
}

void ConversationScreen::updateWelcomeSuggestions()
{
    m_welcomeSuggestions->setSuggestions(
        WelcomePresentation::suggestionsFor(m_conversation ? m_conversation->skillComposer() : nullptr));
}

bool ConversationScreen::showsWelcome(const Facts &facts)
{
    return facts.messageCount == 0 && facts.looseToolCallCount == 0 && !facts.isLoading && !facts.isReadOnly &&
           !facts.hasMore;
}

bool ConversationScreen::showsWelcome() const
{
    if (!m_conversation)
        return false;
    return showsWelcome(Facts{int(m_conversation->store()->messages().size()),
                              int(m_conversation->store()->looseToolCalls().size()), m_conversation->isLoading(),
                              m_conversation->isReadOnly(), m_conversation->hasMore()});
}

bool ConversationScreen::isReadOnly() const
{
    return m_conversation && m_conversation->isReadOnly();
}

QString ConversationScreen::loadEarlierTitle(bool loading)
{
    return loading ? tr("Loading") : tr("Load earlier messages");
}

QString ConversationScreen::readOnlyNote(const QString &kovName)
{
    return tr("This is the history of a routine. Its runs happen on a schedule. To talk to %1, use the Kov's own "
              "chat.")
        .arg(kovName);
}

QList<QUrl> ConversationScreen::fileUrls(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    }
    return files;
}

bool ConversationScreen::drop(const QList<QUrl> &urls)
{
    const QList<QUrl> files = fileUrls(urls);
    if (files.isEmpty() || !m_conversation)
        return false;
    // A routine's history has no composer to attach them to: uploading would only leave files behind.
    if (m_conversation->isReadOnly()) {
        setDropNotice(readOnlyDropRefusal());
        return false;
    }
    setDropNotice({});
    if (UploadManager *uploads = m_conversation->uploads())
        uploads->add(files);
    return true;
}

void ConversationScreen::clearDropNotice()
{
    setDropNotice({});
}

void ConversationScreen::setDropNotice(const QString &text)
{
    if (text == m_dropNotice)
        return;
    m_dropNotice = text;
    Q_EMIT dropNoticeChanged();
}

void ConversationScreen::appear()
{
    // A screen shown before its Kov is known appears once the record and its model arrive.
    m_shown = true;
    if (m_appeared || !m_conversation || !m_kov)
        return;
    m_appeared = true;
    // What the model had to say before the screen showed is not said again.
    m_lastAnnouncement = m_conversation->announcer()->announcement();
    m_appearTasks.spawn(appearTask(m_conversation, *m_kov, m_appearTasks.token()));
}

QCoro::Task<> ConversationScreen::appearTask(QPointer<ConversationModel> model, Kov kov, CancelToken cancel)
{
    model->update(kov);
    co_await model->sync()->awaitLoad();
    if (!model || cancel.isCancelled())
        co_return;
    model->startListening(false);
    if (QPointer<SkillComposerModel> skills = model->skillComposer())
        co_await skills->awaitLoad();
}

void ConversationScreen::disappear()
{
    m_shown = false;
    if (!m_appeared)
        return;
    m_appeared = false;
    m_appearTasks.cancelAll();
    // A reply on its way keeps the stream until its unread note marks the Kov in the sidebar.
    if (m_conversation)
        m_conversation->stopListeningWhenIdle();
}

void ConversationScreen::announcementChanged()
{
    if (!m_conversation)
        return;
    const std::optional<Announcement> now = m_conversation->announcer()->announcement();
    if (now == m_lastAnnouncement)
        return;
    m_lastAnnouncement = now;
    if (now && m_appeared)
        Q_EMIT announce(now->text);
}

void ConversationScreen::restore()
{
    if (!m_kovs || !m_kov)
        return;
    m_tasks.spawn([](QPointer<KovsFeature> kovs, Kov kov) -> QCoro::Task<> {
        if (kovs)
            co_await kovs->awaitRestore(std::move(kov));
    }(m_kovs, *m_kov));
}

void ConversationScreen::loadOlder()
{
    if (!m_conversation)
        return;
    qCDebug(logScreens, "The transcript asks for earlier messages, %d loaded",
            int(m_conversation->transcript()->rowCount()));
    m_tasks.spawn([](QPointer<ConversationModel> model) -> QCoro::Task<> {
        if (model)
            co_await model->sync()->awaitLoadOlder();
    }(m_conversation));
}

void ConversationScreen::pickSuggestion(const QString &prompt)
{
    if (m_conversation)
        m_conversation->setDraft(prompt);
}

void ConversationScreen::openRoutines()
{
    if (!m_panels || !m_kov)
        return;
    // The account keeps the Kov's list: the panel only points at it.
    RoutinesModel *list = m_schedule ? m_schedule->routines(m_kov->id) : nullptr;
    m_panels->show(InspectorPanel::make(
        InspectorPanel::Kind::Routines,
        {.model = list ? std::shared_ptr<QObject>(list, [](QObject *) {}) : nullptr, .kov = *m_kov}));
}

void ConversationScreen::schedule(const QString &text)
{
    if (!m_panels || !m_schedule || !m_kov)
        return;
    std::shared_ptr<QObject> form(m_schedule->makeRoutineForm(*m_kov, text));
    m_panels->show(InspectorPanel::make(InspectorPanel::Kind::RoutineForm,
                                        {.key = newRequestId(), .kovId = m_kov->id, .model = std::move(form)}));
}

void ConversationScreen::saveAsSkill(const QString &messageId)
{
    if (!m_panels || !m_kovs || !m_conversation)
        return;
    const ChatMessage *message = m_conversation->transcript()->message(messageId);
    if (!message)
        return;
    std::shared_ptr<SkillEditorModel> editor(m_kovs->makeSkillEditor(*message, m_conversation));
    m_panels->show(
        InspectorPanel::make(InspectorPanel::Kind::SkillEditor, {.key = newRequestId(), .model = std::move(editor)}));
}

void ConversationScreen::showContext(const QString &runId)
{
    if (runId.isEmpty() || !m_panels || !m_kovs || !m_kov)
        return;
    std::shared_ptr<QObject> model(m_kovs->makeRunContext(runId, *m_kov));
    m_panels->show(InspectorPanel::make(InspectorPanel::Kind::Context,
                                        {.key = newRequestId(), .kovId = m_kov->id, .model = std::move(model)}));
}

void ConversationScreen::openFile(const QString &fileId, const QString &name, const QString &mediaType)
{
    if (m_panels)
        m_panels->show(InspectorPanel::make(InspectorPanel::Kind::FilePreview,
                                            {.previewRequest = FilePreviewRequest::make(fileId, name, mediaType)}));
}

void ConversationScreen::openConnections()
{
    if (m_panels)
        m_panels->show(InspectorPanel::make(InspectorPanel::Kind::Connections));
}

void ConversationScreen::openTask(const QString &taskId)
{
    if (m_panels && m_kov)
        m_panels->show(InspectorPanel::make(InspectorPanel::Kind::Task, {.key = taskId, .kovId = m_kov->id}));
}

void ConversationScreen::openTree(const QString &runId)
{
    if (m_panels && m_kov)
        m_panels->show(InspectorPanel::make(InspectorPanel::Kind::TaskTree, {.key = runId, .kovId = m_kov->id}));
}

} // namespace kov

#include "moc_conversationscreen.cpp"
