#include "conversation/worklogpresentation.h"
#include "conversation/worklogrules.h"
#include "conversation/worklogsteplistmodel.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_worklogcard {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

using State = WorkLogStep::State;
using Phase = WorkLog::Phase;

WorkLogStep step(const QString &id, State state, const QString &text = u"Read notes.md"_s,
                 std::optional<QString> detail = std::nullopt)
{
    WorkLogStep s;
    s.id = id;
    s.state = state;
    s.text = text;
    s.detail = std::move(detail);
    return s;
}

// 2001-01-01T00:00:00Z, where the spinner's frames are counted from.
constexpr double referenceMs = 978307200000.0;

} // namespace

class TestWorkLogCard : public QObject
{
    Q_OBJECT

private slots:
    void stepLines_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<std::optional<QString>>("detail");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("spoken");
        const std::optional<QString> none;
        QTest::newRow("running") << int(State::running) << none << u"\u203a"_s << u"emberText"_s
                                 << u"Read notes.md. running"_s;
        QTest::newRow("done") << int(State::done) << none << u"\u2022"_s << u"muted"_s << u"Read notes.md. done"_s;
        QTest::newRow("failed, with detail") << int(State::failed) << std::optional(u"No such file"_s) << u"\u00d7"_s
                                             << u"alert"_s << u"Read notes.md. failed. No such file"_s;
        QTest::newRow("waiting") << int(State::waiting) << none << u"\u2026"_s << u"emberText"_s
                                 << u"Read notes.md. waits for approval"_s;
        QTest::newRow("declined") << int(State::declined) << none << u"\u2013"_s << u"muted"_s
                                  << u"Read notes.md. declined"_s;
        QTest::newRow("declined, empty detail still read")
            << int(State::declined) << std::optional(QString()) << u"\u2013"_s << u"muted"_s
            << u"Read notes.md. declined. "_s;
    }
    void stepLines()
    {
        QFETCH(int, state);
        QFETCH(std::optional<QString>, detail);
        QFETCH(QString, glyph);
        QFETCH(QString, tone);
        QFETCH(QString, spoken);
        const WorkLogStep s = step(u"s1"_s, State(state), u"Read notes.md"_s, detail);
        QCOMPARE(WorkLogRules::bullet(s.state), (WorkLogRules::Bullet{glyph, tone}));
        QCOMPARE(WorkLogRules::accessibilityText(s), spoken);
    }

    void anEmptyStepTextKeepsItsPlace()
    {
        QCOMPARE(WorkLogRules::accessibilityText(step(u"s1"_s, State::done, QString())), u". done"_s);
    }

    // A live log never folds; an ended one follows the user's choice, else whether it starts folded.
    void folding_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("startsCollapsed");
        QTest::addColumn<QVariant>("choice");
        QTest::addColumn<bool>("collapsed");
        const QVariant none;
        QTest::newRow("running, starts folded") << int(Phase::running) << true << none << false;
        QTest::newRow("running, user folded") << int(Phase::running) << false << QVariant(true) << false;
        QTest::newRow("waiting, user folded") << int(Phase::waiting) << true << QVariant(true) << false;
        QTest::newRow("finished, starts folded") << int(Phase::finished) << true << none << true;
        QTest::newRow("finished, starts open") << int(Phase::finished) << false << none << false;
        QTest::newRow("finished, user opened") << int(Phase::finished) << true << QVariant(false) << false;
        QTest::newRow("stopped, user folded") << int(Phase::stopped) << false << QVariant(true) << true;
        QTest::newRow("failed, user opened") << int(Phase::failed) << true << QVariant(false) << false;
    }
    void folding()
    {
        QFETCH(int, phase);
        QFETCH(bool, startsCollapsed);
        QFETCH(QVariant, choice);
        QFETCH(bool, collapsed);
        QCOMPARE(WorkLogRules::collapsed(phase, startsCollapsed, choice), collapsed);
    }

    void toggleHints()
    {
        QCOMPARE(WorkLogRules::toggleHint(true), u"Shows the steps"_s);
        QCOMPARE(WorkLogRules::toggleHint(false), u"Hides the steps"_s);
    }

    void spinner_data()
    {
        QTest::addColumn<int>("frameOverride");
        QTest::addColumn<bool>("still");
        QTest::addColumn<double>("ms");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("override wraps at ten") << 13 << false << referenceMs << u"\u2838"_s;
        QTest::newRow("override wins over still") << 0 << true << referenceMs << u"\u280b"_s;
        QTest::newRow("still") << -1 << true << referenceMs + 240 << u"\u205d"_s;
        QTest::newRow("first frame at the reference") << -1 << false << referenceMs << u"\u280b"_s;
        QTest::newRow("fourth frame, start") << -1 << false << referenceMs + 240 << u"\u2838"_s;
        QTest::newRow("fourth frame, end") << -1 << false << referenceMs + 319 << u"\u2838"_s;
        QTest::newRow("tenth frame, then round again") << -1 << false << referenceMs + 800 << u"\u280b"_s;
        QTest::newRow("last frame") << -1 << false << referenceMs + 720 << u"\u280f"_s;
    }
    void spinner()
    {
        QFETCH(int, frameOverride);
        QFETCH(bool, still);
        QFETCH(double, ms);
        QFETCH(QString, glyph);
        QCOMPARE(WorkLogRules::spinnerGlyph(frameOverride, still, ms), glyph);
    }

    void footerIsReadAsTwoSentences()
    {
        QCOMPARE(WorkLogRules::footerAccessibilityText(u"Tokens 1200   Duration 3s"_s), u"Tokens 1200. Duration 3s"_s);
        QCOMPARE(WorkLogRules::footerAccessibilityText(u"Tokens 12"_s), u"Tokens 12"_s);
    }

    // Text from the service is escaped; only mention pieces take the mention colour.
    void lineText()
    {
        const QList<WorkLogStep::Segment> segments{
            {u"Ask "_s, false}, {u"@ana"_s, true}, {u" <b>& "_s, false}, {u"@ana"_s, true}};
        const QString html = WorkLogRules::lineHtml(segments, QColor(u"#111111"_s), QColor(u"#ee8a3c"_s));
        QCOMPARE(html,
                 u"<span style=\"color:#111111\">Ask </span><span style=\"color:#ee8a3c\">@ana</span>"
                 "<span style=\"color:#111111\"> &lt;b&gt;&amp; </span><span style=\"color:#ee8a3c\">@ana</span>"_s);
        QVERIFY(WorkLogRules::lineHtml(QList<WorkLogStep::Segment>{}, Qt::black, Qt::red).isEmpty());
    }

    void header_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("symbolTone");
        QTest::addColumn<QString>("textTone");
        QTest::addColumn<bool>("live");
        QTest::newRow("running") << int(Phase::running) << QString() << u"emberText"_s << u"emberText"_s << true;
        QTest::newRow("waiting") << int(Phase::waiting) << QString() << u"emberText"_s << u"emberText"_s << true;
        QTest::newRow("finished") << int(Phase::finished) << u"checkmark"_s << u"pass"_s << u"text"_s << false;
        QTest::newRow("stopped") << int(Phase::stopped) << u"stop.fill"_s << u"muted"_s << u"muted"_s << false;
        QTest::newRow("failed") << int(Phase::failed) << u"xmark"_s << u"alert"_s << u"alert"_s << false;
    }
    void header()
    {
        QFETCH(int, phase);
        QFETCH(QString, symbol);
        QFETCH(QString, symbolTone);
        QFETCH(QString, textTone);
        QFETCH(bool, live);
        WorkLogPresentation card;
        WorkLog log;
        log.phase = Phase(phase);
        log.steps = {step(u"s1"_s, State::done)};
        card.setLog(log);
        QCOMPARE(card.leadingSymbol(), symbol);
        QCOMPARE(card.leadingTone(), symbolTone);
        QCOMPARE(card.headerTone(), textTone);
        QCOMPARE(card.isLive(), live);
        QCOMPARE(card.headerBold(), live);
        QCOMPARE(card.hasChevron(), !live);
        QCOMPARE(card.accessibilityLabel(), u"Work log. "_s + log.headerText());
    }

    // A streaming log changes step by step: rows are inserted and changed, never reset; an equal log is no
    // change at all.
    void stepsFollowTheLog()
    {
        WorkLogPresentation card;
        QAbstractItemModelTester tester(card.steps(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy logChanged(&card, &WorkLogPresentation::logChanged);
        QSignalSpy reset(card.steps(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(card.steps(), &QAbstractItemModel::dataChanged);

        WorkLog log;
        log.phase = Phase::running;
        log.steps = {step(u"s1"_s, State::running), step(u"s2"_s, State::waiting, u"Post to @ops"_s)};
        log.steps[1].mentions = {u"@ops"_s};
        card.setLog(log);
        QCOMPARE(card.steps()->count(), 2);
        QCOMPARE(logChanged.count(), 1);

        card.setLog(log);
        QCOMPARE(logChanged.count(), 1);

        log.phase = Phase::finished;
        log.steps[0].state = State::done;
        log.steps[1].detail = u"Approved"_s;
        log.steps.append(step(u"s3"_s, State::failed));
        log.tokens = 1200;
        card.setLog(log);
        QCOMPARE(logChanged.count(), 2);
        QCOMPARE(card.steps()->count(), 3);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(card.steps()->value(0, WorkLogStepListModel::BulletRole).toString(), u"\u2022"_s);
        QCOMPARE(card.steps()->value(1, WorkLogStepListModel::HasDetailRole).toBool(), true);
        QCOMPARE(card.steps()->value(1, WorkLogStepListModel::AccessibilityTextRole).toString(),
                 u"Post to @ops. waits for approval. Approved"_s);
        const QVariantList segments = card.steps()->value(1, WorkLogStepListModel::SegmentsRole).toList();
        QCOMPARE(segments.size(), 2);
        QCOMPARE(segments.at(1).toMap().value(u"isMention"_s).toBool(), true);
        QVERIFY(!card.footerText().isEmpty());

        card.setLog(std::nullopt);
        QVERIFY(!card.hasLog());
        QCOMPARE(card.steps()->count(), 0);
    }

    // The loose log follows the tool calls that came without a message, and is gone when there are none.
    void looseLogFollowsTheConversation()
    {
        kov::test::ConversationHarness f;
        ConversationModel &model = f.make();
        WorkLogPresentation card;
        card.setConversation(&model);
        card.setLoose(true);
        QVERIFY(!card.hasLog());

        ToolCallSummary call;
        call.id = u"c1"_s;
        call.tool = u"files.read"_s;
        call.status = ToolCallStatus::running;
        model.sync()->apply(kov::test::envelope(1, EventPayload(EventType::toolUpdated, call)));
        QVERIFY(card.hasLog());
        QCOMPARE(card.steps()->count(), 1);
        QVERIFY(card.isLive());

        card.setLoose(false);
        call.status = ToolCallStatus::succeeded;
        model.sync()->apply(kov::test::envelope(2, EventPayload(EventType::toolUpdated, call)));
        QVERIFY(card.isLive()); // no longer following
    }
};

} // namespace tst_worklogcard

KOVS_TEST_GUILESS_MAIN(tst_worklogcard::TestWorkLogCard);
#include "tst_worklogcard.moc"
