// The activity screens' rules over a signed-in app model: the feed's states, its reload every 30 seconds
// only while the panel shows, a click that looks the target up and opens its detail (never one for a lookup
// that was cancelled), an opened activity link shown once, the detail's texts, the relative times, and the
// daily spend ceiling's field check.

#include "app/accountsession.h"
#include "app/appmodel.h"
#include "connections/connectionsfeature.h"
#include "schedule/activitydetailscreen.h"
#include "schedule/activityrowlistmodel.h"
#include "schedule/activityscreen.h"
#include "schedule/budgetmodel.h"
#include "schedule/schedulefeature.h"
#include "settings/budgetpresentation.h"
#include "shell/panelrouter.h"

#include "../kovkit/app/appfixture.h"
#include "asynctest.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <chrono>
#include <memory>

namespace kov::tst_activitypresentation {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using kov::test::AppFixture;
using kov::test::FakeClock;
using R = ActivityRowListModel::Role;
using Shows = ActivityDetailScreen::Shows;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

ActivityItem item(const QString &id, ActivityKind kind = ActivityKind::routineCompleted, qint64 minutesAgo = 5,
                  bool readOnTheService = false)
{
    ActivityItem i;
    i.id = id;
    i.kind = kind;
    i.kovId = u"kov_1"_s;
    i.title = u"Digest "_s + id;
    i.createdAt = start.addSecs(-minutesAgo * 60);
    if (readOnTheService)
        i.readAt = start;
    return i;
}

Approval approval(const QString &id)
{
    Approval a;
    a.id = id;
    a.actionId = u"act_1"_s;
    a.runId = u"run_1"_s;
    a.kovId = u"kov_1"_s;
    a.conversationId = u"cnv_1"_s;
    a.connectionId = u"con_1"_s;
    a.tool = u"create_issue"_s;
    a.status = ApprovalStatus::pending;
    a.expiresAt = start.addSecs(600);
    return a;
}

ActivityPage page(QList<ActivityItem> items, bool hasMore = false)
{
    ActivityPage p;
    p.items = std::move(items);
    p.hasMore = hasMore;
    return p;
}

QVariant role(const ActivityRowListModel *rows, int row, R r)
{
    return rows->data(rows->index(row), int(r));
}

// The detail the router shows on top, or null.
ActivityDetailScreen *shownDetail(const PanelRouter &router)
{
    return qobject_cast<ActivityDetailScreen *>(router.currentModel());
}

// Hands the screen what the main view binds: the account's feed and approvals (following every sign-in and
// sign-out), the notifications and the opened activity link.
void bind(ActivityScreen &screen, AppModel &app)
{
    const auto follow = [&screen, &app] {
        AccountSession *session = app.session();
        screen.setFeature(session ? session->schedule() : nullptr);
        screen.setApprovals(session ? session->connections()->approvals() : nullptr);
    };
    screen.setPush(app.push());
    screen.setLink(app.activityLink());
    follow();
    QObject::connect(&app, &AppModel::accountModelsChanged, &screen, follow);
}

// A signed-in app, and the Activity panel's screen over it with a clock of its own.
struct Panel
{
    AppFixture f;
    FakeClock clock{start};
    PanelRouter router;
    std::unique_ptr<ActivityScreen> screen;
    std::unique_ptr<QAbstractItemModelTester> tester;

    // With `settled`, the account's own first load (which loads the feed too) has ended before the panel is made.
    void open(bool settled = true)
    {
        f.app->start();
        QTRY_COMPARE(f.state(), AuthState::Kind::signedOut);
        f.signIn();
        if (settled)
            f.settleFirstLoad();
        screen = std::make_unique<ActivityScreen>();
        tester = std::make_unique<QAbstractItemModelTester>(screen->rows(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        screen->setClock(clock.nowFunction(), clock.sleepFunction());
        screen->setPanels(&router);
        bind(*screen, *f.app);
    }
};

} // namespace

class TestActivityPresentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { kov::test::drainEventLoop(); }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");

