// What the whole app costs as a user runs it: the app model and root window that main.cpp builds, in a
// process of their own, signed in to a loopback service inside this benchmark (HTTP and live events).
// - Resident memory with a conversation of 10,000 messages, all loaded through "Load earlier" and then
//   shown at its end, against a bare Qt Quick window with one line of text (bench_start --bare-text), both
//   with software drawing (goal: at most 60 MB more). The same at the conversation's opening (its newest 50
//   messages) is printed beside it.
// - The processor time of the whole app process while a reply streams at about 50 deltas a second into
//   the shown conversation, in a real window (xcb; without a display the rows say so and measure
//   nothing), as a share of one core: for a reply of short paragraphs and for one long paragraph, with
//   software drawing (goal: at most 10 %) and with OpenGL (the figure is printed, and the frames drawn per
//   delta: goal at most one).
// Each app gets a home, configuration and runtime folder of its own, so no running Kovs, keyring or
// stored state takes part.
//
//     bench_app [memory|streaming] [rounds]        the measure (both rows unless one is named; 3 rounds)
//     bench_app --app <service URL> <events URL>   the app, signed in (started by the measure)
//
// KOVS_BENCH_CHILD_LOG=<file> appends each app's error output (its Qt logging) to that file, for whoever
// looks for what the app does per delta (e.g. QT_LOGGING_RULES="qt.quick.dirty=true" names what is redrawn).

#include "account/capabilities.h"
#include "account/systemwebauthenticator.h"
#include "app/appmodel.h"
#include "app/kovlistmodel.h"
#include "app/kovsfeature.h"
#include "conversation/conversationmodel.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "modelchoice/displaypreferences.h"
#include "networking/websockettransport.h"
#include "push/installationidstore.h"
#include "push/pushregistrar.h"
#include "push/pushsettingsstore.h"
#include "storage/cachestore.h"
#include "storage/pendingemailflowstore.h"
#include "storage/signinhintstore.h"
#include "storage/tempfilestore.h"

#include "fixtures.h"
#include "latersessionstore.h"
#include "loopbackpeer.h"
#include "websocketpeer.h"

#include "machineload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

#include "main/screenmodules.h"

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::LoopbackPeer;
using Answer = kov::test::LoopbackPeer::Answer;

namespace {

const QString conversationId = u"conv_1"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString timeOf(qint64 sequence)
{
    return QDateTime(QDate(2026, 11, 1), QTime(9, 0), Qt::UTC).addSecs(sequence * 30).toString(Qt::ISODateWithMs);
}

// Runs the event loop until `done` holds or `milliseconds` have passed; whether it holds. The service
// answers meanwhile. (The measure's side only: it holds no window, whose deletions a loop inside the
// application's own would hold back.)
bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- The service

// Message `sequence` of the conversation: a user's question of a line, or a reply of two short paragraphs
// with a little inline Markdown, as most of a long conversation is.
QJsonObject storedMessage(qint64 sequence)
{
    const bool user = sequence % 2 == 1;
    QJsonObject message{{u"id"_s, u"m%1"_s.arg(sequence)},
                        {u"conversationId"_s, conversationId},
                        {u"role"_s, user ? u"user"_s : u"assistant"_s},
                        {u"sequence"_s, sequence},
                        {u"status"_s, u"complete"_s},
                        {u"createdAt"_s, timeOf(sequence)}};
    if (user) {
        message.insert(u"content"_s,
                       u"Could you look at the notes from meeting %1 and say what changed?"_s.arg(sequence));
    } else {
        message.insert(u"runId"_s, u"run_%1"_s.arg(sequence));
        message.insert(u"content"_s, u"Meeting %1 moved **the release** to next week, and `build.sh` now runs the "
                                     "checks first. The notes link [the plan](https://example.com/plan/%1).\n\n"
                                     "Two things stayed open: who reviews the installer, and whether the old "
                                     "cache is kept. Both are on the list for the next meeting."_s.arg(sequence));
    }
    return message;
}

QJsonObject runRecord(const QString &id, const QString &status)
{
    return {{u"id"_s, id},
            {u"conversationId"_s, conversationId},
            {u"status"_s, status},
            {u"operationId"_s, u"op_"_s + id},
            {u"kovConfigVersion"_s, 1},
            {u"model"_s, u"vendor/model"_s},
            {u"createdAt"_s, timeOf(0)}};
}

// The service as far as a signed-in account with one Kov needs it: its conversation of `messages`
// messages (the newest 50 in the snapshot, older ones in pages), and its live events, which the measure
// sends. Anything else is answered "not found", as a service without that feature would.
class StandInService : public QObject
{
public:
    explicit StandInService(qint64 messages)
        : m_messages(messages)
        , m_sequence(messages)
    {
        m_http.setRouter([this](const LoopbackPeer::Request &request) { return answer(request); });
        connect(&m_events, &kov::test::WebSocketPeer::opened, this, [this] {
            if (m_events.handshakes().constLast().path.contains(conversationId.toUtf8()))
                m_socket = m_events.socket();
        });
    }

