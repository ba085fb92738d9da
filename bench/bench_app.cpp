// What the whole app costs as a user runs it: the shipped `kovs` started as a user starts it, signed in to a
// stand-in service inside this benchmark (HTTP and live events on one loopback address, given as KOV_API_URL)
// with its session stored in a keyring. The keyring is this run's own: a private session bus with
// gnome-keyring's Secret Service, its login keyring unlocked, into which this program writes the session
// through the app's own KeychainSessionStore before any app starts. The app is driven through a small
// library preloaded into it (benchdriver.cpp), which reaches its window only through Qt's meta-object system.
// Each app gets a home, configuration and runtime folder of its own, so no running Kovs or stored state takes
// part.
//
// memory:
// - Resident memory with a conversation of 10,000 messages, all loaded as a user loads them (turned up with the
//   wheel to the top, "Load earlier messages" clicked there, page after page) and then shown at its end,
//   against bench_start's bare window with one line of text, both offscreen in software (goal: at most 60 MB
//   more); the same at its opening, and once the loaded rows were all passed through with the wheel, to the top
//   and back to the end (goal: at most 60 MB more), with the GUI thread's longest pause meanwhile (goal: at most
//   50 ms). Where there is a display, the first again in real windows, app and bare window both: drawn with
//   OpenGL, as a user runs them (goal: at most 60 MB more), and drawn in software, which tells what the window
//   costs from what the OpenGL driver keeps in the process.
// - One PageUp, and one Home, in the transcript at 10,000 rows against the same at 10 rows (offscreen, in
//   software): the GUI thread's processor time from the key until the view has drawn nothing for a second
//   (goal: within 2x, the same few frames), and the resident memory it took (goal: at most 10 MB).
// - Memory given back: six replies of 72 KB streamed one after another into a conversation, which is then
//   closed (another Kov opened) and left for ten seconds, against before it was opened (goal: at most 30 MB
//   more), in a real window when there is a display, else offscreen in software.
// - Memory kept of Kovs left: ten Kovs whose newest reply is of 1 MB opened one after another, each drawn and
//   left, with the window's width kept and changed between them, then another Kov opened and left for ten
//   seconds, against before the first was opened (goal: at most 30 MB more: the three conversations opened last
//   are kept whole, some 8 MB each for a reply of 1 MB, the others given back to the system).
// finished (in a real window when there is a display, else offscreen in software):
// - A finished reply of 1 MB and of 5 MB shown, against one of 1 KB: the time from the completed message
//   being sent to the app, or from the Kov's selection when the reply is its conversation's newest message,
//   to the first frame on screen that shows the reply's last words (goals: within 200 ms at 1 MB and 1 s at
//   5 MB).
// - A Kov whose newest reply is 1 MB or 5 MB reopened, against a Kov of short messages: another Kov opened,
//   then a click on its row in the sidebar; the GUI thread's processor time from the click to the first frame
//   that shows the reply's last words (goals: within 200 ms at 1 MB and 1 s at 5 MB), the time on the clock, and
//   the GUI thread's processor time until nothing has been drawn for a second; and the GUI thread's longest
//   pause meanwhile (goal: at most 50 ms), timed as wheel-through times it.
// streaming (a real window: without a display the rows say so and measure nothing):
// - The processor time of the whole app process while a reply streams at about 50 deltas a second into the
//   shown conversation, as a share of one core: for a reply of short paragraphs and for one long paragraph,
//   with software drawing (goal: at most 10 %) and with OpenGL (the figure is printed, and the frames drawn
//   per delta: goal at most one).
// - A reply streamed to 5 MB and to 20 MB as the stand-in streams a long reply, in a thousand deltas, at 50 deltas
//   a second (offscreen in software): the app's processor time a delta over the last tenth of them against the
//   same over the second tenth (goal: within 1.2x: a delta costs what it costs whatever came before it), and how
//   long after the last delta the app holds the whole reply (goal: within a second).
//
//     bench_app <path to kovs> [memory|finished|streaming|reopened|left] [rounds]   (every group unless one is
//                                       named; reopened: those rows of finished; left: the Kovs left, of memory)
//
// In a smoke run (KOVS_BENCH_SMOKE=1, bench/smoke.h) each row runs one round at the small sizes of sizes(),
// and a row that cannot run fails the program.
// KOVS_BENCH_CHILD_LOG=<file> appends each app's error output (its Qt logging) to that file;
// KOVS_BENCH_HEAPTRACK=<file> runs the apps under heaptrack, for whoever looks for where their memory goes (the
// n-th app started writes <file>.n);
// KOVS_BENCH_PAUSES=1 has the apps write each GUI pause over 40 ms while the wheel turns ("pause <from> <to>
// <GUI thread's ms>", CLOCK_MONOTONIC nanoseconds) to their error output, which KOVS_BENCH_CHILD_LOG keeps, to be
// matched with a profiler's samples (perf record -k CLOCK_MONOTONIC).

#include "storage/sessionstore.h"

#include "machineload.h"
#include "privatekeyring.h"
#include "smoke.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace kov;
using kov::bench::waitUntil;