        QTest::newRow("just now") << qint64(10) << u"now"_s;
        QTest::newRow("a little ahead of this clock") << qint64(-20) << u"now"_s;
        QTest::newRow("one minute") << qint64(60) << u"1 minute ago"_s;
        QTest::newRow("59 minutes") << qint64(59 * 60 + 59) << u"59 minutes ago"_s;
        QTest::newRow("one hour") << qint64(3600) << u"1 hour ago"_s;
        QTest::newRow("23 hours") << qint64(24 * 3600 - 1) << u"23 hours ago"_s;
        QTest::newRow("a day") << qint64(24 * 3600) << u"yesterday"_s;
        QTest::newRow("47 hours") << qint64(47 * 3600) << u"yesterday"_s;
        QTest::newRow("two days") << qint64(2 * 86400) << u"2 days ago"_s;
        QTest::newRow("six days") << qint64(6 * 86400 + 80000) << u"6 days ago"_s;
        QTest::newRow("a week") << qint64(7 * 86400) << u"1 week ago"_s;
        QTest::newRow("29 days") << qint64(29 * 86400) << u"4 weeks ago"_s;
        QTest::newRow("30 days") << qint64(30 * 86400) << u"1 month ago"_s;
        QTest::newRow("364 days") << qint64(364 * 86400) << u"12 months ago"_s;
        QTest::newRow("a year") << qint64(365 * 86400) << u"1 year ago"_s;
        QTest::newRow("800 days") << qint64(800 * 86400) << u"2 years ago"_s;
    }