    QUrl url() const { return m_http.url(); }
    QUrl eventsURL() const { return m_events.httpURL(); }
    bool listening() const { return m_socket && m_socket->isValid(); }

    // A conversation event, with the conversation's next sequence. A run's state is answered as its last
    // event gave it.
    void send(const QString &type, const QJsonObject &payload, const QString &runId)
    {
        if (!m_socket)
            return;
        if (type == u"run.updated")
            m_runs.insert(runId, payload);
        ++m_sequence;
        m_socket->sendTextMessage(QString::fromUtf8(json({{u"schemaVersion"_s, 1},
                                                          {u"eventId"_s, u"evt_%1"_s.arg(m_sequence)},
                                                          {u"conversationId"_s, conversationId},
                                                          {u"sequence"_s, m_sequence},
                                                          {u"runId"_s, runId},
                                                          {u"type"_s, type},
                                                          {u"payload"_s, payload},
                                                          {u"createdAt"_s, timeOf(m_sequence)}})));
    }
    qint64 nextSequence() const { return m_sequence + 1; }

private:
    std::optional<Answer> answer(const LoopbackPeer::Request &request)
    {
        const QByteArray &path = request.path;
        if (path == "/v1/me")
            return Answer::json(200, kov::test::fixtureBytes(u"records/me.json"_s));
        if (path == "/v1/auth/config")
            return Answer::json(200, kov::test::fixtureBytes(u"records/auth-config-full.json"_s));
        if (path == "/v1/kovs" && request.method == "GET")
            return Answer::json(200, json({{u"kovs"_s, QJsonArray{QJsonObject{{u"id"_s, u"kov_1"_s},
                                                                              {u"workspaceId"_s, u"ws_1"_s},
                                                                              {u"name"_s, u"Scout"_s},
                                                                              {u"instructions"_s, u""_s},
                                                                              {u"configVersion"_s, 1},
                                                                              {u"conversationId"_s, conversationId},
                                                                              {u"createdAt"_s, timeOf(0)},
                                                                              {u"updatedAt"_s, timeOf(0)}}}}}));
        if (path == "/v1/approvals")
            return Answer::json(200, R"({"approvals":[]})");
        if (path == "/v1/conversations/conv_1/snapshot") {
            QJsonArray recent;
            for (qint64 sequence = std::max<qint64>(1, m_messages - 49); sequence <= m_messages; ++sequence)
                recent.append(storedMessage(sequence));
            return Answer::json(
                200, json({{u"conversation"_s, QJsonObject{{u"id"_s, conversationId}, {u"kovId"_s, u"kov_1"_s}}},
                           {u"lastSequence"_s, m_sequence},
                           {u"queued"_s, QJsonArray()},
                           {u"pendingSteers"_s, QJsonArray()},
                           {u"recentMessages"_s, recent}}));
        }
        if (path == "/v1/conversations/conv_1/messages") {
            // The newest `limit` messages before `before`, oldest first.
            const QUrlQuery query(QString::fromLatin1(request.query.value_or(QByteArray())));
            const qint64 before = std::min(query.queryItemValue(u"before"_s).toLongLong(), m_messages + 1);
            const qint64 first = std::max<qint64>(1, before - query.queryItemValue(u"limit"_s).toLongLong());
            QJsonArray page;
            for (qint64 sequence = first; sequence < before; ++sequence)
                page.append(storedMessage(sequence));
            return Answer::json(200, json({{u"messages"_s, page}, {u"hasMore"_s, first > 1}}));
        }
        if (path.startsWith("/v1/runs/")) {
            const QString id = QString::fromLatin1(path.mid(int(qstrlen("/v1/runs/"))));
            return Answer::json(200, json(m_runs.value(id, runRecord(id, u"completed"_s))));
        }
        if (path == "/v1/conversations/conv_1/read")
            return Answer::json(200, json({{u"conversationId"_s, conversationId},
                                           {u"lastReadSequence"_s, m_sequence},
                                           {u"lastMessageSequence"_s, m_sequence},
                                           {u"unreadCount"_s, 0}}));
        if (qEnvironmentVariableIsSet("KOVS_BENCH_VERBOSE"))
            std::fprintf(stderr, "service: not found: %s %s\n", request.method.constData(), request.target.constData());
        return Answer::json(404, R"({"error":{"code":"not_found","message":"Not found"}})");
    }

