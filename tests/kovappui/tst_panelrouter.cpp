#include "shell/panelrouter.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QMetaEnum>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace tst_panelrouter {

using namespace Qt::StringLiterals;
using namespace kov;

class TestPanelRouter : public QObject
{
    Q_OBJECT

private slots:
    // Every kind's id, title, scope and whether the window has its screen.
    void panels_data()
    {
        QTest::addColumn<InspectorPanel>("panel");
        QTest::addColumn<InspectorPanel::Kind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kovId");
        QTest::addColumn<bool>("kovScoped");

        Kov kov;
        kov.id = u"k1"_s;
        kov.name = u"Research Assistant"_s;
        using K = InspectorPanel::Kind;
        QTest::newRow("settings") << InspectorPanel::make(InspectorPanel::Kind::Settings) << K::Settings
                                  << u"settings"_s << u"Settings"_s << QString() << false;
        QTest::newRow("default is settings")
            << InspectorPanel() << K::Settings << u"settings"_s << u"Settings"_s << QString() << false;
        QTest::newRow("edit a Kov") << InspectorPanel::make(InspectorPanel::Kind::EditKov,
                                                            {.key = u"u1"_s, .isEdit = true, .kov = kov})
                                    << K::EditKov << u"edit-kov-u1"_s << u"Edit Kov"_s << u"k1"_s << true;
        QTest::newRow("new Kov") << InspectorPanel::make(InspectorPanel::Kind::EditKov, {.key = u"u2"_s}) << K::EditKov
                                 << u"edit-kov-u2"_s << u"New Kov"_s << QString() << true;
        QTest::newRow("routines") << InspectorPanel::make(InspectorPanel::Kind::Routines, {.kov = kov}) << K::Routines
                                  << u"routines-k1"_s << u"Routines"_s << u"k1"_s << true;
        QTest::newRow("routine detail") << InspectorPanel::make(
                                               InspectorPanel::Kind::RoutineDetail,
                                               {.key = u"r1"_s, .kovId = u"k1"_s, .name = u"Weekly review"_s})
                                        << K::RoutineDetail << u"routine-r1"_s << u"Weekly review"_s << u"k1"_s << true;
        QTest::newRow("new routine") << InspectorPanel::make(InspectorPanel::Kind::RoutineForm,
                                                             {.key = u"u3"_s, .kovId = u"k1"_s})
                                     << K::RoutineForm << u"routine-form-u3"_s << u"New routine"_s << u"k1"_s << true;
        QTest::newRow("edit routine") << InspectorPanel::make(InspectorPanel::Kind::RoutineForm,
                                                              {.key = u"u3"_s, .kovId = u"k1"_s, .isEdit = true})
                                      << K::RoutineForm << u"routine-form-u3"_s << u"Edit routine"_s << u"k1"_s << true;
        QTest::newRow("run context") << InspectorPanel::make(InspectorPanel::Kind::Context,
                                                             {.key = u"u4"_s, .kovId = u"k1"_s})
                                     << K::Context << u"context-u4"_s << u"Why this reply?"_s << u"k1"_s << true;
        QTest::newRow("skills") << InspectorPanel::make(InspectorPanel::Kind::Skills) << K::Skills << u"skills"_s
                                << u"Skills"_s << QString() << false;
        QTest::newRow("skill detail") << InspectorPanel::make(InspectorPanel::Kind::SkillDetail,
                                                              {.key = u"s1"_s, .name = u"Weekly summary"_s})
                                      << K::SkillDetail << u"skill-s1"_s << u"Weekly summary"_s << QString() << false;
        QTest::newRow("new skill") << InspectorPanel::make(InspectorPanel::Kind::SkillEditor, {.key = u"u5"_s})
                                   << K::SkillEditor << u"skill-editor-u5"_s << u"New skill"_s << QString() << false;
        QTest::newRow("edit skill") << InspectorPanel::make(InspectorPanel::Kind::SkillEditor,
                                                            {.key = u"u5"_s, .isEdit = true})
                                    << K::SkillEditor << u"skill-editor-u5"_s << u"Edit skill"_s << QString() << false;
        QTest::newRow("Kov skills") << InspectorPanel::make(InspectorPanel::Kind::KovSkills, {.kov = kov})
                                    << K::KovSkills << u"kov-skills-k1"_s << u"Skills"_s << u"k1"_s << true;
        QTest::newRow("Kov memory") << InspectorPanel::make(InspectorPanel::Kind::KovMemory, {.kov = kov})
                                    << K::KovMemory << u"kov-memory-k1"_s << u"Memory"_s << u"k1"_s << true;
        QTest::newRow("task") << InspectorPanel::make(InspectorPanel::Kind::Task, {.key = u"t1"_s, .kovId = u"k1"_s})
                              << K::Task << u"task-t1"_s << u"Task"_s << u"k1"_s << true;
        QTest::newRow("task tree") << InspectorPanel::make(InspectorPanel::Kind::TaskTree,
                                                           {.key = u"run1"_s, .kovId = u"k1"_s})
                                   << K::TaskTree << u"task-tree-run1"_s << u"Task tree"_s << u"k1"_s << true;
        QTest::newRow("connections") << InspectorPanel::make(InspectorPanel::Kind::Connections) << K::Connections
                                     << u"connections"_s << u"Connections"_s << QString() << false;
        QTest::newRow("MCP connections") << InspectorPanel::make(InspectorPanel::Kind::McpConnections)
                                         << K::McpConnections << u"mcp-connections"_s << u"Connections"_s << QString()
                                         << false;
        QTest::newRow("Kov connections") << InspectorPanel::make(InspectorPanel::Kind::KovConnections, {.kov = kov})
                                         << K::KovConnections << u"kov-connections-k1"_s << u"Connected apps"_s
                                         << u"k1"_s << true;
        QTest::newRow("Kov delegation") << InspectorPanel::make(InspectorPanel::Kind::KovDelegation, {.kov = kov})
                                        << K::KovDelegation << u"kov-delegation-k1"_s << u"Can ask other Kovs"_s
                                        << u"k1"_s << true;
        QTest::newRow("group settings") << InspectorPanel::make(InspectorPanel::Kind::GroupSettings,
                                                                {.key = u"u6"_s, .kovId = u"g1"_s})
                                        << K::GroupSettings << u"group-settings-u6"_s << u"Group settings"_s << u"g1"_s
                                        << true;
        QTest::newRow("activity") << InspectorPanel::make(InspectorPanel::Kind::Activity) << K::Activity
                                  << u"activity"_s << u"Activity"_s << QString() << false;
        QTest::newRow("activity detail") << InspectorPanel::make(InspectorPanel::Kind::ActivityDetail, {.key = u"b1"_s})
                                         << K::ActivityDetail << u"activity-detail-b1"_s << u"Activity"_s << QString()
                                         << false;
        QTest::newRow("files") << InspectorPanel::make(K::Files) << K::Files << u"files"_s << u"Files"_s << QString()
                               << false;
        QTest::newRow("usage") << InspectorPanel::make(K::Usage) << K::Usage << u"usage"_s << u"Usage"_s << QString()
                               << false;
        File notes;
        notes.id = u"f1"_s;
        notes.originalName = u"notes\u202E.txt"_s;
        QTest::newRow("file detail, titled by the name without its direction mark")
            << InspectorPanel::make(K::FileDetail, {.file = notes}) << K::FileDetail << u"file-f1"_s << u"notes.txt"_s
            << QString() << false;
        const FilePreviewRequest preview = FilePreviewRequest::make(u"f1"_s, u"notes\u202E.txt"_s, u"text/plain"_s);
        QTest::newRow("file preview") << InspectorPanel::make(K::FilePreview, {.previewRequest = preview})
                                      << K::FilePreview
                                      << u"file-preview-"_s + preview.id.toString(QUuid::WithoutBraces).toUpper()
                                      << u"notes.txt"_s << QString() << false;
        QTest::newRow("Kov files, titled with the Kov's name")
            << InspectorPanel::make(K::KovFiles, {.kov = kov}) << K::KovFiles << u"kov-files-k1"_s
            << u"Files for Research Assistant"_s << u"k1"_s << true;
    }
    void panels()
    {
        QFETCH(InspectorPanel, panel);
        QFETCH(InspectorPanel::Kind, kind);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, kovId);
        QFETCH(bool, kovScoped);