    void relativeTime()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        QCOMPARE(ActivityScreen::relativeTime(start.addSecs(-secondsAgo), start), text);
    }

    void spokenRow_data()
    {
        QTest::addColumn<bool>("unread");
        QTest::addColumn<QString>("spoken");

        QTest::newRow("unread") << true
                                << u"Unread. Skipped. Digest a. A run was skipped. Open the routine to see why."_s;
        QTest::newRow("read") << false << u"Skipped. Digest a. A run was skipped. Open the routine to see why."_s;
    }

    void spokenRow()
    {
        QFETCH(bool, unread);
        QFETCH(QString, spoken);
        QCOMPARE(ActivityScreen::accessibleText(
                     ActivityRow::make(item(u"a"_s, ActivityKind::routineSkipped), std::nullopt, unread)),
                 spoken);
    }

    // What the detail panel shows for each kind of target; the kind label of a routine's item, an unknown
    // kind included.
    void detail_data()
    {
        QTest::addColumn<ActivityTarget>("target");
        QTest::addColumn<Shows>("shows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("kindLabel");
        QTest::addColumn<QString>("approvalId");
        QTest::addColumn<QString>("sentence");

        ActivityItem untitled = item(u"b"_s, ActivityKind::routinePaused);
        untitled.title.clear();
        Routine routine = kov::test::routineRecord(u"rtn_1"_s, u"kov_1"_s);

        QTest::newRow("an approval") << ActivityTarget::approval(item(u"a"_s, ActivityKind::approvalRequired),
                                                                 approval(u"apr_1"_s))
                                     << Shows::Approval << u"Digest a"_s << u"Approval needed"_s << u"apr_1"_s
                                     << QString();
        QTest::newRow("a skipped run") << ActivityTarget::routine(item(u"a"_s, ActivityKind::routineSkipped), routine)
                                       << Shows::Routine << u"Digest a"_s << u"Skipped"_s << QString() << QString();
        QTest::newRow("an unknown kind about a routine")
            << ActivityTarget::routine(item(u"a"_s, ActivityKind::unknown), routine) << Shows::Routine << u"Digest a"_s
            << u"Update"_s << QString() << QString();
        QTest::newRow("an item without a title")
            << ActivityTarget::item(untitled) << Shows::Item << u"Paused"_s << u"Paused"_s << QString() << QString();
        QTest::newRow("not available") << ActivityTarget::unavailable(u"This routine no longer exists."_s)
                                       << Shows::Unavailable << QString() << QString() << QString()
                                       << u"This routine no longer exists."_s;
    }

    void detail()
    {
        QFETCH(ActivityTarget, target);
        QFETCH(Shows, shows);
        QFETCH(QString, title);
        QFETCH(QString, kindLabel);
        QFETCH(QString, approvalId);
        QFETCH(QString, sentence);

        const ActivityDetailScreen detail(target);
        QCOMPARE(detail.shows(), shows);
        QCOMPARE(detail.title(), title);
        QCOMPARE(detail.kindLabel(), kindLabel);
        QCOMPARE(detail.approvalId(), approvalId);
        QCOMPARE(detail.sentence(), sentence);
    }

    // The feed's rows and what the panel offers: before the first answer, with items, and empty.
    void feedStates()
    {
        Panel p;
        // The panel shows while the account's first load waits for the feed; both loads get the page.
        p.f.api->hold(u"activity"_s);
        for (int load = 0; load < 2; ++load)
            p.f.api->answer(u"activity"_s, page({item(u"b"_s, ActivityKind::approvalRequired, 5),
                                                 item(u"a"_s, ActivityKind::routineCompleted, 3 * 60, true)},
                                                true));
        p.open(false);
        p.screen->setActive(true);
        QTRY_VERIFY(p.screen->showsSpinner());
        QVERIFY(!p.screen->showsEmptyState());
        QVERIFY(!p.screen->canMarkAllRead());
        QVERIFY(!p.screen->hasLoaded());

        p.f.api->release(u"activity"_s);
        QTRY_COMPARE(p.screen->rows()->rowCount(), 2);
        QVERIFY(!p.screen->showsSpinner());
        QVERIFY(p.screen->hasLoaded());
        QVERIFY(!p.screen->showsEmptyState());
        QVERIFY(p.screen->showsLoadEarlier());
        QVERIFY(p.screen->canMarkAllRead());
        const ActivityRowListModel *rows = p.screen->rows();
        QCOMPARE(role(rows, 0, R::TitleRole).toString(), u"Digest b"_s);
        QCOMPARE(role(rows, 0, R::KindLabelRole).toString(), u"Approval needed"_s);
        QCOMPARE(role(rows, 0, R::WhenRole).toString(), u"5 minutes ago"_s);
        QCOMPARE(role(rows, 0, R::IsUnreadRole).toBool(), true);
        QCOMPARE(role(rows, 1, R::WhenRole).toString(), u"3 hours ago"_s);
        QCOMPARE(role(rows, 1, R::IsUnreadRole).toBool(), false);
        QVERIFY(role(rows, 0, R::SpokenRole).toString().startsWith(u"Unread. "_s));

        // Mark all read: every dot clears at once and the button turns off.
        p.screen->markAllRead();
        QCOMPARE(role(rows, 0, R::IsUnreadRole).toBool(), false);
        QVERIFY(!p.screen->canMarkAllRead());
    }

    void anEmptyFeed()
    {
        Panel p;
        p.open();
        p.f.api->answer(u"activity"_s, page({}));
        p.screen->setActive(true);
        QTRY_VERIFY(p.screen->showsEmptyState());
        QVERIFY(p.screen->hasLoaded());
        QVERIFY(!p.screen->showsSpinner());
        QVERIFY(!p.screen->showsLoadEarlier());
        QVERIFY(!p.screen->canMarkAllRead());
    }

    // The feed loads when the panel shows and every 30 seconds while it does; hidden, it loads no more.
    void reloadsOnlyWhileShown()
    {
        Panel p;
        p.open();
        for (int i = 0; i < 4; ++i)
            p.f.api->answer(u"activity"_s, page({item(u"a"_s)}));
        QCOMPARE(p.f.api->callCount(u"activity"_s), 0);
        p.screen->setActive(true);
        QTRY_COMPARE(p.f.api->callCount(u"activity"_s), 1);
        QTRY_COMPARE(p.clock.pendingSleeps(), 1);
        p.clock.advance(29s);
        QCOMPARE(p.f.api->callCount(u"activity"_s), 1);
        p.clock.advance(1s);
        QTRY_COMPARE(p.f.api->callCount(u"activity"_s), 2);
        QTRY_COMPARE(p.clock.pendingSleeps(), 1);

        p.screen->setActive(false);
        QTRY_COMPARE(p.clock.pendingSleeps(), 0);
        p.clock.advance(90s);
        QCOMPARE(p.f.api->callCount(u"activity"_s), 2);
        // Shown again (a detail closed): it loads at once.
        p.screen->setActive(true);
        QTRY_COMPARE(p.f.api->callCount(u"activity"_s), 3);
    }

    // Shown before the account's feed exists (the window comes before the account's models): only the
    // spinner, and the feed loads as soon as it is made, not a reload interval later.
    void aFeedMadeWhileShownLoadsAtOnce()
    {
        Panel p;
        p.f.app->start();
        QTRY_COMPARE(p.f.state(), AuthState::Kind::signedOut);
        p.screen = std::make_unique<ActivityScreen>();
        p.screen->setClock(p.clock.nowFunction(), p.clock.sleepFunction());
        bind(*p.screen, *p.f.app);
        p.screen->setActive(true);
        QVERIFY(!p.screen->hasModel());
        QVERIFY(!p.screen->canMarkAllRead());

        // The account's first load asks for the feed, and the shown panel at once too.
        p.f.api->answer(u"activity"_s, page({item(u"a"_s)}));
        p.f.api->answer(u"activity"_s, page({item(u"a"_s)}));
        p.f.signIn();
        QTRY_COMPARE(p.screen->rows()->rowCount(), 1);
        QTRY_COMPARE(p.f.api->callCount(u"activity"_s), 2);
        QVERIFY(p.screen->hasModel());
    }

    // A click looks the item's target up, the row busy meanwhile, then opens its detail; each click its own
    // panel. An approval that cannot be fetched again opens a detail that says so, and the item stays unread.
    void aClickOpensTheItemsDetail()
    {
        Panel p;
        p.open();
        ActivityItem waits = item(u"b"_s, ActivityKind::approvalRequired);
        waits.approvalId = u"apr_1"_s;
        ActivityItem gone = item(u"c"_s, ActivityKind::approvalRequired, 10);
        gone.approvalId = u"apr_2"_s;
        p.f.api->answer(u"activity"_s, page({waits, gone}));
        p.screen->setActive(true);
        QTRY_COMPARE(p.screen->rows()->rowCount(), 2);
        const ActivityRowListModel *rows = p.screen->rows();

        p.f.api->hold(u"approval"_s);
        p.f.api->answer(u"approval"_s, approval(u"apr_1"_s));
        p.screen->open(u"b"_s);
        QTRY_VERIFY(role(rows, 0, R::IsBusyRole).toBool());
        QCOMPARE(p.router.depth(), 0);
        p.f.api->release(u"approval"_s);
        QTRY_COMPARE(p.router.depth(), 1);
        QCOMPARE(shownDetail(p.router)->shows(), Shows::Approval);
        QCOMPARE(shownDetail(p.router)->approvalId(), u"apr_1"_s);
        QVERIFY(!role(rows, 0, R::IsBusyRole).toBool());
        QVERIFY(!role(rows, 0, R::IsUnreadRole).toBool());

        // The same item again: a panel of its own.
        p.f.api->answer(u"approval"_s, approval(u"apr_1"_s));
        const QString first = p.router.currentId();
        p.screen->open(u"b"_s);
        QTRY_COMPARE(p.router.depth(), 2);
        QVERIFY(p.router.currentId() != first);

        // Nothing scripted: the approval cannot be fetched again.
        p.screen->open(u"c"_s);
        QTRY_COMPARE(p.router.depth(), 3);
        QCOMPARE(shownDetail(p.router)->shows(), Shows::Unavailable);
        QCOMPARE(shownDetail(p.router)->sentence(), u"This approval is no longer available."_s);
        QVERIFY(role(rows, 1, R::IsUnreadRole).toBool());
    }

    void aCancelledLookupOpensNothing_data()
    {
        QTest::addColumn<ActivityTarget>("target");
        QTest::addColumn<int>("depth");

        QTest::newRow("cancelled") << ActivityTarget::unavailable({}) << 0;
        QTest::newRow("the session ended") << ActivityTarget::unavailable(u"Your session ended. Sign in again."_s) << 1;
        QTest::newRow("an item") << ActivityTarget::item(item(u"a"_s)) << 1;
    }

    void aCancelledLookupOpensNothing()
    {
        QFETCH(ActivityTarget, target);
        QFETCH(int, depth);

        PanelRouter router;
        ActivityScreen screen;
        screen.setPanels(&router);
        screen.openTarget(target);
        QCOMPARE(router.depth(), depth);
        if (depth > 0) {
            QCOMPARE(router.currentKind(), InspectorPanel::Kind::ActivityDetail);
            QCOMPARE(shownDetail(router)->target(), target);
        }
    }

    // A link resolved before the panel shows opens its detail once the panel has been drawn, once; one
    // resolved while it shows opens at once.
    void anOpenedLinkShowsItsDetailOnce()
    {
        Panel p;
        p.open();
        p.f.api->answer(u"activityItem"_s, item(u"c"_s, ActivityKind::modelRetired));
        QVERIFY(p.f.app->handle(QUrl(u"kovapp://activity/c"_s)));
        QTRY_VERIFY(p.f.app->deepLinkTarget().has_value());
        QVERIFY(p.f.app->showActivity());

        // Not drawn yet: the detail waits for the panel's first frame.
        p.screen->setDrawn(false);
        p.screen->setActive(true);
        QCOMPARE(p.router.depth(), 0);
        QVERIFY(p.f.app->deepLinkTarget().has_value());
        p.screen->setDrawn(true);
        QCOMPARE(p.router.depth(), 1);
        QCOMPARE(shownDetail(p.router)->title(), u"Digest c"_s);
        QVERIFY(!p.f.app->deepLinkTarget());

        p.f.api->answer(u"activityItem"_s, item(u"d"_s, ActivityKind::modelRetired));
        QVERIFY(p.f.app->handle(QUrl(u"kovapp://activity/d"_s)));
        QTRY_COMPARE(p.router.depth(), 2);
        QCOMPARE(shownDetail(p.router)->title(), u"Digest d"_s);
        QVERIFY(!p.f.app->deepLinkTarget());
    }

    // The ceiling field says what is wrong only once something is typed.
    void ceilingCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        const QString sentence = u"Enter a positive whole number of tokens."_s;
        QTest::newRow("nothing typed") << QString() << QString();
        QTest::newRow("only spaces") << u"  "_s << QString();
        QTest::newRow("a word") << u"many"_s << sentence;
        QTest::newRow("zero") << u"0"_s << sentence;
        QTest::newRow("a ceiling") << u"50000"_s << QString();
    }

    void ceilingCheck()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const std::optional<qint64> ceiling = BudgetModel::parseCeiling(typed);
        const QString modelSentence = ceiling ? QString() : u"Enter a positive whole number of tokens."_s;
        QCOMPARE(BudgetScreen::validationText(typed, modelSentence), shown);
    }
};

} // namespace kov::tst_activitypresentation

KOVS_TEST_MAIN(kov::tst_activitypresentation::TestActivityPresentation);

#include "tst_activitypresentation.moc"