namespace {

const QString conversationId = u"conv_1"_s;
// The other Kov's conversation: what shows before the measured one is opened, and after it is closed.
const QString otherConversationId = u"conv_2"_s;

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString timeOf(qint64 sequence)
{
    return QDateTime(QDate(2026, 11, 1), QTime(9, 0), Qt::UTC).addSecs(sequence * 30).toString(Qt::ISODateWithMs);
}

// The clock the preloaded driver gives its times on.
qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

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

// What the process holds resident of the OpenGL driver's libraries (Mesa's, LLVM's for its software rasterizer),
// and of anonymous memory (what it allocated, the driver's copies of textures among it), in megabytes.
struct Held
{
    double driver = 0;
    double anonymous = 0;
};

Held heldOf(qint64 pid)
{
    Held held;
    QFile maps(u"/proc/%1/smaps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return held;
    static const QList<QByteArray> driver{"libLLVM", "_dri.so", "libGLX", "libGL.", "libEGL", "libgbm", "libglapi"};
    bool inDriver = false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (!words.isEmpty() && words.first().contains('-') && !words.first().endsWith(':')) {
            const QByteArray path = words.size() > 5 ? words.at(5) : QByteArray();
            inDriver = std::any_of(driver.cbegin(), driver.cend(),
                                   [&](const QByteArray &name) { return path.contains(name); });
        } else if (line.startsWith("Rss:") && inDriver) {
            held.driver += words.value(1).toDouble() / 1024;
        } else if (line.startsWith("Anonymous:")) {
            held.anonymous += words.value(1).toDouble() / 1024;
        }
    }
    return held;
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

// What the rows measure at, or in a smoke run the least that still runs each row through all it does: a long
// conversation loaded page by page, a reply of 72 KB streamed in deltas (which a stand-in that cannot keep up
// with fails), finished replies longer than the short one.
struct Sizes
{
    qint64 messages;
    int replies;
    int secondsClosed;
    qsizetype finished[2];
    int streamedDeltas;
    qsizetype streamedLong[2];
    int longDeltas;
};

const Sizes &sizes()
{
    static const Sizes full{
        10000, 6, 10, {qsizetype(1) << 20, qsizetype(5) << 20}, 500, {qsizetype(5) << 20, qsizetype(20) << 20}, 1000};
    static const Sizes smoke{
        300, 1, 1, {qsizetype(32) << 10, qsizetype(64) << 10}, 50, {qsizetype(64) << 10, qsizetype(256) << 10}, 100};
    return bench::smokeRun() ? smoke : full;
}

// 10,000, as the rows' labels write it.
QString counted(qint64 count)
{
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

QString lengthName(qsizetype length)
{
    return length >= (qsizetype(1) << 20) ? u"%1 MB"_s.arg(length >> 20) : u"%1 KB"_s.arg(length >> 10);
}

// ---- The keyring

// The session every app of the run reads at its start, written as the app writes it.
bool storeSession()
{
    const auto save = []() -> QCoro::Task<bool> {
        try {
            KeychainSessionStore store;
            const SessionPersistence kept = co_await store.save(StoredSession{u"tok_bench"_s, u"user_1"_s, u"ws_1"_s});
            co_return kept == SessionPersistence::remembered;
        } catch (const std::exception &) {
            co_return false;
        }
    };
    if (QCoro::waitFor(save()))
        return true;
    std::fprintf(stderr, "bench_app: the private keyring did not take the session\n");
    return false;
}

// ---- The service

// Message `sequence` of a conversation: a user's question of a line, or a reply of two short paragraphs
// with a little inline Markdown, as most of a long conversation is.
QJsonObject storedMessage(const QString &conversation, qint64 sequence)
{
    const bool user = sequence % 2 == 1;
    QJsonObject message{{u"id"_s, u"%1_m%2"_s.arg(conversation).arg(sequence)},
                        {u"conversationId"_s, conversation},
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

QJsonObject kovRecord(const QString &id, const QString &name, const QString &conversation)
{
    return {{u"id"_s, id},
            {u"workspaceId"_s, u"ws_1"_s},
            {u"name"_s, name},
            {u"instructions"_s, u""_s},
            {u"configVersion"_s, 1},
            {u"conversationId"_s, conversation},
            {u"createdAt"_s, timeOf(0)},
            {u"updatedAt"_s, timeOf(0)}};
}

// The service as far as a signed-in account with two Kovs needs it, at one loopback address: the first Kov's
// conversation of `messages` messages (the newest 50 in the snapshot, older ones in pages), whose newest may
// be a reply given whole; the second's of ten; and the first's live events, which the measure sends (the
// messages they make are in the snapshots served after them, until the next app starts). Anything else is
// answered "not found", as a service without that feature would.
class StandInService : public QObject
{
public:
    explicit StandInService(qint64 messages, QString newestReply = {})
        : m_messages(messages)
        , m_sequence(messages)
        , m_newestReply(std::move(newestReply))
        , m_events(u"stand-in"_s, QWebSocketServer::NonSecureMode)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        connect(&m_events, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *socket = m_events.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
                if (socket->request().url().path().contains(conversationId)) {
                    m_socket = socket;
                    ++m_liveConnections;
                }
            }
        });
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("bench_app: the stand-in service cannot listen");
    }

    // Kovs besides the two, "kov_3" on, each of ten messages whose newest is a reply of `reply` with words of its
    // own at its end, so that no two are one text.
    void addKovs(int count, const QString &reply)
    {
        m_moreKovs = count;
        m_moreReply = reply;
    }

    QUrl url() const { return QUrl(u"http://127.0.0.1:%1"_s.arg(m_server.serverPort())); }
    bool listening() const { return m_socket && m_socket->isValid(); }
    // Whether the app has listened to the first Kov's events on one connection since it started: an app that
    // opened it again had lost it (its pings went unanswered while this fell behind).
    bool keptLive() const { return m_liveConnections <= 1; }

    // An event of the first Kov's conversation, with the conversation's next sequence. A run's state is
    // answered as its last event gave it.
    void send(const QString &type, const QJsonObject &payload, const QString &runId)
    {
        sendText(event(type, payload, runId));
    }
    // The same in two steps, so that writing a long event's text is not timed with the app's work.
    QString event(const QString &type, const QJsonObject &payload, const QString &runId)
    {
        if (type == u"run.updated")
            m_runs.insert(runId, payload);
        keep(type, payload);
        ++m_sequence;
        return QString::fromUtf8(json({{u"schemaVersion"_s, 1},
                                       {u"eventId"_s, u"evt_%1"_s.arg(m_sequence)},
                                       {u"conversationId"_s, conversationId},
                                       {u"sequence"_s, m_sequence},
                                       {u"runId"_s, runId},
                                       {u"type"_s, type},
                                       {u"payload"_s, payload},
                                       {u"createdAt"_s, timeOf(m_sequence)}}));
    }
    void sendText(const QString &text)
    {
        if (m_socket)
            m_socket->sendTextMessage(text);
    }
    qint64 nextSequence() const { return m_sequence + 1; }
    // Each app the measure starts finds the conversation as it was made, without what earlier apps were sent,
    // and its own connections counted.
    void forgetStreamed()
    {
        m_streamed.clear();
        m_streamedById.clear();
        m_liveConnections = 0;
    }

private:
    // A message the events made or changed, kept as a service keeps it: a snapshot the app asks for after them
    // (its live feed asks for one once its stream is open) holds it, as their sequences say it does. A delta
    // adds to the text alone: a JSON object given a longer text at each delta took minutes for one reply of
    // 72 KB, and the app, its events held back meanwhile, lost its live connection.
    void keep(const QString &type, const QJsonObject &payload)
    {
        if (type == u"message.created" || type == u"message.completed") {
            const qint64 sequence = payload.value(u"sequence"_s).toInteger();
            m_streamed.insert(sequence, {payload, payload.value(u"content"_s).toString()});
            m_streamedById.insert(payload.value(u"id"_s).toString(), sequence);
        } else if (type == u"message.delta") {
            const auto found = m_streamed.find(m_streamedById.value(payload.value(u"messageId"_s).toString(), -1));
            if (found != m_streamed.end())
                found->content += payload.value(u"text"_s).toString();
        }
    }

    // An HTTP request once it is all in, or the live events' handshake, handed to the WebSocket server.
    void serve(QTcpSocket *socket)
    {
        const QByteArray head = socket->peek(socket->bytesAvailable());
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = head.left(end).split('\n');
        qsizetype length = 0;
        for (const QByteArray &line : lines) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("upgrade:") && lower.contains("websocket")) {
                socket->disconnect(this);
                m_events.handleConnection(socket);
                return;
            }
            if (lower.startsWith("content-length:"))
                length = lower.mid(15).trimmed().toLongLong();
        }
        if (socket->bytesAvailable() < end + 4 + length)
            return;
        socket->read(end + 4 + length);
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        const QByteArray target = request.value(1);
        const qsizetype question = target.indexOf('?');
        const auto [status, body] = answer(request.value(0), question < 0 ? target : target.left(question),
                                           question < 0 ? QByteArray() : target.mid(question + 1));
        socket->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QJsonObject message(const QString &conversation, qint64 sequence) const
    {
        QJsonObject stored = storedMessage(conversation, sequence);
        if (conversation == conversationId && sequence == m_messages && !m_newestReply.isEmpty()) {
            stored.insert(u"role"_s, u"assistant"_s);
            stored.insert(u"runId"_s, u"run_%1"_s.arg(sequence));
            stored.insert(u"content"_s, m_newestReply);
        } else if (conversation.startsWith(u"conv_more_"_s) && sequence == 10) {
            stored.insert(u"role"_s, u"assistant"_s);
            stored.insert(u"runId"_s, u"run_%1"_s.arg(sequence));
            stored.insert(u"content"_s, m_moreReply + u" The reply of "_s + conversation + u"."_s);
        }
        return stored;
    }

    std::pair<int, QByteArray> answer(const QByteArray &method, const QByteArray &path, const QByteArray &query)
    {
        if (path == "/v1/me")
            return {
                200,
                json({{u"user"_s, QJsonObject{{u"id"_s, u"user_1"_s}, {u"createdAt"_s, timeOf(0)}}},
                      {u"workspace"_s,
                       QJsonObject{{u"id"_s, u"ws_1"_s}, {u"ownerUserId"_s, u"user_1"_s}, {u"createdAt"_s, timeOf(0)}}},
                      {u"signInMethods"_s, QJsonArray()}})};
        QStringList conversations{conversationId, otherConversationId};
        QJsonArray kovs{kovRecord(u"kov_1"_s, u"Scout"_s, conversationId),
                        kovRecord(u"kov_2"_s, u"Scribe"_s, otherConversationId)};
        for (int more = 3; more < 3 + m_moreKovs; ++more) {
            conversations.append(u"conv_more_%1"_s.arg(more));
            kovs.append(kovRecord(u"kov_%1"_s.arg(more), u"Kov %1"_s.arg(more), conversations.last()));
        }
        if (path == "/v1/kovs" && method == "GET")
            return {200, json({{u"kovs"_s, kovs}})};
        if (path == "/v1/approvals")
            return {200, R"({"approvals":[]})"};
        for (const QString &conversation : std::as_const(conversations)) {
            const QByteArray prefix = "/v1/conversations/" + conversation.toUtf8();
            const qint64 messages = conversation == conversationId ? m_messages : 10;
            const qint64 last = conversation == conversationId ? m_sequence : messages;
            if (path == prefix + "/snapshot") {
                QJsonArray recent;
                for (qint64 sequence = std::max<qint64>(1, messages - 49); sequence <= messages; ++sequence)
                    recent.append(message(conversation, sequence));
                QJsonObject snapshot{{u"conversation"_s,
                                      QJsonObject{{u"id"_s, conversation},
                                                  {u"kovId"_s, kovs.at(conversations.indexOf(conversation))[u"id"_s]}}},
                                     {u"lastSequence"_s, last},
                                     {u"queued"_s, QJsonArray()},
                                     {u"pendingSteers"_s, QJsonArray()}};
                if (conversation == conversationId) {
                    for (const Streamed &streamed : std::as_const(m_streamed)) {
                        QJsonObject message = streamed.message;
                        message.insert(u"content"_s, streamed.content);
                        recent.append(message);
                        const QJsonObject run = m_runs.value(message.value(u"runId"_s).toString());
                        if (run.value(u"status"_s) == u"running"_s)
                            snapshot.insert(u"activeRun"_s, run);
                    }
                }
                snapshot.insert(u"recentMessages"_s, recent);
                return {200, json(snapshot)};
            }
            if (path == prefix + "/messages") {
                // The newest `limit` messages before `before`, oldest first.
                const QUrlQuery asked(QString::fromLatin1(query));
                const qint64 before = std::min(asked.queryItemValue(u"before"_s).toLongLong(), messages + 1);
                const qint64 first = std::max<qint64>(1, before - asked.queryItemValue(u"limit"_s).toLongLong());
                QJsonArray page;
                for (qint64 sequence = first; sequence < before; ++sequence)
                    page.append(message(conversation, sequence));
                return {200, json({{u"messages"_s, page}, {u"hasMore"_s, first > 1}})};
            }
            if (path == prefix + "/read")
                return {200, json({{u"conversationId"_s, conversation},
                                   {u"lastReadSequence"_s, last},
                                   {u"lastMessageSequence"_s, last},
                                   {u"unreadCount"_s, 0}})};
        }
        if (path.startsWith("/v1/runs/")) {
            const QString id = QString::fromLatin1(path.mid(int(qstrlen("/v1/runs/"))));
            return {200, json(m_runs.value(id, runRecord(id, u"completed"_s)))};
        }
        if (qEnvironmentVariableIsSet("KOVS_BENCH_VERBOSE"))
            std::fprintf(stderr, "service: not found: %s %s\n", method.constData(), path.constData());
        return {404, R"({"error":{"code":"not_found","message":"Not found"}})"};
    }

    QTcpServer m_server;
    QHash<QString, QJsonObject> m_runs;
    // The messages the events made, by sequence, each with its text so far.
    struct Streamed
    {
        QJsonObject message;
        QString content;
    };
    QMap<qint64, Streamed> m_streamed;
    QHash<QString, qint64> m_streamedById;
    qint64 m_messages;
    qint64 m_sequence;
    QString m_newestReply;
    int m_moreKovs = 0;
    QString m_moreReply;
    QWebSocketServer m_events;
    QPointer<QWebSocket> m_socket;
    int m_liveConnections = 0;
};

// ---- The apps

// The driver preloaded into every program the measure starts, beside this program.
QString driverLibrary()
{
    return QCoreApplication::applicationDirPath() + u"/libkovs_bench_driver.so"_s;
}

// A process started with a home, configuration, data, cache and runtime folder of its own, and the driver
// preloaded: into the bare window too, so that what the driver itself holds falls on both sides.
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
        environment.insert(u"LD_PRELOAD"_s, driverLibrary());
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            if (it.value().isNull())
                environment.remove(it.key());
            else
                environment.insert(it.key(), it.value());
        }
        m_process.setProcessEnvironment(environment);
        const QString profile = qEnvironmentVariable("KOVS_BENCH_HEAPTRACK");
        static int profiled = 0;
        if (!profile.isEmpty() && arguments.isEmpty())
            m_process.start(u"heaptrack"_s,
                            QStringList{u"-o"_s, profile + u'.' + QString::number(++profiled), program});
        else
            m_process.start(program, arguments);
    }

    ~Child()
    {
        m_process.kill();
        m_process.waitForFinished();
        readError();
    }

    qint64 pid() const { return m_process.processId(); }
    double residentMegabytes() const { return residentMegabytesOf(pid()); }

    void tell(const QByteArray &command) { m_process.write(command + '\n'); }

    // The next line on standard output (or, with `onError`, standard error) that starts with `prefix`, the
    // service answering meanwhile; its words after the prefix.
    std::optional<QList<QByteArray>> line(const QByteArray &prefix, int milliseconds, bool onError = false,
                                          bool quiet = false)
    {
        std::optional<QByteArray> found;
        waitUntil(
            [&] {
                m_output += m_process.readAllStandardOutput();
                readError();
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
        if (!found && !quiet)
            std::fprintf(stderr, "%s: no \"%s\" line; it wrote:\n%s\n", qPrintable(m_process.program()),
                         prefix.constData(), m_error.right(4000).constData());
        if (!found)
            return std::nullopt;
        return found->mid(prefix.size()).trimmed().split(' ');
    }

    // A command to the driver, and the words of its answer.
    std::optional<QList<QByteArray>> ask(const QByteArray &command, const QByteArray &answer, int milliseconds)
    {
        tell(command);
        return line(answer, milliseconds);
    }

private:
    // What the process wrote on standard error, kept and, with KOVS_BENCH_CHILD_LOG, appended to that file.
    void readError()
    {
        const QByteArray read = m_process.readAllStandardError();
        m_error += read;
        if (const QString log = qEnvironmentVariable("KOVS_BENCH_CHILD_LOG"); !log.isEmpty() && !read.isEmpty()) {
            QFile file(log);
            if (file.open(QIODevice::Append))
                file.write(read);
        }
    }

    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_error;
    qsizetype m_outputRead = 0;
    qsizetype m_errorRead = 0;
};

// Offscreen in software, unless QT_QPA_PLATFORM names a platform.
QMap<QString, QString> softwareDrawing()
{
    return {{u"QT_QPA_PLATFORM"_s, qEnvironmentVariable("QT_QPA_PLATFORM", u"offscreen"_s)},
            {u"QT_QUICK_BACKEND"_s, u"software"_s}};
}

// A real window when there is a display, drawn as the platform draws (OpenGL under X); else offscreen in
// software.
QMap<QString, QString> platformDrawing()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return softwareDrawing();
    return {{u"QT_QPA_PLATFORM"_s, u"xcb"_s}, {u"QT_QUICK_BACKEND"_s, QString()}};
}