    LoopbackPeer m_http;
    kov::test::WebSocketPeer m_events;
    QPointer<QWebSocket> m_socket;
    QHash<QString, QJsonObject> m_runs;
    qint64 m_messages;
    qint64 m_sequence;
};

// ---- The app, in a process of its own

QQuickItem *shownItem(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == name && item->isVisible())
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// Opens the Kov's conversation, then answers the measure's commands, one a line on standard input, on
// standard output:
//   load-earlier   "Load earlier messages" clicked at the top of the transcript until none are left, then the
//                  view put back at its end; answers "loaded <rows> <seconds> <items the list holds made>"
//   frames         answers "frames <frames drawn so far> <characters of the streaming reply>"
// Every step runs from the application's own event loop, never from a loop of its own inside it: what the
// window deletes later while such a loop runs stays until that loop returns, and the app would then hold
// thousands of rows it has let go.
class AppDriver : public QObject
{
public:
    AppDriver(AppModel *app, QQuickWindow *window)
        : m_app(app)
        , m_window(window)
        , m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(
            window, &QQuickWindow::frameSwapped, this, [this] { ++m_frames; }, Qt::DirectConnection);
        connect(&m_input, &QSocketNotifier::activated, this, &AppDriver::read);
        open();
    }

private:
    // Calls `then` once `done` holds, looked at every few milliseconds, or ends the app after `milliseconds`.
    void when(std::function<bool()> done, std::function<void()> then, const char *failure, int milliseconds = 60000)
    {
        auto *timer = new QTimer(this);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        connect(timer, &QTimer::timeout, this, [this, timer, clock, done, then, failure, milliseconds] {
            const bool held = done();
            if (!held && clock->elapsed() < milliseconds)
                return;
            timer->stop();
            timer->deleteLater();
            if (held)
                then();
            else
                fail(failure);
        });
        timer->start(5);
    }

    void say(const QByteArray &line)
    {
        std::fprintf(stdout, "%s\n", line.constData());
        std::fflush(stdout);
    }

    void fail(const char *why)
    {
        std::fprintf(stderr, "bench_app --app: %s\n", why);
        QCoreApplication::exit(1);
    }

    void open()
    {
        when(
            [this] {
                return shownItem(m_window->contentItem(), u"mainView"_s) && m_app->session() &&
                       m_app->session()->kovList()->kov(u"kov_1"_s);
            },
            [this] {
                QQuickItem *main = shownItem(m_window->contentItem(), u"mainView"_s);
                main->property("window").value<MainWindowModel *>()->sidebar()->select(u"kov_1"_s);
                m_conversation = m_app->session()->kovs()->conversation(*m_app->session()->kovList()->kov(u"kov_1"_s));
                when(
                    [this] {
                        m_list = shownItem(m_window->contentItem(), u"transcript"_s);
                        return m_list && m_conversation->connection() == ConnectionState::connected &&
                               m_list->property("count").toInt() > 0 && !m_conversation->isLoading();
                    },
                    [this] { say("ready " + QByteArray::number(m_list->property("count").toInt())); },
                    "the conversation never opened");
            },
            "the main view never showed the Kov");
    }