        QCOMPARE(panel.kind(), kind);
        QCOMPARE(panel.id(), id);
        QCOMPARE(panel.title(), title);
        QCOMPARE(panel.kovId(), kovId);
        QCOMPARE(panel.isKovScoped(), kovScoped);

        // Every kind opens, whichever way it is asked for.
        PanelRouter router;
        router.push(panel);
        QCOMPARE(router.depth(), 1);
        router.closeAll();
        router.setStack({InspectorPanel::make(InspectorPanel::Kind::Settings), panel});
        QCOMPARE(router.depth(), 2);

        // The account menu opens a kind of the account (no payload) as the only panel, the one make()
        // makes; any other kind not at all.
        using K = InspectorPanel::Kind;
        const bool ofTheAccount =
            QList<K>{K::Settings, K::Skills, K::Connections, K::McpConnections, K::Activity, K::Files, K::Usage}
                .contains(kind);
        router.setStack(
            {InspectorPanel::make(InspectorPanel::Kind::Files), InspectorPanel::make(InspectorPanel::Kind::Settings)});
        router.showAccountPanel(kind);
        QCOMPARE(router.depth(), ofTheAccount ? 1 : 2);
        if (ofTheAccount)
            QVERIFY(router.current() == panel);
        QCOMPARE(InspectorPanel::accountPanel(kind).has_value(), ofTheAccount);
    }

    // One row per kind of the enumeration: each has its row in the kinds table (an id of its own and a header),
    // and a panel made through make() carries the model and the Kov it is made with, whatever its kind.
    void everyKindIsMade_data()
    {
        QTest::addColumn<InspectorPanel::Kind>("kind");
        const QMetaEnum kinds = QMetaEnum::fromType<InspectorPanel::Kind>();
        for (int i = 0; i < kinds.keyCount(); ++i) {
            const auto kind = InspectorPanel::Kind(kinds.value(i));
            if (kind != InspectorPanel::Kind::None)
                QTest::newRow(kinds.key(i)) << kind;
        }
    }
    void everyKindIsMade()
    {
        QFETCH(InspectorPanel::Kind, kind);

        Kov kov;
        kov.id = u"k1"_s;
        kov.name = u"Scout"_s;
        auto model = std::make_shared<QObject>();
        const InspectorPanel::Payload payload{.name = u"Weekly review"_s, .model = model, .kov = kov};
        const InspectorPanel panel = InspectorPanel::make(kind, payload);
        QCOMPARE(panel.kind(), kind);
        QVERIFY(!panel.id().isEmpty());
        QVERIFY(!panel.title().isEmpty());
        QCOMPARE(panel.model(), model.get());
        QCOMPARE(panel.kovId(), u"k1"_s);
        QCOMPARE(panel.kov().has_value(), true);
        // The kind's view: a file of the Kovs module, which the panel host loads when the panel shows.
        const QString view = InspectorPanel::view(kind);
        QVERIFY2(QFile::exists(u":/Kovs/"_s + view), qPrintable(view));
        QVERIFY(view.endsWith(".qml"_L1));

        // No two kinds share an id prefix: made with the same payload, every other kind has another id.
        const QMetaEnum kinds = QMetaEnum::fromType<InspectorPanel::Kind>();
        for (int i = 0; i < kinds.keyCount(); ++i) {
            const auto other = InspectorPanel::Kind(kinds.value(i));
            if (other != kind && other != InspectorPanel::Kind::None)
                QVERIFY2(InspectorPanel::make(other, payload).id() != panel.id(), kinds.key(i));
        }
    }

    // The model a panel carries lives as long as a panel value holds it.
    void panelKeepsItsModel()
    {
        QPointer<QObject> editor;
        {
            PanelRouter router;
            auto model = std::make_shared<QObject>();
            editor = model.get();
            router.show(
                InspectorPanel::make(InspectorPanel::Kind::EditKov, {.key = u"u1"_s, .model = std::move(model)}));
            QCOMPARE(router.currentModel(), editor.data());
            QVERIFY(editor);
        }
        QVERIFY(!editor);
    }

    // Changing the selected Kov closes the panels of a Kov and keeps the others, in order.
    void selectionClosesKovPanels_data()
    {
        QTest::addColumn<QList<InspectorPanel>>("stack");
        QTest::addColumn<QString>("newKovId");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("notifications");

        Kov kov;
        kov.id = u"k1"_s;
        const InspectorPanel edit =
            InspectorPanel::make(InspectorPanel::Kind::EditKov, {.key = u"u1"_s, .isEdit = true, .kov = kov});
        const InspectorPanel settings = InspectorPanel::make(InspectorPanel::Kind::Settings);
        QTest::newRow("another Kov closes the editor")
            << QList{settings, edit} << u"k2"_s << QStringList{u"settings"_s} << 1;
        QTest::newRow("no selection closes the editor") << QList{edit} << QString() << QStringList{} << 1;
        QTest::newRow("the same Kov keeps it")
            << QList{settings, edit} << u"k1"_s << QStringList{u"settings"_s, u"edit-kov-u1"_s} << 0;
        QTest::newRow("account panels stay") << QList{settings} << u"k2"_s << QStringList{u"settings"_s} << 0;
    }
    void selectionClosesKovPanels()
    {
        QFETCH(QList<InspectorPanel>, stack);
        QFETCH(QString, newKovId);
        QFETCH(QStringList, ids);
        QFETCH(int, notifications);

        PanelRouter router;
        router.setCurrentKovId(u"k1"_s);
        router.setStack(stack);
        QSignalSpy changed(&router, &PanelRouter::stackChanged);
        router.setCurrentKovId(newKovId);
        QStringList shown;
        for (const InspectorPanel &panel : router.stack())
            shown.append(panel.id());
        QCOMPARE(shown, ids);
        QCOMPARE(router.currentKovId(), newKovId);
        QCOMPARE(changed.size(), notifications);
    }

    // Each row runs its operations, one letter each, on a new router: "s" shows the settings alone, "p"
    // pushes the settings, "b" goes back (pop), "c" closes everything.
    void stack_data()
    {
        QTest::addColumn<QString>("operations");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("canGoBack");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("notifications");

        QTest::newRow("nothing open") << u""_s << 0 << false << QString() << 0;
        QTest::newRow("Settings\u2026 opens the settings") << u"s"_s << 1 << false << u"Settings"_s << 1;
        QTest::newRow("Settings\u2026 again changes nothing") << u"ss"_s << 1 << false << u"Settings"_s << 1;
        QTest::newRow("Settings\u2026 closes the panels above") << u"ppps"_s << 1 << false << u"Settings"_s << 4;
        QTest::newRow("a panel already open is pushed again") << u"pp"_s << 2 << true << u"Settings"_s << 2;
        QTest::newRow("back shows the panel beneath") << u"ppb"_s << 1 << false << u"Settings"_s << 3;
        QTest::newRow("back on an empty stack does nothing") << u"b"_s << 0 << false << QString() << 0;
        QTest::newRow("close empties the stack") << u"ppc"_s << 0 << false << QString() << 3;
        QTest::newRow("close with nothing open does nothing") << u"c"_s << 0 << false << QString() << 0;
    }
    void stack()
    {
        QFETCH(QString, operations);
        QFETCH(int, depth);
        QFETCH(bool, canGoBack);
        QFETCH(QString, title);
        QFETCH(int, notifications);

        PanelRouter router;
        QSignalSpy changed(&router, &PanelRouter::stackChanged);
        for (const QChar operation : operations) {
            if (operation == u's')
                router.showSettings();
            else if (operation == u'p')
                router.push(InspectorPanel::make(InspectorPanel::Kind::Settings));
            else if (operation == u'b')
                router.pop();
            else if (operation == u'c')
                router.closeAll();
        }
        QCOMPARE(router.depth(), depth);
        QCOMPARE(router.stack().size(), depth);
        QCOMPARE(router.isOpen(), depth > 0);
        QCOMPARE(router.canGoBack(), canGoBack);
        QCOMPARE(router.currentTitle(), title);
        QCOMPARE(router.currentId(), depth > 0 ? u"settings"_s : QString());
        QCOMPARE(router.currentKind(), depth > 0 ? InspectorPanel::Kind::Settings : InspectorPanel::Kind::None);
        QCOMPARE(router.current().has_value(), depth > 0);
        QCOMPARE(changed.size(), notifications);
    }

    // A routine renamed renames its panel, wherever the panel is on the stack; a panel with a fixed title, or
    // another id, or the same name, changes nothing and tells nobody.
    void retitle_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("notifications");

        QTest::newRow("the routine's panel, beneath another")
            << u"routine-rtn_1"_s << u"Morning digest"_s << QStringList{u"Morning digest"_s, u"Settings"_s} << 1;
        QTest::newRow("the same name") << u"routine-rtn_1"_s << u"Daily digest"_s
                                       << QStringList{u"Daily digest"_s, u"Settings"_s} << 0;
        QTest::newRow("a panel with a fixed title")
            << u"settings"_s << u"Morning digest"_s << QStringList{u"Daily digest"_s, u"Settings"_s} << 0;
        QTest::newRow("another routine's id")
            << u"routine-rtn_2"_s << u"Morning digest"_s << QStringList{u"Daily digest"_s, u"Settings"_s} << 0;
    }
    void retitle()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QStringList, titles);
        QFETCH(int, notifications);

        PanelRouter router;
        router.push(InspectorPanel::make(InspectorPanel::Kind::RoutineDetail,
                                         {.key = u"rtn_1"_s, .kovId = u"kov_1"_s, .name = u"Daily digest"_s}));
        router.push(InspectorPanel::make(InspectorPanel::Kind::Settings));
        QSignalSpy changed(&router, &PanelRouter::stackChanged);
        router.retitle(id, name);
        QStringList shown;
        for (const InspectorPanel &panel : router.stack())
            shown.append(panel.title());
        QCOMPARE(shown, titles);
        QCOMPARE(router.stack().first().id(), u"routine-rtn_1"_s);
        QCOMPARE(changed.size(), notifications);
    }

    // The shown panel as a row for the panel host. Each row runs `before` on a new router, then `last`,
    // whose row signals it records: "s" shows the settings alone, "p" pushes the settings, "f" pushes the
    // files, "a" and "z" show the details of two files alone, "x" pushes a run's context with its model,
    // "b" goes back, "c" closes everything.
    void shownRow_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("rowSignals");
        QTest::addColumn<InspectorPanel::Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("carriesModel");

        using K = InspectorPanel::Kind;
        const QStringList replaced{u"remove"_s, u"insert"_s};
        QTest::newRow("opening a panel adds its row")
            << u""_s << u"s"_s << QStringList{u"insert"_s} << K::Settings << u"Settings"_s << false << false;
        QTest::newRow("a panel above replaces the row, the old one first")
            << u"s"_s << u"f"_s << replaced << K::Files << u"Files"_s << true << false;
        QTest::newRow("another file's details are another row")
            << u"a"_s << u"z"_s << replaced << K::FileDetail << u"notes.txt"_s << false << false;
        QTest::newRow("back brings the row beneath")
            << u"sf"_s << u"b"_s << replaced << K::Settings << u"Settings"_s << false << false;
        QTest::newRow("the same panel again above changes only Back")
            << u"s"_s << u"p"_s << QStringList{u"change back"_s} << K::Settings << u"Settings"_s << true << false;
        QTest::newRow("the same panel shown again changes nothing")
            << u"s"_s << u"s"_s << QStringList() << K::Settings << u"Settings"_s << false << false;
        QTest::newRow("a panel's model is its row's")
            << u"s"_s << u"x"_s << replaced << K::Context << u"Why this reply?"_s << true << true;
        QTest::newRow("closing removes the row")
            << u"sf"_s << u"c"_s << QStringList{u"remove"_s} << K::None << QString() << false << false;
    }
    void shownRow()
    {
        QFETCH(QString, before);
        QFETCH(QString, last);
        QFETCH(QStringList, rowSignals);
        QFETCH(InspectorPanel::Kind, kind);
        QFETCH(QString, title);
        QFETCH(bool, back);
        QFETCH(bool, carriesModel);

        File first;
        first.id = u"f1"_s;
        first.originalName = u"plan.txt"_s;
        File second;
        second.id = u"f2"_s;
        second.originalName = u"notes.txt"_s;
        auto model = std::make_shared<QObject>();
        PanelRouter router;
        auto run = [&](const QString &operations) {
            for (const QChar operation : operations) {
                if (operation == u's')
                    router.showSettings();
                else if (operation == u'p')
                    router.push(InspectorPanel::make(InspectorPanel::Kind::Settings));
                else if (operation == u'f')
                    router.push(InspectorPanel::make(InspectorPanel::Kind::Files));
                else if (operation == u'a')
                    router.show(InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = first}));
                else if (operation == u'z')
                    router.show(InspectorPanel::make(InspectorPanel::Kind::FileDetail, {.file = second}));
                else if (operation == u'x')
                    router.push(InspectorPanel::make(InspectorPanel::Kind::Context,
                                                     {.key = u"u1"_s, .kovId = QString(), .model = model}));
                else if (operation == u'b')
                    router.pop();
                else if (operation == u'c')
                    router.closeAll();
            }
        };
        ShownPanelModel *shown = router.shown();
        QAbstractItemModelTester tester(shown, QAbstractItemModelTester::FailureReportingMode::QtTest);
        run(before);

        QStringList log;
        connect(shown, &QAbstractItemModel::rowsInserted, this, [&] { log.append(u"insert"_s); });
        connect(shown, &QAbstractItemModel::rowsRemoved, this, [&] { log.append(u"remove"_s); });
        connect(shown, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                    QStringList names;
                    for (const int role : roles)
                        names.append(QString::fromLatin1(shown->roleNames().value(role)));
                    log.append(u"change "_s + names.join(u' '));
                });
        run(last);

        QCOMPARE(log, rowSignals);
        QCOMPARE(shown->count(), kind == InspectorPanel::Kind::None ? 0 : 1);
        QCOMPARE(router.currentKind(), kind);
        if (kind == InspectorPanel::Kind::None)
            return;
        QCOMPARE(shown->value(0, ShownPanelModel::KindRole).value<InspectorPanel::Kind>(), kind);
        QCOMPARE(shown->value(0, ShownPanelModel::PanelIdRole).toString(), router.currentId());
        QCOMPARE(shown->value(0, ShownPanelModel::TitleRole).toString(), title);
        QCOMPARE(shown->value(0, ShownPanelModel::BackRole).toBool(), back);
        QCOMPARE(shown->value(0, ShownPanelModel::PanelModelRole).value<QObject *>(),
                 carriesModel ? model.get() : nullptr);
    }
};

} // namespace tst_panelrouter

KOVS_TEST_GUILESS_MAIN(tst_panelrouter::TestPanelRouter);
#include "tst_panelrouter.moc"