// How platformDrawing() draws, for the rows' figures.
const char *drawingName()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen, software" : "real window";
}

QString kovsProgram;

// The shipped app, started with the service's address, once it has signed in from the stored session and
// lists the account's Kovs.
std::unique_ptr<Child> startApp(StandInService &service, QMap<QString, QString> settings)
{
    service.forgetStreamed();
    settings.insert(u"KOV_API_URL"_s, service.url().toString());
    auto app = std::make_unique<Child>(kovsProgram, QStringList(), settings);
    if (!app->line("signed-in", 120000))
        return nullptr;
    return app;
}

// Opens a Kov and waits for its transcript's rows.
bool open(Child &app, const char *kovId)
{
    return app.ask(QByteArray("open ") + kovId, "opened", 120000).has_value();
}

// The bare window of bench_start, beside this program.
QString bareWindow()
{
    return QCoreApplication::applicationDirPath() + u"/bench_start"_s;
}

// ---- Replies

enum class ReplyShape { shortParagraphs, oneParagraph, proseParagraph, table };

// A reply of about `length` characters: sentences of a little inline Markdown, two to a paragraph or all in
// one, ending with `last` when given. A paragraph of prose has sentences of words in no set order (the same ones
// each time), where the others repeat one sentence. A table is a Markdown table of 300 rows, as the stand-in
// service writes one, each row a long line.
QString replyText(ReplyShape shape, qsizetype length, const QString &last = {})
{
    if (shape == ReplyShape::table) {
        QString text = u"| row | name | value | note |\n|---|---|---|---|\n"_s;
        const qsizetype width = std::max<qsizetype>(30, length / 300);
        for (int row = 0; row < 300; ++row) {
            QString line = u"| r%1 | river | %2 | "_s.arg(row, 4, 10, QLatin1Char('0')).arg(row * 37 % 1000);
            while (line.size() + 2 < width)
                line += u"stones past old mills "_s;
            text += line + u"|\n"_s;
        }
        return text + last;
    }
    static const QStringList words{u"river"_s,  u"stones"_s, u"past"_s,  u"**old mills**"_s, u"while"_s,
                                   u"herons"_s, u"wait"_s,   u"in"_s,    u"the"_s,           u"reeds"_s,
                                   u"by"_s,     u"slowly"_s, u"under"_s, u"bright"_s,        u"`gate`"_s};
    QRandomGenerator random(17);
    QString text;
    for (int sentence = 0; text.size() < length - last.size(); ++sentence) {
        if (shape == ReplyShape::proseParagraph) {
            text += u"The"_s;
            for (int word = 0, count = 6 + random.bounded(10); word < count; ++word)
                text += u' ' + words[random.bounded(int(words.size()))];
            text += u". "_s;
            continue;
        }
        text +=
            u"The river carries stones past **old mills** while herons wait in the reeds by `gate %1`."_s.arg(sentence);
        text += shape == ReplyShape::shortParagraphs && sentence % 2 == 1 ? u"\n\n"_s : u" "_s;
    }
    return text + last;
}