    void read()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        m_line.append(buffer, got);
        qsizetype end;
        while ((end = m_line.indexOf('\n')) >= 0) {
            const QByteArray command = m_line.left(end).trimmed();
            m_line.remove(0, end + 1);
            if (command == "load-earlier") {
                m_loading.start();
                loadEarlier();
            } else if (command == "frames") {
                say("frames " + QByteArray::number(m_frames.load()) + ' ' + QByteArray::number(streamingLength()));
            }
        }
    }

    qsizetype streamingLength() const
    {
        const ChatMessage *reply = m_conversation ? m_conversation->store()->message(u"reply"_s) : nullptr;
        return reply ? reply->content.size() : 0;
    }

    // As a user does it: to the top, where the button is, and a click; again once the page is in.
    void loadEarlier()
    {
        if (!m_conversation->hasMore())
            return loaded();
        QMetaObject::invokeMethod(m_list, "positionViewAtEnd");
        when(
            [this] {
                QQuickItem *button = shownItem(m_list, u"loadEarlierButton"_s);
                return button && button->isEnabled();
            },
            [this] {
                const int rows = m_list->property("count").toInt();
                QMetaObject::invokeMethod(shownItem(m_list, u"loadEarlierButton"_s), "clicked");
                when([this,
                      rows] { return m_list->property("count").toInt() > rows && !m_conversation->isLoadingOlder(); },
                     [this] { loadEarlier(); }, "a page of older messages never came");
            },
            "no \"Load earlier messages\" at the top");
    }

    void loaded()
    {
        const double seconds = double(m_loading.elapsed()) / 1000;
        QMetaObject::invokeMethod(m_list, "showEnd");
        // What the last pages started settles, and what went out of view is let go.
        QTimer::singleShot(2000, this, [this, seconds] {
            const auto *rows = m_list->property("contentItem").value<QQuickItem *>();
            say("loaded " + QByteArray::number(m_list->property("count").toInt()) + ' ' +
                QByteArray::number(seconds, 'f', 1) + ' ' + QByteArray::number(rows ? rows->childItems().size() : 0));
        });
    }

    AppModel *m_app;
    QQuickWindow *m_window;
    QSocketNotifier m_input;
    QByteArray m_line;
    ConversationModel *m_conversation = nullptr;
    QQuickItem *m_list = nullptr;
    QElapsedTimer m_loading;
    std::atomic_int m_frames = 0;
};

// The app as main.cpp makes it, with the services AppModel::live() gives it, but for the session, which
// is stored already (the keyring's, read on a later turn as the keyring answers), and the live events,
// which the service serves at an address of their own.
int runApp(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(u"Kovs"_s);
    QGuiApplication::setOrganizationName(u"Kovs"_s);
    QGuiApplication::setDesktopFileName(u"kovs"_s);
    QQuickStyle::setStyle(u"Basic"_s);
    std::jthread fontWarmUp([] { QFontMetricsF(QGuiApplication::font()).height(); });
    const QUrl service(QString::fromLocal8Bit(argv[2]));
    const QUrl events(QString::fromLocal8Bit(argv[3]));

    auto *network = new QNetworkAccessManager;
    AppModel::Services services = AppModel::serviceConnection(
        service, events, network, std::make_shared<QtWebSocketConnector>(),
        std::make_shared<kov::test::LaterSessionStore>(StoredSession{u"tok_bench"_s, u"user_1"_s, u"ws_1"_s}));
    const std::optional<QString> cacheFolder = FileCacheStore::defaultDirectory();
    if (!cacheFolder) {
        std::fprintf(stderr, "bench_app --app: no folder for the cache\n");
        return 1;
    }
    services.cache = std::make_shared<FileCacheStore>(*cacheFolder);
    services.hintStore = std::make_shared<SettingsSignInHintStore>();
    services.pendingEmailFlows = std::make_shared<InMemoryPendingEmailFlowStore>();
    services.webAuthenticator =
        std::make_shared<SystemWebAuthenticator>([](const QUrl &, std::function<void()>) { return false; });
    services.tempFiles = std::make_shared<TempFileStore>(TempFileStore::defaultDirectory());
    services.installationIds = std::make_shared<SettingsInstallationIDStore>();
    services.pushSettings = std::make_shared<SettingsPushSettings>();
    services.capabilities = AppCapabilities::current();
    services.pushRegistrar = std::make_shared<UnavailablePushRegistrar>();
    services.baseURL = service;
    services.callbackScheme = u"kovapp"_s;
    const auto app = std::make_unique<AppModel>(std::move(services));
    network->setParent(app.get());

    // A plain engine, as main.cpp's, with the shipped window's file (bench/CMakeLists.txt builds it in).
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent windowFile(&engine, QUrl(u"qrc:/KovsApp/Main.qml"_s));
    const std::unique_ptr<QObject> root(
        windowFile.createWithInitialProperties({{u"app"_s, QVariant::fromValue(app.get())}}));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "bench_app --app: the window did not load\n");
        return 1;
    }
    engine.setIncubationController(window->incubationController());
    AppDriver driver(app.get(), window);
    return QGuiApplication::exec();
}

