// The conversation screen's rules: when the welcome state shows, which drops are taken (a routine's history
// refuses files with a sentence), the screen's life on and off screen, the announcements it passes on, the
// panels its actions open, and which transcript rows count as seen.

#include "conversation/conversationscreen.h"
#include "conversation/transcriptreadtracker.h"
#include "shell/panelrouter.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_conversationscreen {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

struct Fixture : ConversationHarness
{
    qint64 sequence = 0;
    void live(EventPayload payload) { model->sync()->apply(envelope(++sequence, std::move(payload))); }
};

} // namespace

class TestConversationScreen : public QObject
{
    Q_OBJECT

private slots:
    void showsWelcome_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("looseToolCalls");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("welcome");
        QTest::newRow("empty and settled") << 0 << 0 << false << false << false << true;
        QTest::newRow("a message") << 1 << 0 << false << false << false << false;
        QTest::newRow("tool calls without a message") << 0 << 2 << false << false << false << false;
        QTest::newRow("still loading") << 0 << 0 << true << false << false << false;
        QTest::newRow("a routine's history") << 0 << 0 << false << true << false << false;
        QTest::newRow("older messages on the service") << 0 << 0 << false << false << true << false;
    }
    void showsWelcome()
    {
        QFETCH(int, messages);
        QFETCH(int, looseToolCalls);
        QFETCH(bool, loading);
        QFETCH(bool, readOnly);
        QFETCH(bool, hasMore);
        QFETCH(bool, welcome);
        QCOMPARE(ConversationScreen::showsWelcome({messages, looseToolCalls, loading, readOnly, hasMore}), welcome);
    }

    // The screen follows the model: an empty conversation welcomes once its load is over.
    void welcomeFollowsTheModel()
    {
        Fixture f;
        ConversationModel &model = f.make();
        ConversationScreen screen;
        screen.setKov(f.kov());
        screen.setConversation(&model);
        QVERIFY(screen.showsWelcome());
        QSignalSpy changed(&screen, &ConversationScreen::showsWelcomeChanged);
        f.install(snapshot(2, {message(u"u1"_s, 1, MessageRole::user), message(u"a1"_s, 2)}));
        QVERIFY(!changed.isEmpty());
        QVERIFY(!screen.showsWelcome());
        model.setIsReadOnly(true);
        f.install(snapshot(2, {}));
        QVERIFY(!screen.showsWelcome());
    }

    void fileUrls_data()
    {
        QTest::addColumn<QList<QUrl>>("dropped");
        QTest::addColumn<QList<QUrl>>("kept");
        const QUrl a = QUrl::fromLocalFile(u"/tmp/a.pdf"_s);
        const QUrl b = QUrl::fromLocalFile(u"/tmp/b.txt"_s);
        const QUrl web(u"https://example.com/a.pdf"_s);
        QTest::newRow("files, in order") << QList<QUrl>{b, a} << QList<QUrl>{b, a};
        QTest::newRow("links only") << QList<QUrl>{web, QUrl(u"mailto:a@example.com"_s)} << QList<QUrl>{};
        QTest::newRow("a mix keeps the files") << QList<QUrl>{web, a, web, b} << QList<QUrl>{a, b};
        QTest::newRow("an empty file URL") << QList<QUrl>{QUrl(u"file:"_s)} << QList<QUrl>{};
        QTest::newRow("nothing") << QList<QUrl>{} << QList<QUrl>{};
    }
    void fileUrls()
    {
        QFETCH(QList<QUrl>, dropped);
        QFETCH(QList<QUrl>, kept);
        QCOMPARE(ConversationScreen::fileUrls(dropped), kept);
    }

    // Dropped files go to the uploads, except on a routine's history, which says why it takes none.
    void drops_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("notice");
        QTest::newRow("a file") << false << true << true << QString();
        QTest::newRow("only a link") << false << false << false << QString();
        QTest::newRow("a file on a routine's history")
            << true << true << false << u"This is the history of a routine. It takes no files."_s;
        QTest::newRow("only a link on a routine's history") << true << false << false << QString();
    }
    void drops()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, withFile);
        QFETCH(bool, accepted);
        QFETCH(QString, notice);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"notes.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("some notes");
        file.close();

        Fixture f;
        ConversationModel &model = f.make();
        model.setIsReadOnly(readOnly);
        ConversationScreen screen;
        screen.setKov(f.kov());
        screen.setConversation(&model);
        QList<QUrl> urls{QUrl(u"https://example.com/x"_s)};
        if (withFile)
            urls.append(QUrl::fromLocalFile(path));
        QCOMPARE(screen.drop(urls), accepted);
        QCOMPARE(screen.dropNotice(), notice);
        if (accepted) {
            QTRY_COMPARE(model.uploads()->items().size(), qsizetype(1));
            QCOMPARE(model.uploads()->items().at(0).fileName, u"notes.txt"_s);
        } else {
            drainEventLoop();
            QVERIFY(model.uploads()->isEmpty());
        }
        screen.clearDropNotice();
        QCOMPARE(screen.dropNotice(), QString());
    }

    // Appearing hands over the record, loads, listens and loads the skills; a newer record follows;
    // disappearing stops listening.
    void lifeOnScreen()
    {
        Fixture f;
        ConversationModel &model = f.make();
        f.api->answer(u"snapshot"_s, snapshot(1, {message(u"a1"_s, 1)}));
        ConversationScreen screen;
        Kov record = f.kov();
        record.name = u"Scout Prime"_s;
        screen.setKov(record);
        screen.setConversation(&model);
        QCOMPARE(model.kovName(), u"Scout"_s); // nothing before it shows

        screen.appear();
        QCOMPARE(model.kovName(), u"Scout Prime"_s);
        QTRY_VERIFY(model.isListening());
        QCOMPARE(model.store()->messages().size(), qsizetype(1));
        QCOMPARE(f.events->producers.size(), 1);
        const qsizetype loads = f.api->callCount(u"snapshot"_s);
        screen.appear(); // once only
        drainEventLoop();
        QCOMPARE(f.api->callCount(u"snapshot"_s), loads);
        QCOMPARE(f.events->producers.size(), 1);

        record.name = u"Scout Two"_s;
        screen.setKov(record);
        QCOMPARE(model.kovName(), u"Scout Two"_s);
        record.archivedAt = at(9);
        screen.setKov(record);
        QVERIFY(model.isArchived());
        QVERIFY(screen.kovIsArchived());

        screen.disappear();
        QVERIFY(!model.isListening());
    }

    // What the model says while the screen shows is passed on, each time it says it; what it said before the
    // screen showed, or after it went, is not.
    void announcements()
    {
        Fixture f;
        ConversationModel &model = f.make();
        f.install(snapshot(5, {}, run(u"r1"_s, RunStatus::running, u"op_run"_s, 1)));
        f.sequence = 5;
        drainEventLoop();
        f.live(EventPayload(EventType::runUpdated, run(u"r1"_s, RunStatus::completed, u"op_run"_s, 1)));
        drainEventLoop();
        QVERIFY(model.announcer()->announcement());

        ConversationScreen screen;
        screen.setKov(f.kov());
        screen.setConversation(&model);
        QSignalSpy said(&screen, &ConversationScreen::announce);
        f.api->answer(u"snapshot"_s, snapshot(6, {}));
        screen.appear();
        drainEventLoop();
        QCOMPARE(said.size(), 0);

        for (const auto &[id, status] :
             {std::pair(u"r2"_s, RunStatus::running), std::pair(u"r2"_s, RunStatus::completed),
              std::pair(u"r3"_s, RunStatus::running)}) {
            f.live(EventPayload(EventType::runUpdated, run(id, status, u"op_run"_s, 2)));
            drainEventLoop();
        }
        QCOMPARE(said.size(), 3);
        QCOMPARE(said.at(0).at(0).toString(), u"Scout is working"_s);
        QCOMPARE(said.at(1).at(0).toString(), u"Done"_s);
        QCOMPARE(said.at(2).at(0).toString(), u"Scout is working"_s);

        screen.disappear();
        f.live(EventPayload(EventType::runUpdated, run(u"r3"_s, RunStatus::completed, u"op_run"_s, 2)));
        drainEventLoop();
        QCOMPARE(said.size(), 3);
    }

    // Every panel the screen opens replaces whatever was open.
    void panelsReplaceTheStack_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<InspectorPanel::Kind>("kind");
        QTest::newRow("a file") << u"file"_s << InspectorPanel::Kind::FilePreview;
        QTest::newRow("connections") << u"connections"_s << InspectorPanel::Kind::Connections;
        QTest::newRow("routines") << u"routines"_s << InspectorPanel::Kind::Routines;
        QTest::newRow("a task") << u"task"_s << InspectorPanel::Kind::Task;
        QTest::newRow("a task tree") << u"tree"_s << InspectorPanel::Kind::TaskTree;
    }
    void panelsReplaceTheStack()
    {
        QFETCH(QString, action);
        QFETCH(InspectorPanel::Kind, kind);
        Fixture f;
        ConversationModel &model = f.make();
        PanelRouter panels;
        panels.setStack(
            {InspectorPanel::make(InspectorPanel::Kind::Settings), InspectorPanel::make(InspectorPanel::Kind::Files)});
        ConversationScreen screen;
        screen.setKov(f.kov());
        screen.setConversation(&model);
        screen.setPanels(&panels);
        if (action == u"file"_s)
            screen.openFile(u"file_1"_s, u"notes.txt"_s, u"text/plain"_s);
        else if (action == u"connections"_s)
            screen.openConnections();
        else if (action == u"routines"_s)
            screen.openRoutines();
        else if (action == u"task"_s)
            screen.openTask(u"task_1"_s);
        else
            screen.openTree(u"run_1"_s);
        QCOMPARE(panels.depth(), 1);
        QCOMPARE(panels.currentKind(), kind);
        QCOMPARE(panels.current()->kovId().isEmpty(), !InspectorPanel::isKovScoped(kind));
    }

    // A row counts as seen only while it overlaps the viewport of the active window.
    void rowSeen_data()
    {
        QTest::addColumn<QRectF>("row");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("seen");
        // The viewport is 400 wide and 600 high.
        QTest::newRow("inside") << QRectF(0, 100, 400, 80) << true << true;
        QTest::newRow("inside, window not active") << QRectF(0, 100, 400, 80) << false << false;
        QTest::newRow("cut by the top edge") << QRectF(0, -70, 400, 80) << true << true;
        QTest::newRow("cut by the bottom edge") << QRectF(0, 590, 400, 80) << true << true;
        QTest::newRow("taller than the viewport") << QRectF(0, -100, 400, 900) << true << true;
        QTest::newRow("just above, touching") << QRectF(0, -80, 400, 80) << true << false;
        QTest::newRow("just below, touching") << QRectF(0, 600, 400, 80) << true << false;
        QTest::newRow("in the cache above") << QRectF(0, -400, 400, 80) << true << false;
        QTest::newRow("in the cache below") << QRectF(0, 900, 400, 80) << true << false;
        QTest::newRow("no height") << QRectF(0, 100, 400, 0) << true << false;
    }
    void rowSeen()
    {
        QFETCH(QRectF, row);
        QFETCH(bool, active);
        QFETCH(bool, seen);
        QCOMPARE(TranscriptReadTracker::isSeen(row, QRectF(0, 0, 400, 600), active), seen);
    }
};

} // namespace tst_conversationscreen

KOVS_TEST_MAIN(tst_conversationscreen::TestConversationScreen);
#include "tst_conversationscreen.moc"