QJsonObject replyMessage(const QString &id, const QString &run, const QString &content, const QString &status,
                         qint64 sequence)
{
    return {{u"id"_s, id},
            {u"conversationId"_s, conversationId},
            {u"role"_s, u"assistant"_s},
            {u"content"_s, content},
            {u"sequence"_s, sequence},
            {u"runId"_s, run},
            {u"status"_s, status},
            {u"createdAt"_s, timeOf(sequence)}};
}

// A reply in the first Kov's conversation, streamed: its run started, the message made with its opening, then
// the rest in deltas at a steady pace, then completed and its run ended.
struct StreamedReply
{
    QString id;
    QString run;
    QString text;
    qint64 sequence = 0;
};

StreamedReply startReply(StandInService &service, const QString &id, const QString &opening)
{
    StreamedReply reply{id, u"run_"_s + id, opening, service.nextSequence() + 1};
    service.send(u"run.updated"_s, runRecord(reply.run, u"running"_s), reply.run);
    service.send(u"message.created"_s, replyMessage(id, reply.run, opening, u"streaming"_s, reply.sequence), reply.run);
    return reply;
}

void streamDeltas(StandInService &service, StreamedReply &reply, const QStringList &deltas, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (int count = 1; count <= deltas.size(); ++count) {
        reply.text += deltas[count - 1];
        service.send(u"message.delta"_s, {{u"messageId"_s, reply.id}, {u"text"_s, deltas[count - 1]}}, reply.run);
        if (const qint64 wait = qint64(count) * milliseconds - clock.elapsed(); wait > 0)
            idle(int(wait));
    }
}

void endReply(StandInService &service, const StreamedReply &reply)
{
    service.send(u"message.completed"_s, replyMessage(reply.id, reply.run, reply.text, u"complete"_s, reply.sequence),
                 reply.run);
    service.send(u"run.updated"_s, runRecord(reply.run, u"completed"_s), reply.run);
}

// Waits until the app holds `length` characters of the message, taken in live: one taken from a snapshot after
// the app lost its live connection measures that, not the row.
bool takenIn(Child &app, const StandInService &service, const QString &messageId, qsizetype length)
{
    qsizetype held = 0;
    waitUntil(
        [&] {
            const auto words = app.ask("frames " + messageId.toUtf8(), "frames", 30000);
            held = words ? words->value(1).toLongLong() : -1;
            return held < 0 || held >= length;
        },
        30000);
    if (held >= length && !service.keptLive()) {
        std::fprintf(stderr, "bench_app: the app lost its live connection while the reply streamed\n");
        return false;
    }
    if (held >= length)
        return true;
    std::fprintf(stderr, "bench_app: the app took in %lld of %lld characters\n", qint64(held), qint64(length));
    return false;
}

// ---- memory

// A key pressed in the transcript: the GUI thread's processor time until the view settled, and the resident
// memory before and after.
struct KeyFigures
{
    double processorMs = 0;
    double busyMs = 0;
    double frames = 0;
    double memoryTaken = 0;
};

std::optional<KeyFigures> press(Child &app, const char *key)
{
    if (!app.ask("settle", "settled", 300000))
        return std::nullopt;
    const double before = app.residentMegabytes();
    const auto words = app.ask(QByteArray("key ") + key, "keyed", 300000);
    if (!words)
        return std::nullopt;
    return KeyFigures{words->value(0).toDouble(), words->value(1).toDouble(), words->value(2).toDouble(),
                      app.residentMegabytes() - before};
}

// An app with the first Kov's conversation open, all of it loaded through "Load earlier messages" when
// `loadAll`, the key pressed once at its end; with the resident memory at its opening and once loaded.
struct Pressed
{
    KeyFigures key;
    double atOpening = 0;
    double loaded = 0;
    double seconds = 0; // loading
    double held = 0;    // the items the list held made once loaded
    double wheeled = 0; // once turned through with the wheel to the top and back to the end
    double wheelSeconds = 0;
    double wheelEvents = 0;
    // The GUI thread's longest pause while turned through, its own processor time in it, and the pauses
    // longer than 50 ms.
    double longestPause = 0;
    double pauseProcessor = 0;
    double longPauses = 0;
    // Once loaded: what it holds of the OpenGL driver and anonymous memory.
    Held holds;
};

std::optional<Pressed> pressOnce(StandInService &service, const char *key, bool loadAll,
                                 const QMap<QString, QString> &drawing = softwareDrawing())
{
    const auto app = startApp(service, drawing);
    if (!app || !open(*app, "kov_1"))
        return std::nullopt;
    Pressed pressed;
    if (loadAll) {
        if (!app->ask("settle", "settled", 300000))
            return std::nullopt;
        idle(1000);
        pressed.atOpening = app->residentMegabytes();
        const auto done = app->ask("load-earlier", "loaded", 900000);
        if (!done)
            return std::nullopt;
        if (done->value(0).toLongLong() != sizes().messages) {
            std::fprintf(stderr, "bench_app: %s rows loaded, not %lld\n", done->value(0).constData(), sizes().messages);
            return std::nullopt;
        }
        pressed.loaded = app->residentMegabytes();
        pressed.holds = heldOf(app->pid());
        pressed.seconds = done->value(1).toDouble();
        pressed.held = done->value(2).toDouble();
        const auto turned = app->ask("wheel-through", "wheeled", 900000);
        if (!turned)
            return std::nullopt;
        pressed.wheeled = app->residentMegabytes();
        pressed.wheelSeconds = turned->value(1).toDouble();
        pressed.wheelEvents = turned->value(0).toDouble();
        pressed.longestPause = turned->value(2).toDouble();
        pressed.pauseProcessor = turned->value(3).toDouble();
        pressed.longPauses = turned->value(4).toDouble();
    }
    const auto end = press(*app, "End");
    const auto figures = end ? press(*app, key) : std::nullopt;
    if (!figures)
        return std::nullopt;
    pressed.key = *figures;
    return pressed;
}

void printKey(const char *key, const std::vector<Pressed> &many, const std::vector<Pressed> &few)
{
    std::vector<double> ratios, manyMs, fewMs, manyMemory, fewMemory, manyBusy, manyFrames;
    for (std::size_t i = 0; i < many.size(); ++i) {
        const KeyFigures &a = many[i].key;
        const KeyFigures &b = few[i].key;
        ratios.push_back(a.processorMs / std::max(0.01, b.processorMs));
        manyMs.push_back(a.processorMs);
        fewMs.push_back(b.processorMs);
        manyMemory.push_back(a.memoryTaken);
        fewMemory.push_back(b.memoryTaken);
        manyBusy.push_back(a.busyMs);
        manyFrames.push_back(a.frames);
    }
    const Spread ratio = spreadOf(ratios);
    const QString label =
        u"one %1, GUI thread, %2 rows / 10 rows"_s.arg(QString::fromLatin1(key), counted(sizes().messages));
    // The same few frames as at 10 rows: the long list makes the page of rows the short one may already hold.
    std::printf("%-58s %6.2fx (%.2f-%.2f; %.0f ms / %.0f ms; %.0f frames over %.0f ms) goal <= 2.00x: %s\n",
                qPrintable(label), ratio.median, ratio.low, ratio.high, spreadOf(manyMs).median, spreadOf(fewMs).median,
                spreadOf(manyFrames).median, spreadOf(manyBusy).median, bench::judged(ratio.median <= 2));
    const Spread memory = spreadOf(manyMemory);
    std::printf("%-58s %+6.1f MB (%.1f-%.1f; at 10 rows %+.1f MB) goal <= +10 MB: %s\n",
                qPrintable(u"  resident memory it took at %1 rows"_s.arg(counted(sizes().messages))), memory.median,
                memory.low, memory.high, spreadOf(fewMemory).median, bench::judged(memory.median <= 10));
}