// ---- The measure

double residentMegabytesOf(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// The processor time every thread of the process has used so far, in seconds.
double processorSecondsOf(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // After the command's name, in parentheses: the state is field 3, user and system time fields 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// A process started with a home, configuration, data and runtime folder of its own.
class Child
{
public:
    Child(const QString &program, const QStringList &arguments, const QMap<QString, QString> &settings)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = m_home.filePath(QString::fromLatin1(variable));
            QDir().mkpath(path);
            // A runtime folder others may read is refused (with a warning) for a shared one.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(variable), path);
        }
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            if (it.value().isNull())
                environment.remove(it.key());
            else
                environment.insert(it.key(), it.value());
        }
        m_process.setProcessEnvironment(environment);
        if (const QString log = qEnvironmentVariable("KOVS_BENCH_CHILD_LOG"); !log.isEmpty())
            m_process.setStandardErrorFile(log, QIODevice::Append);
        // A heap profile of the app, for whoever looks for where its memory goes: KOVS_BENCH_HEAPTRACK names the
        // file heaptrack writes (heaptrack_print reads it).
        const QString profile = qEnvironmentVariable("KOVS_BENCH_HEAPTRACK");
        if (!profile.isEmpty() && arguments.value(0) == u"--app")
            m_process.start(u"heaptrack"_s, QStringList{u"-o"_s, profile, program} + arguments);
        else
            m_process.start(program, arguments);
    }

    ~Child()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    qint64 pid() const { return m_process.processId(); }

    void tell(const QByteArray &command) { m_process.write(command + '\n'); }

    // The next line on standard output (or, with `onError`, standard error) that starts with `prefix`,
    // the service answering meanwhile.
    std::optional<QByteArray> line(const QByteArray &prefix, int milliseconds, bool onError = false)
    {
        std::optional<QByteArray> found;
        waitUntil(
            [&] {
                m_output += m_process.readAllStandardOutput();
                m_error += m_process.readAllStandardError();
                const QByteArray &buffer = onError ? m_error : m_output;
                qsizetype &read = onError ? m_errorRead : m_outputRead;
                qsizetype end;
                while (!found && (end = buffer.indexOf('\n', read)) >= 0) {
                    const QByteArray text = buffer.mid(read, end - read);
                    read = end + 1;
                    if (text.startsWith(prefix))
                        found = text;
                }
                return found || m_process.state() == QProcess::NotRunning;
            },
            milliseconds);
        if (!found)
            std::fprintf(stderr, "%s: no \"%s\" line; it wrote:\n%s\n", qPrintable(m_process.program()),
                         prefix.constData(), m_error.constData());
        return found;
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_error;
    qsizetype m_outputRead = 0;
    qsizetype m_errorRead = 0;
};

struct Spread
{
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// The platform and drawing of the memory row: offscreen unless QT_QPA_PLATFORM names one, always in
// software.
QMap<QString, QString> softwareDrawing()
{
    return {{u"QT_QPA_PLATFORM"_s, qEnvironmentVariable("QT_QPA_PLATFORM", u"offscreen"_s)},
            {u"QT_QUICK_BACKEND"_s, u"software"_s}};
}

QStringList appArguments(const StandInService &service)
{
    return {u"--app"_s, service.url().toString(), service.eventsURL().toString()};
}

// The bare window of bench_start, beside this program.
QString bareWindow()
{
    return QCoreApplication::applicationDirPath() + u"/bench_start"_s;
}

bool measureMemory(int rounds)
{
    StandInService service(10000);
    std::vector<double> opened;
    std::vector<double> loaded;
    std::vector<double> bare;
    std::vector<double> seconds;
    std::vector<double> held; // the list's items after: its rows made, its header and its footer
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first turns each round.
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0) {
                Child app(QCoreApplication::applicationFilePath(), appArguments(service), softwareDrawing());
                if (!app.line("ready", 120000))
                    return false;
                idle(1000);
                const double atOpening = residentMegabytesOf(app.pid());
                app.tell("load-earlier");
                const std::optional<QByteArray> done = app.line("loaded", 900000);
                if (!done)
                    return false;
                const QList<QByteArray> words = done->split(' ');
                if (words.value(1).toInt() != 10000) {
                    std::fprintf(stderr, "bench_app: %s rows loaded, not 10000\n", words.value(1).constData());
                    return false;
                }
                opened.push_back(atOpening);
                loaded.push_back(residentMegabytesOf(app.pid()));
                seconds.push_back(words.value(2).toDouble());
                held.push_back(words.value(3).toDouble());
            } else {
                Child window(bareWindow(), {u"--bare-text"_s}, softwareDrawing());
                if (!window.line("window shown", 60000, true))
                    return false;
                // As bench_start reads it: a second after the first frame.
                idle(1000);
                bare.push_back(residentMegabytesOf(window.pid()));
            }
        }
    }
    std::vector<double> over;
    std::vector<double> overAtOpening;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        over.push_back(loaded[i] - bare[i]);
        overAtOpening.push_back(opened[i] - bare[i]);
    }
    const Spread memory = spreadOf(over);
    const Spread atOpening = spreadOf(overAtOpening);
    std::printf("%-58s %+6.1f MB (%.1f-%.1f), %.1f MB vs %.1f MB, %d rounds; goal <= +60 MB: %s\n",
                "resident memory, app with 10,000 messages - bare window", memory.median, memory.low, memory.high,
                spreadOf(loaded).median, spreadOf(bare).median, rounds, memory.median <= 60 ? "met" : "NOT MET");
    std::printf("%-58s %+6.1f MB (%.1f-%.1f); loading the 10,000 took %.1f s, the list then held %.0f items\n",
                "  the same at its opening, 50 messages", atOpening.median, atOpening.low, atOpening.high,
                spreadOf(seconds).median, spreadOf(held).median);
    return true;
}

enum class ReplyShape { shortParagraphs, oneParagraph };

// The reply as it opens (about 8 KB) and the `count`th delta after it: a word, and now and then the end of a
// sentence, or in short paragraphs of a paragraph.
QString opening(ReplyShape shape)
{
    QString text;
    for (int sentence = 0; text.size() < 8000; ++sentence) {
        text +=
            u"The river carries stones past **old mills** while herons wait in the reeds by `gate %1`."_s.arg(sentence);
        text += shape == ReplyShape::shortParagraphs && sentence % 2 == 1 ? u"\n\n"_s : u" "_s;
    }
    return text;
}

QString deltaText(ReplyShape shape, int count)
{
    if (count % 20 == 0 && shape == ReplyShape::shortParagraphs)
        return u" word.\n\n"_s;
    return count % 13 == 0 ? u" word."_s : u" word"_s;
}

struct StreamFigures
{
    double coreShare = 0; // processor time over the time on the clock
    double framesPerDelta = 0;
    double deltasPerSecond = 0;
};

// One app, one reply streamed into its shown conversation at a delta every 20 ms for ten seconds.
std::optional<StreamFigures> streamOnce(StandInService &service, ReplyShape shape, bool software)
{
    QMap<QString, QString> settings{{u"QT_QPA_PLATFORM"_s, u"xcb"_s}};
    settings.insert(u"QT_QUICK_BACKEND"_s, software ? u"software"_s : QString());
    Child app(QCoreApplication::applicationFilePath(), appArguments(service), settings);
    if (!app.line("ready", 120000) || !waitUntil([&] { return service.listening(); }, 30000))
        return std::nullopt;
    // What opening the conversation started settles first.
    idle(2000);
    const QString run = u"run_live_%1"_s.arg(service.nextSequence());
    QJsonObject running = runRecord(run, u"running"_s);
    service.send(u"run.updated"_s, running, run);
    QJsonObject reply{
        {u"id"_s, u"reply"_s},          {u"conversationId"_s, conversationId},           {u"role"_s, u"assistant"_s},
        {u"content"_s, opening(shape)}, {u"sequence"_s, service.nextSequence()},         {u"runId"_s, run},
        {u"status"_s, u"streaming"_s},  {u"createdAt"_s, timeOf(service.nextSequence())}};
    service.send(u"message.created"_s, reply, run);
    // The new row is made and laid out before the deltas are counted.
    idle(1000);

    const auto frames = [&app]() -> std::optional<std::pair<int, qsizetype>> {
        app.tell("frames");
        const std::optional<QByteArray> line = app.line("frames", 30000);
        if (!line)
            return std::nullopt;
        const QList<QByteArray> words = line->split(' ');
        return std::pair(words.value(1).toInt(), qsizetype(words.value(2).toLongLong()));
    };
    const auto framesBefore = frames();
    if (!framesBefore)
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    const double processorBefore = processorSecondsOf(app.pid());
    constexpr int deltas = 500;
    qsizetype length = opening(shape).size();
    for (int count = 1; count <= deltas; ++count) {
        const QString text = deltaText(shape, count);
        length += text.size();
        service.send(u"message.delta"_s, {{u"messageId"_s, u"reply"_s}, {u"text"_s, text}}, run);
        const qint64 due = qint64(count) * 20;
        if (const qint64 wait = due - clock.elapsed(); wait > 0)
            idle(int(wait));
    }
    // Counted once the app has taken every delta in.
    std::optional<std::pair<int, qsizetype>> framesAfter;
    waitUntil(
        [&] {
            framesAfter = frames();
            return !framesAfter || framesAfter->second >= length;
        },
        30000);
    if (!framesAfter || framesAfter->second < length) {
        std::fprintf(stderr, "bench_app: the app took in %lld of %lld characters\n",
                     framesAfter ? qint64(framesAfter->second) : 0, qint64(length));
        return std::nullopt;
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    StreamFigures figures;
    figures.coreShare = (processorSecondsOf(app.pid()) - processorBefore) / elapsed;
    figures.framesPerDelta = double(framesAfter->first - framesBefore->first) / deltas;
    figures.deltasPerSecond = deltas / elapsed;
    reply.insert(u"status"_s, u"complete"_s);
    service.send(u"message.completed"_s, reply, run);
    running.insert(u"status"_s, u"completed"_s);
    service.send(u"run.updated"_s, running, run);
    return figures;
}

bool measureStreaming(int rounds)
{
    const struct
    {
        ReplyShape shape;
        const char *name;
    } shapes[] = {{ReplyShape::shortParagraphs, "short paragraphs"}, {ReplyShape::oneParagraph, "one long paragraph"}};
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        for (const bool software : {true, false})
            for (const auto &shape : shapes)
                std::printf("%-58s not run: no display\n",
                            qPrintable(u"streaming, %1, %2"_s.arg(software ? u"software"_s : u"OpenGL"_s,
                                                                  QString::fromLatin1(shape.name))));
        return true;
    }
    // A conversation short enough to have nothing earlier to load.
    StandInService service(40);
    for (const bool software : {true, false}) {
        for (const auto &shape : shapes) {
            std::vector<double> shares;
            std::vector<double> frames;
            std::vector<double> rates;
            for (int round = 0; round < rounds; ++round) {
                const std::optional<StreamFigures> figures = streamOnce(service, shape.shape, software);
                if (!figures)
                    return false;
                shares.push_back(figures->coreShare * 100);
                frames.push_back(figures->framesPerDelta);
                rates.push_back(figures->deltasPerSecond);
            }
            const Spread share = spreadOf(shares);
            const Spread frame = spreadOf(frames);
            const QString label =
                u"streaming, %1, %2"_s.arg(software ? u"software"_s : u"OpenGL"_s, QString::fromLatin1(shape.name));
            if (software)
                std::printf("%-58s %6.1f%% of a core (%.1f-%.1f), %.2f frames a delta, %.0f deltas/s; goal <= 10%%: "
                            "%s\n",
                            qPrintable(label), share.median, share.low, share.high, frame.median,
                            spreadOf(rates).median, share.median <= 10 ? "met" : "NOT MET");
            else
                std::printf("%-58s %6.1f%% of a core (%.1f-%.1f), %.2f frames a delta (%.2f-%.2f), %.0f deltas/s; "
                            "goal <= 1 frame a delta: %s\n",
                            qPrintable(label), share.median, share.low, share.high, frame.median, frame.low, frame.high,
                            spreadOf(rates).median, frame.median <= 1 ? "met" : "NOT MET");
            std::fflush(stdout);
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--app") == 0)
        return runApp(argc, argv);
    QCoreApplication application(argc, argv);
    const QString row = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    if (!row.isEmpty() && row != u"memory" && row != u"streaming") {
        std::fprintf(stderr, "usage: bench_app [memory|streaming] [rounds]\n");
        return 2;
    }
    std::printf("bench_app, %s at the start\n", bench::machineLoad().c_str());
    std::fflush(stdout);
    if ((row.isEmpty() || row == u"memory") && !measureMemory(rounds))
        return 1;
    std::fflush(stdout);
    if ((row.isEmpty() || row == u"streaming") && !measureStreaming(rounds))
        return 1;
    std::printf("bench_app, %s at the end\n", bench::machineLoad().c_str());
    return 0;
}