// The same with the app and the bare window in real windows, as a user runs them, where there is a display: drawn
// with OpenGL, whose driver keeps in the process what a graphics card would keep in its own memory when the
// machine has none to draw with (Mesa's software rasterizer: its copies of every texture, the glyphs of each
// font drawn among them); and, to tell that from what the window itself costs, drawn in software in the same
// real windows. Each printed beside the offscreen row, with what of it is the driver's.
bool measureMemoryInAWindow(StandInService &service, int rounds)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("%-58s not run: no display\n", "  the same in real windows");
        return true;
    }
    const QMap<QString, QString> software{{u"QT_QPA_PLATFORM"_s, u"xcb"_s}, {u"QT_QUICK_BACKEND"_s, u"software"_s}};
    for (const auto &[label, drawing, judged] :
         {std::tuple("  the same in real windows", platformDrawing(), true),
          std::tuple("  the same in real windows drawn in software", software, false)}) {
        std::vector<double> over, driver, anonymous;
        for (int round = 0; round < rounds; ++round) {
            Child window(bareWindow(), {u"--bare-text"_s}, drawing);
            if (!window.line("window shown", 60000, true))
                return false;
            idle(1000);
            const double bare = window.residentMegabytes();
            const Held bareHeld = heldOf(window.pid());
            const std::optional<Pressed> pressed = pressOnce(service, "PageUp", true, drawing);
            if (!pressed)
                return false;
            over.push_back(pressed->loaded - bare);
            driver.push_back(pressed->holds.driver - bareHeld.driver);
            anonymous.push_back(pressed->holds.anonymous - bareHeld.anonymous);
        }
        const Spread memory = spreadOf(over);
        std::printf("%-58s %+6.1f MB (%.1f-%.1f; of it the OpenGL driver's libraries %+.1f MB, anonymous memory "
                    "%+.1f MB)",
                    label, memory.median, memory.low, memory.high, spreadOf(driver).median, spreadOf(anonymous).median);
        if (judged)
            std::printf(" goal <= +60 MB: %s", bench::judged(memory.median <= 60));
        std::printf("\n");
        std::fflush(stdout);
    }
    return true;
}

bool measureMemory(int rounds)
{
    StandInService longConversation(sizes().messages);
    StandInService shortConversation(10);
    std::vector<double> bare;
    std::vector<Pressed> pageUp, home, pageUpFew, homeFew;
    for (int round = 0; round < rounds; ++round) {
        // Which side goes first turns each round.
        constexpr int sides = 5;
        for (int turn = 0; turn < sides; ++turn) {
            const int side = (round + turn) % sides;
            if (side == 0) {
                Child window(bareWindow(), {u"--bare-text"_s}, softwareDrawing());
                if (!window.line("window shown", 60000, true))
                    return false;
                // As bench_start reads it: a second after the first frame.
                idle(1000);
                bare.push_back(window.residentMegabytes());
                continue;
            }
            const bool many = side <= 2;
            const char *key = side % 2 == 1 ? "PageUp" : "Home";
            const std::optional<Pressed> pressed = pressOnce(many ? longConversation : shortConversation, key, many);
            if (!pressed)
                return false;
            (side == 1 ? pageUp : side == 2 ? home : side == 3 ? pageUpFew : homeFew).push_back(*pressed);
        }
    }
    std::vector<double> over, overAtOpening, overWheeled, wheelSeconds, wheelEvents, loaded, seconds, held;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        over.push_back(pageUp[i].loaded - bare[i]);
        overWheeled.push_back(pageUp[i].wheeled - bare[i]);
        wheelSeconds.push_back(pageUp[i].wheelSeconds);
        wheelEvents.push_back(pageUp[i].wheelEvents);
        overAtOpening.push_back(pageUp[i].atOpening - bare[i]);
        loaded.push_back(pageUp[i].loaded);
        seconds.push_back(pageUp[i].seconds);
        held.push_back(pageUp[i].held);
    }
    const Spread memory = spreadOf(over);
    const Spread atOpening = spreadOf(overAtOpening);
    std::printf("%-58s %+6.1f MB (%.1f-%.1f), %.1f MB vs %.1f MB, %d rounds; goal <= +60 MB: %s\n",
                qPrintable(u"resident memory, app with %1 messages - bare window"_s.arg(counted(sizes().messages))),
                memory.median, memory.low, memory.high, spreadOf(loaded).median, spreadOf(bare).median, rounds,
                bench::judged(memory.median <= 60));
    std::printf("%-58s %+6.1f MB (%.1f-%.1f); loading the %s took %.1f s, the list then held %.0f items\n",
                "  the same at its opening, 50 messages", atOpening.median, atOpening.low, atOpening.high,
                qPrintable(counted(sizes().messages)), spreadOf(seconds).median, spreadOf(held).median);
    const Spread wheeled = spreadOf(overWheeled);
    std::printf("%-58s %+6.1f MB (%.1f-%.1f; %.0f strokes of a page, %.1f s) goal <= +60 MB: %s\n",
                "  the same once turned with the wheel to its top and back", wheeled.median, wheeled.low, wheeled.high,
                spreadOf(wheelEvents).median, spreadOf(wheelSeconds).median, bench::judged(wheeled.median <= 60));
    // Both apps that turned through the rows in a round, the one for PageUp and the one for Home.
    std::vector<double> pauses, pauseProcessor, longPauses;
    for (const std::vector<Pressed> *turned : {&pageUp, &home})
        for (const Pressed &pressed : *turned) {
            pauses.push_back(pressed.longestPause);
            pauseProcessor.push_back(pressed.pauseProcessor);
            longPauses.push_back(pressed.longPauses);
        }
    const Spread pause = spreadOf(pauses);
    std::printf("%-58s %6.0f ms (%.0f-%.0f; %.0f ms of it the GUI thread's work; %.0f pauses over 50 ms) goal <= "
                "50 ms: %s\n",
                "  longest GUI pause while turned through with the wheel", pause.median, pause.low, pause.high,
                spreadOf(pauseProcessor).median, spreadOf(longPauses).median, bench::judged(pause.median <= 50));
    printKey("PageUp", pageUp, pageUpFew);
    printKey("Home", home, homeFew);
    std::fflush(stdout);
    return measureMemoryInAWindow(longConversation, rounds);
}

// Six replies of 72 KB streamed into the first Kov's conversation, which is then closed: the resident memory
// before it was opened, with the replies shown, and ten seconds after it was closed (sizes()). In a real window where
// there is one: what a reply's frames leave behind depends on how they are drawn.
bool measureGivenBack(int rounds)
{
    const int replies = sizes().replies;
    constexpr qsizetype replyLength = 72 * 1024;
    // A few words a delta, faster than a service sends them (a reply then streams in nine seconds, not
    // minutes): the app still takes in and draws at most its own pace of frames.
    constexpr qsizetype deltaLength = 40;
    constexpr int deltaMilliseconds = 5;
    StandInService service(10);
    std::vector<double> shown, given;
    for (int round = 0; round < rounds; ++round) {
        const auto app = startApp(service, platformDrawing());
        if (!app || !open(*app, "kov_2") || !app->ask("settle", "settled", 300000))
            return false;
        idle(1000);
        const double before = app->residentMegabytes();
        if (!open(*app, "kov_1") || !waitUntil([&] { return service.listening(); }, 30000))
            return false;
        for (int count = 0; count < replies; ++count) {
            const QString id = u"long_%1_%2"_s.arg(round).arg(count);
            const QString whole = replyText(ReplyShape::shortParagraphs, replyLength);
            StreamedReply reply = startReply(service, id, whole.first(deltaLength));
            QStringList deltas;
            for (qsizetype at = deltaLength; at < whole.size(); at += deltaLength)
                deltas.append(whole.mid(at, deltaLength));
            streamDeltas(service, reply, deltas, deltaMilliseconds);
            endReply(service, reply);
            if (!takenIn(*app, service, id, whole.size()))
                return false;
        }
        if (!app->ask("settle", "settled", 300000))
            return false;
        shown.push_back(app->residentMegabytes() - before);
        if (!open(*app, "kov_2"))
            return false;
        idle(sizes().secondsClosed * 1000);
        given.push_back(app->residentMegabytes() - before);
    }
    const Spread after = spreadOf(given);
    std::printf("%-58s %+6.1f MB (%.1f-%.1f; %s; %+.1f MB with them shown) goal <= +30 MB: %s\n",
                qPrintable(u"memory after %1 72 KB replies and closing - before"_s.arg(
                    replies == 6 ? u"six"_s : QString::number(replies))),
                after.median, after.low, after.high, drawingName(), spreadOf(shown).median,
                bench::judged(after.median <= 30));
    std::fflush(stdout);
    return true;
}

// Ten other Kovs whose newest reply is of 1 MB (sizes()), opened one after another as a user goes through them,
// each drawn and left, the window's width kept or changed before each; then another Kov opened and left for ten
// seconds: the resident memory against before the first was opened. The app keeps the three conversations
// opened last (AccountSession::keptConversations) whole, some 8 MB each for a reply of 1 MB (its text, as read
// to be drawn, its lines), lets the others go and hands their pages back to the system; the lines of every long
// reply laid out stay kept besides, a few hundred kilobytes each, at the width it was last laid out at (goal: at
// most 30 MB more).
bool measureManyOpened(int rounds)
{
    const int kovs = bench::smokeRun() ? 4 : 10;
    const qsizetype length = sizes().finished[0];
    for (const bool widthChanges : {false, true}) {
        StandInService service(10);
        service.addKovs(kovs, replyText(ReplyShape::shortParagraphs, length));
        std::vector<double> kept;
        for (int round = 0; round < rounds; ++round) {
            const auto app = startApp(service, platformDrawing());
            if (!app || !open(*app, "kov_2") || !app->ask("settle", "settled", 300000))
                return false;
            idle(1000);
            const double before = app->residentMegabytes();
            for (int kov = 3; kov < 3 + kovs; ++kov) {
                if (widthChanges && !app->ask("resize " + QByteArray::number(kov % 2 ? 1100 : 1000), "resized", 30000))
                    return false;
                if (!open(*app, QByteArray("kov_" + QByteArray::number(kov)).constData()) ||
                    !app->ask("settle", "settled", 300000))
                    return false;
            }
            if (!open(*app, "kov_2") || !app->ask("settle", "settled", 300000))
                return false;
            idle(sizes().secondsClosed * 1000);
            kept.push_back(app->residentMegabytes() - before);
        }
        const Spread after = spreadOf(kept);
        std::printf("%-58s %+6.1f MB (%.1f-%.1f; %s; three kept) goal <= +30 MB: %s\n",
                    qPrintable(u"memory after %1 Kovs of a %2 reply left%3 - before"_s.arg(
                        kovs == 10 ? u"ten"_s : QString::number(kovs), lengthName(length),
                        widthChanges ? u", width changed"_s : QString())),
                    after.median, after.low, after.high, drawingName(), bench::judged(after.median <= 30));
        std::fflush(stdout);
    }
    return true;
}

// ---- finished

// How long a finished reply of `length` characters takes to show, in milliseconds, `rounds` times, each in a
// fresh app: from its completion reaching the app (`onOpening` false: the reply has streamed its opening,
// then the completed message brings the whole), or from the Kov's selection, the reply being the
// conversation's newest message. A round that shows nothing within `limit` milliseconds ends the rounds.
struct Shown
{
    std::vector<double> milliseconds;
    // The GUI thread's processor time in it.
    std::vector<double> processorMs;
    // On opening: the GUI thread's longest pause from the click until the view settled.
    std::vector<double> longestPauseMs;
    bool timedOut = false;
};

std::optional<Shown> showFinished(qsizetype length, ReplyShape shape, bool onOpening, int rounds, int limit)
{
    Shown shown;
    for (int round = 0; round < rounds && !shown.timedOut; ++round) {
        // Words no other text holds, last in the reply: what its row shows once it has drawn the reply's end.
        const QString last = u" Those are the closing words %1 of %2."_s.arg(round).arg(length);
        const QString whole = replyText(shape, length, last);
        StandInService service(10, onOpening ? whole : QString());
        const auto app = startApp(service, platformDrawing());
        if (!app)
            return std::nullopt;
        double startProcessor = 0;
        const auto settled = [&app, &startProcessor] {
            const auto words = app->ask("settle", "settled", 300000);
            startProcessor = words ? words->value(0).toDouble() : 0;
            return words.has_value();
        };
        qint64 start = 0;
        if (onOpening) {
            if (!open(*app, "kov_2") || !settled())
                return std::nullopt;
            app->tell("watch " + last.trimmed().toUtf8());
            app->tell("pauses");
            // Its row in the sidebar clicked, as a user opens it.
            const auto clicked = app->ask("click kov_1", "clicked", 30000);
            if (!clicked)
                return std::nullopt;
            start = clicked->value(0).toLongLong();
            startProcessor = clicked->value(1).toDouble();
        } else {
            if (!open(*app, "kov_1") || !waitUntil([&] { return service.listening(); }, 30000))
                return std::nullopt;
            StreamedReply reply = startReply(service, u"finished"_s, whole.first(500));
            if (!takenIn(*app, service, reply.id, 500) || !settled())
                return std::nullopt;
            app->tell("watch " + last.trimmed().toUtf8());
            const QString completed =
                service.event(u"message.completed"_s,
                              replyMessage(reply.id, reply.run, whole, u"complete"_s, reply.sequence), reply.run);
            start = monotonicNs();
            service.sendText(completed);
        }
        // Not drawn in time is a figure, not a failure.
        const auto drawn = app->line("drawn", limit, false, true);
        if (drawn) {
            shown.milliseconds.push_back(double(drawn->value(0).toLongLong() - start) / 1e6);
            shown.processorMs.push_back(drawn->value(1).toDouble() - startProcessor);
            if (onOpening) {
                const auto paused = settled() ? app->ask("paused", "paused", 30000) : std::nullopt;
                if (!paused)
                    return std::nullopt;
                shown.longestPauseMs.push_back(paused->value(0).toDouble());
            }
        } else {
            shown.timedOut = true;
        }
    }
    return shown;
}

bool measureFinished(int rounds)
{
    constexpr int limitMs = 20000;
    const char *drawing = drawingName();
    // The GUI thread's time is what the goal judges: a reply of megabytes is laid out by a worker, and its last
    // words show once the worker has laid out what comes before them in their line (its last lines at once, when
    // they start after a break; for a reply in one paragraph, when the whole paragraph is laid out). The time on
    // the clock to the last words on screen is printed beside it.
    const struct
    {
        ReplyShape shape;
        bool onOpening;
        const char *name;
    } cases[] = {{ReplyShape::shortParagraphs, false, ", on completion"},
                 {ReplyShape::shortParagraphs, true, ", on opening"},
                 {ReplyShape::proseParagraph, true, " in one paragraph, on opening"},
                 {ReplyShape::oneParagraph, true, " of one sentence again and again"}};
    for (const auto &shown : cases) {
        const std::optional<Shown> small = showFinished(1024, shown.shape, shown.onOpening, rounds, limitMs);
        if (!small)
            return false;
        const Spread base = spreadOf(small->milliseconds);
        for (const auto &[length, goal] :
             {std::pair(sizes().finished[0], 200.0), std::pair(sizes().finished[1], 1000.0)}) {
            const std::optional<Shown> large = showFinished(length, shown.shape, shown.onOpening, rounds, limitMs);
            if (!large)
                return false;
            const QString label =
                u"finished reply shown, %1%2, GUI thread"_s.arg(lengthName(length), QString::fromLatin1(shown.name));
            if (large->timedOut) {
                std::printf("%-58s not shown within %d ms (%s; 1 KB: %.0f ms) goal <= %.0f ms: %s\n", qPrintable(label),
                            limitMs, drawing, base.median, goal, bench::judged(false));
            } else {
                const Spread processor = spreadOf(large->processorMs);
                const Spread time = spreadOf(large->milliseconds);
                std::printf("%-58s %6.0f ms (%.0f-%.0f; last words on screen after %.0f ms on the clock, %.0f-%.0f; "
                            "%s; 1 KB: %.0f ms, %.0f ms on the clock) goal <= %.0f ms: %s\n",
                            qPrintable(label), processor.median, processor.low, processor.high, time.median, time.low,
                            time.high, drawing, spreadOf(small->processorMs).median, base.median, goal,
                            bench::judged(processor.median <= goal));
                if (shown.onOpening) {
                    const Spread pause = spreadOf(large->longestPauseMs);
                    std::printf("%-58s %6.0f ms (%.0f-%.0f; 1 KB: %.0f ms) goal <= 50 ms: %s\n",
                                "  longest GUI pause until settled", pause.median, pause.low, pause.high,
                                spreadOf(small->longestPauseMs).median, bench::judged(pause.median <= 50));
                }
            }
            std::fflush(stdout);
        }
    }
    return true;
}

// A Kov reopened as a user does it, in an app of its own: another Kov opened, then a click on the Kov's row in
// the sidebar, until the first frame that shows its newest reply's last words, `rounds` times. The GUI
// thread's processor time and the time on the clock from the click.
class Reopened
{
public:
    Reopened(qsizetype length, QString name)
        : name(std::move(name))
        , m_last(u" Those are the closing words of a reply of %1."_s.arg(length))
        , m_service(10, replyText(ReplyShape::shortParagraphs, length, m_last))
    {}

    // The app, with the Kov opened once and left.
    bool start()
    {
        m_app = startApp(m_service, platformDrawing());
        return m_app && open(*m_app, "kov_2") && reopen(true) && open(*m_app, "kov_2") && settled();
    }

    // One reopening: the Kov clicked, and another opened again once it has drawn its reply.
    bool round()
    {
        if (timedOut)
            return true;
        return reopen(false) && open(*m_app, "kov_2") && settled();
    }

    const QString name;
    std::vector<double> processorMs;
    std::vector<double> wallMs;
    // To the end of what the click started: until no frame has been drawn for a second.
    std::vector<double> settledMs;
    // The GUI thread's longest pause from the click until settled, and its pauses over 50 ms.
    std::vector<double> longestPauseMs;
    std::vector<double> longPauses;
    bool timedOut = false;
    static constexpr int limitMs = 20000;

private:
    bool settled() { return m_app->ask("settle", "settled", 300000).has_value(); }

    bool reopen(bool first)
    {
        m_app->tell("watch " + m_last.trimmed().toUtf8());
        m_app->tell("pauses");
        const auto clicked = m_app->ask("click kov_1", "clicked", 30000);
        if (!clicked)
            return false;
        // Not drawn in time is a figure, not a failure.
        const auto drawn = m_app->line("drawn", limitMs, false, true);
        if (!drawn) {
            timedOut = true;
            return true;
        }
        const auto settled = m_app->ask("settle", "settled", 300000);
        if (!settled)
            return false;
        const auto paused = m_app->ask("paused", "paused", 30000);
        if (!paused)
            return false;
        if (!first) {
            wallMs.push_back(double(drawn->value(0).toLongLong() - clicked->value(0).toLongLong()) / 1e6);
            processorMs.push_back(drawn->value(1).toDouble() - clicked->value(1).toDouble());
            settledMs.push_back(settled->value(0).toDouble() - clicked->value(1).toDouble());
            longestPauseMs.push_back(paused->value(0).toDouble());
            longPauses.push_back(paused->value(2).toDouble());
        }
        return true;
    }

    QString m_last;
    StandInService m_service;
    std::unique_ptr<Child> m_app;
};

bool measureReopened(int rounds)
{
    // The three apps stay up together and take their turns in each round, so a drift in the machine's speed
    // falls on all.
    std::vector<std::unique_ptr<Reopened>> sides;
    sides.push_back(std::make_unique<Reopened>(300, u"short messages"_s));
    for (const qsizetype length : sizes().finished)
        sides.push_back(std::make_unique<Reopened>(length, lengthName(length)));
    for (const auto &side : sides)
        if (!side->start())
            return false;
    for (int round = 0; round < rounds; ++round)
        for (std::size_t turn = 0; turn < sides.size(); ++turn)
            if (!sides[(std::size_t(round) + turn) % sides.size()]->round())
                return false;
    const Reopened &base = *sides[0];
    const double baseProcessor = spreadOf(base.processorMs).median;
    const double baseWall = spreadOf(base.wallMs).median;
    for (const auto &[side, goal] : {std::pair(sides[1].get(), 200.0), std::pair(sides[2].get(), 1000.0)}) {
        const QString label = u"finished reply reopened, %1, GUI thread"_s.arg(side->name);
        // A round not drawn in time ends that side's rounds.
        if (side->timedOut) {
            std::printf("%-58s not drawn within %d ms (%s; short messages: %.0f ms) goal <= %.0f ms: %s\n",
                        qPrintable(label), Reopened::limitMs, drawingName(), baseProcessor, goal, bench::judged(false));
            continue;
        }
        const Spread processor = spreadOf(side->processorMs);
        const Spread wall = spreadOf(side->wallMs);
        std::printf("%-58s %6.0f ms (%.0f-%.0f; %.0f ms on the clock, %.0f-%.0f; %.0f ms until settled; %s; short "
                    "messages: %.0f ms, %.0f ms on the clock, %.0f ms until settled; %zu rounds) goal <= %.0f ms: %s\n",
                    qPrintable(label), processor.median, processor.low, processor.high, wall.median, wall.low,
                    wall.high, spreadOf(side->settledMs).median, drawingName(), baseProcessor, baseWall,
                    spreadOf(base.settledMs).median, side->processorMs.size(), goal,
                    bench::judged(processor.median <= goal));
        const Spread pause = spreadOf(side->longestPauseMs);
        std::printf("%-58s %6.0f ms (%.0f-%.0f; %.0f pauses over 50 ms; short messages: %.0f ms) goal <= 50 ms: %s\n",
                    qPrintable(u"  longest GUI pause while it opens"_s), pause.median, pause.low, pause.high,
                    spreadOf(side->longPauses).median, spreadOf(base.longestPauseMs).median,
                    bench::judged(pause.median <= 50));
    }
    std::fflush(stdout);
    return true;
}

// A Kov whose newest reply is a finished table of a megabyte (a short question and answer before it), opened at
// its end in an app of its own; Home pressed in its transcript. The GUI thread's processor time from the key
// until the view settled (goal: at most 100 ms), the resident memory Home took, and what the app holds once
// another Kov is opened and a few seconds have passed, against before the Kov was opened (goal: at most 30 MB
// more: what Home laid out is given back).
bool measureHomeInTable(int rounds)
{
    const qsizetype length = sizes().finished[0];
    std::vector<double> processor;
    std::vector<double> taken;
    std::vector<double> kept;
    for (int round = 0; round < rounds; ++round) {
        StandInService service(2, replyText(ReplyShape::table, length, u" The table ends here."_s));
        const auto app = startApp(service, softwareDrawing());
        if (!app || !open(*app, "kov_2") || !app->ask("settle", "settled", 300000))
            return false;
        idle(1000);
        const double before = app->residentMegabytes();
        if (!open(*app, "kov_1"))
            return false;
        const std::optional<KeyFigures> home = press(*app, "Home");
        if (!home)
            return false;
        processor.push_back(home->processorMs);
        taken.push_back(home->memoryTaken);
        if (!open(*app, "kov_2") || !app->ask("settle", "settled", 300000))
            return false;
        idle(3000);
        kept.push_back(app->residentMegabytes() - before);
    }
    const Spread time = spreadOf(processor);
    const Spread left = spreadOf(kept);
    std::printf("%-58s %6.0f ms (%.0f-%.0f; offscreen, software) goal <= 100 ms: %s\n",
                qPrintable(u"Home in a finished table of %1, GUI thread"_s.arg(lengthName(length))), time.median,
                time.low, time.high, bench::judged(time.median <= 100));
    std::printf("%-58s %+6.1f MB (%+.1f to %+.1f; Home itself took %+.1f MB) goal <= 30 MB: %s\n",
                qPrintable(u"Home in a finished table of %1, memory once left"_s.arg(lengthName(length))), left.median,
                left.low, left.high, spreadOf(taken).median, bench::judged(left.median <= 30));
    std::fflush(stdout);
    return true;
}

// ---- streaming

// The wheel turned through the transcript, from its end to its top a step each frame and back with End, while a
// reply streams in at its end at about 50 deltas a second: the GUI thread's longest pause meanwhile (goal: at
// most 50 ms), offscreen in software.
bool measureWheelWhileStreaming(int rounds)
{
    std::vector<double> longest;
    std::vector<double> own;
    std::vector<double> longPauses;
    for (int round = 0; round < rounds; ++round) {
        // A conversation short enough to have nothing earlier to load: the wheel's way ends at its top.
        StandInService service(40);
        const auto app = startApp(service, softwareDrawing());
        if (!app || !open(*app, "kov_1") || !waitUntil([&] { return service.listening(); }, 30000) ||
            !app->ask("settle", "settled", 300000))
            return false;
        const QString text = replyText(ReplyShape::proseParagraph, 200 * 1024);
        StreamedReply reply = startReply(service, u"wheeled"_s, text.first(200));
        app->tell("wheel-through");
        std::optional<QList<QByteArray>> wheeled;
        for (qsizetype at = 200; !wheeled && at < text.size(); at += 60) {
            streamDeltas(service, reply, {text.mid(at, 60)}, 20);
            wheeled = app->line("wheeled", 1, false, true);
        }
        if (!wheeled)
            wheeled = app->line("wheeled", 300000);
        if (!wheeled)
            return false;
        endReply(service, reply);
        longest.push_back(wheeled->value(2).toDouble());
        own.push_back(wheeled->value(3).toDouble());
        longPauses.push_back(wheeled->value(4).toDouble());
    }
    const Spread pause = spreadOf(longest);
    std::printf("%-58s %6.0f ms (%.0f-%.0f; the app's own work in it %.0f ms; %.0f pauses over 50 ms; offscreen, "
                "software) goal <= 50 ms: %s\n",
                "wheel turned while a reply streams, longest pause", pause.median, pause.low, pause.high,
                spreadOf(own).median, spreadOf(longPauses).median, bench::judged(pause.median <= 50));
    std::fflush(stdout);
    return true;
}

struct StreamFigures
{
    double coreShare = 0; // processor time over the time on the clock
    double framesPerDelta = 0;
    double deltasPerSecond = 0;
};

// The `count`th delta of a reply: a word, and now and then the end of a sentence, or in short paragraphs of a
// paragraph.
QString deltaText(ReplyShape shape, int count)
{
    if (count % 20 == 0 && shape == ReplyShape::shortParagraphs)
        return u" word.\n\n"_s;
    return count % 13 == 0 ? u" word."_s : u" word"_s;
}

// One app, one reply streamed into its shown conversation at a delta every 20 ms for ten seconds, after an
// opening of about 8 KB.
std::optional<StreamFigures> streamOnce(StandInService &service, ReplyShape shape, bool software)
{
    QMap<QString, QString> settings{{u"QT_QPA_PLATFORM"_s, u"xcb"_s}};
    settings.insert(u"QT_QUICK_BACKEND"_s, software ? u"software"_s : QString());
    const auto app = startApp(service, settings);
    if (!app || !open(*app, "kov_1") || !waitUntil([&] { return service.listening(); }, 30000))
        return std::nullopt;
    // What opening the conversation started settles first.
    idle(2000);
    const QString id = u"reply_%1"_s.arg(service.nextSequence());
    StreamedReply reply = startReply(service, id, replyText(shape, 8000));
    // The new row is made and laid out before the deltas are counted.
    idle(1000);

    const auto frames = [&]() -> std::optional<std::pair<int, qsizetype>> {
        const auto words = app->ask("frames " + id.toUtf8(), "frames", 30000);
        if (!words)
            return std::nullopt;
        return std::pair(words->value(0).toInt(), qsizetype(words->value(1).toLongLong()));
    };
    const auto framesBefore = frames();
    if (!framesBefore)
        return std::nullopt;
    const int deltas = sizes().streamedDeltas;
    QStringList texts;
    for (int count = 1; count <= deltas; ++count)
        texts.append(deltaText(shape, count));
    QElapsedTimer clock;
    clock.start();
    const double processorBefore = processorSecondsOf(app->pid());
    streamDeltas(service, reply, texts, 20);
    // Counted once the app has taken every delta in.
    if (!takenIn(*app, service, id, reply.text.size()))
        return std::nullopt;
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const auto framesAfter = frames();
    if (!framesAfter)
        return std::nullopt;
    StreamFigures figures;
    figures.coreShare = (processorSecondsOf(app->pid()) - processorBefore) / elapsed;
    figures.framesPerDelta = double(framesAfter->first - framesBefore->first) / deltas;
    figures.deltasPerSecond = deltas / elapsed;
    endReply(service, reply);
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
        // A smoke run is there to see each row run.
        return !bench::smokeRun();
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
                            spreadOf(rates).median, bench::judged(share.median <= 10));
            else
                std::printf("%-58s %6.1f%% of a core (%.1f-%.1f), %.2f frames a delta (%.2f-%.2f), %.0f deltas/s; "
                            "goal <= 1 frame a delta: %s\n",
                            qPrintable(label), share.median, share.low, share.high, frame.median, frame.low, frame.high,
                            spreadOf(rates).median, bench::judged(frame.median <= 1));
            std::fflush(stdout);
        }
    }
    return true;
}

// One app, a reply of `length` characters streamed into its shown conversation in `sizes().longDeltas` deltas, 20
// ms apart: the processor time a delta over the second tenth of them and over the last tenth, and the time from
// the last delta sent to the app holding the whole reply.
struct LongStream
{
    double earlyMs = 0;
    double lateMs = 0;
    double caughtUpMs = 0;
};

std::optional<LongStream> streamLong(StandInService &service, qsizetype length)
{
    const auto app = startApp(service, softwareDrawing());
    if (!app || !open(*app, "kov_1") || !waitUntil([&] { return service.listening(); }, 30000) ||
        !app->ask("settle", "settled", 300000))
        return std::nullopt;
    const QString id = u"long_%1"_s.arg(service.nextSequence());
    const QString text = replyText(ReplyShape::oneParagraph, length);
    StreamedReply reply = startReply(service, id, QString());
    idle(1000);
    const int count = sizes().longDeltas;
    const qsizetype each = text.size() / count + 1;
    const int tenth = count / 10;
    double marks[3] = {};
    QElapsedTimer clock;
    for (int at = 0; at < count; ++at) {
        if (at == tenth)
            marks[0] = processorSecondsOf(app->pid());
        else if (at == 2 * tenth)
            marks[1] = processorSecondsOf(app->pid());
        else if (at == count - tenth)
            marks[2] = processorSecondsOf(app->pid());
        streamDeltas(service, reply, {text.mid(at * each, each)}, 20);
    }
    const double end = processorSecondsOf(app->pid());
    clock.start();
    if (!takenIn(*app, service, id, reply.text.size()))
        return std::nullopt;
    LongStream figures;
    figures.caughtUpMs = double(clock.elapsed());
    figures.earlyMs = (marks[1] - marks[0]) * 1000 / tenth;
    figures.lateMs = (end - marks[2]) * 1000 / tenth;
    endReply(service, reply);
    return figures;
}

bool measureLongStreams(int rounds)
{
    for (const qsizetype length : sizes().streamedLong) {
        std::vector<double> ratios;
        std::vector<double> early;
        std::vector<double> late;
        std::vector<double> caughtUp;
        for (int round = 0; round < rounds; ++round) {
            // A conversation short enough to have nothing earlier to load.
            StandInService service(40);
            const std::optional<LongStream> figures = streamLong(service, length);
            if (!figures)
                return false;
            ratios.push_back(figures->earlyMs > 0 ? figures->lateMs / figures->earlyMs : 0);
            early.push_back(figures->earlyMs);
            late.push_back(figures->lateMs);
            caughtUp.push_back(figures->caughtUpMs);
        }
        const Spread ratio = spreadOf(ratios);
        const QString label = u"a reply streamed to %1, a delta late / early"_s.arg(lengthName(length));
        std::printf("%-58s %6.2fx (%.2f-%.2f; %.2f ms / %.2f ms of processor time; offscreen, software) goal <= "
                    "1.20x: %s\n",
                    qPrintable(label), ratio.median, ratio.low, ratio.high, spreadOf(late).median,
                    spreadOf(early).median, bench::judged(ratio.median <= 1.2));
        const Spread behind = spreadOf(caughtUp);
        std::printf("%-58s %6.0f ms (%.0f-%.0f) goal <= 1000 ms: %s\n",
                    qPrintable(u"  the whole %1 held after its last delta"_s.arg(lengthName(length))), behind.median,
                    behind.low, behind.high, bench::judged(behind.median <= 1000));
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString row = arguments.value(2);
    const int rounds = arguments.size() > 3 ? std::max(1, arguments.value(3).toInt()) : bench::smokeRun() ? 1 : 3;
    if (arguments.size() < 2 || (!row.isEmpty() && row != u"memory" && row != u"finished" && row != u"streaming" &&
                                 row != u"reopened" && row != u"left")) {
        std::fprintf(stderr, "usage: bench_app <path to kovs> [memory|finished|streaming|reopened|left] [rounds]\n");
        return 2;
    }
    kovsProgram = arguments.value(1);
    bench::PrivateKeyring keyring;
    if (!keyring.start("bench_app") || !storeSession())
        return 1;
    std::printf("bench_app, %s at the start\n", bench::machineLoad().c_str());
    std::fflush(stdout);
    // Measured in the event loop, which then ends as an app's does: what KovKit ends with it (the keyring's
    // thread, whose connection to the bus would otherwise end this process when the private bus goes) ends
    // before the keyring.
    QTimer::singleShot(0, &application, [&row, rounds] {
        const auto asked = [&row](QStringView group) { return row.isEmpty() || row == group; };
        bool measured =
            !asked(u"memory") || (measureMemory(rounds) && measureGivenBack(rounds) && measureManyOpened(rounds));
        measured = measured && (!asked(u"finished") ||
                                (measureFinished(rounds) && measureReopened(rounds) && measureHomeInTable(rounds)));
        measured = measured && (row != u"reopened" || measureReopened(rounds));
        measured = measured && (row != u"left" || measureManyOpened(rounds));
        measured = measured && (!asked(u"streaming") || (measureWheelWhileStreaming(rounds) &&
                                                         measureStreaming(rounds) && measureLongStreams(rounds)));
        QCoreApplication::exit(measured ? 0 : 1);
    });
    if (QCoreApplication::exec() != 0)
        return 1;
    std::printf("bench_app, %s at the end\n", bench::machineLoad().c_str());
    return 0;
}
