// The composer's rules: the hint lines under the card, the add menu's entries and the card's controls, the
// attachment rows, and the draft and actions going to a live conversation.

#include "conversation/composerhintlistmodel.h"
#include "conversation/composerpresentation.h"
#include "conversation/skillmenulistmodel.h"

#include "../kovkit/conversation/conversationfixture.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace tst_composerpresentation {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

// "tone: text" per line, in order.
QStringList lines(const QList<ComposerHint> &hints)
{
    QStringList out;
    for (const ComposerHint &hint : hints) {
        const char *tone = hint.tone == ComposerHint::Tone::alert       ? "alert"
                           : hint.tone == ComposerHint::Tone::emberText ? "ember"
                                                                        : "muted";
        out.append(QString::fromLatin1(tone) + u": "_s + hint.text);
    }
    return out;
}

Skill skill(const QString &id, const QString &name, qint64 revision)
{
    Skill s;
    s.id = id;
    s.currentRevision = revision;
    s.definition.name = name;
    return s;
}

const QString queueHint = u"muted: Send queues this message. Use + then Steer to change the current response."_s;
const QString leadHint = u"muted: Send queues this message. The lead reads it at its next decision."_s;
const QString fullHint =
    u"muted: The queue is full (5 messages are waiting). Wait for one to start, or withdraw one."_s;
const QString offlineHint = u"muted: This message goes out by itself when the connection returns."_s;

} // namespace

class ComposerPresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hintLines_data();
    void hintLines();
    void counterCountsWhatTheUserSees();
    void controls_data();
    void controls();
    void skillEntries();
    void attachmentRows_data();
    void attachmentRows();
    void trayShowsANoticeAlone();
    void draftIsTheConversations();
    void sendKeepsTheTextWhenRefused();
    void stopAndSteerGoToTheRun();
    void theFileFilterListsTheKindsItNames_data();
    void theFileFilterListsTheKindsItNames();
};

void ComposerPresentationTest::hintLines_data()
{
    QTest::addColumn<ComposerState>("state");
    QTest::addColumn<QStringList>("expected");

    ComposerState idle;
    QTest::newRow("idle") << idle << QStringList();

    ComposerState at18000;
    at18000.draft = QString(18000, u'a');
    at18000.hasDraftText = true;
    QTest::newRow("18000 characters") << at18000 << QStringList();

    ComposerState at18001 = at18000;
    at18001.draft = QString(18001, u'a');
    QTest::newRow("18001 characters") << at18001 << QStringList{u"muted: 18001 of 20000 characters"_s};

    ComposerState tooLong = at18000;
    tooLong.draft = QString(20001, u'a');
    tooLong.draftTooLong = true;
    QTest::newRow("20001 characters") << tooLong << QStringList{u"alert: 20001 of 20000 characters"_s};

    ComposerState running;
    running.isRunActive = true;
    running.hasDraftText = true;
    QTest::newRow("run with text") << running << QStringList{queueHint};

    ComposerState runningFull = running;
    runningFull.isQueueFull = true;
    QTest::newRow("run with text, queue full") << runningFull << QStringList{fullHint};

    ComposerState runningBlank = running;
    runningBlank.hasDraftText = false;
    QTest::newRow("run, blank draft") << runningBlank << QStringList();

    ComposerState group;
    group.isGroup = true;
    group.isGroupActive = true;
    group.hasDraftText = true;
    QTest::newRow("group round with text") << group << QStringList{leadHint};

    ComposerState groupFull = group;
    groupFull.isQueueFull = true;
    QTest::newRow("group round, queue full") << groupFull << QStringList{fullHint};

    ComposerState groupIdle = group;
    groupIdle.isGroupActive = false;
    groupIdle.isRunActive = true;
    QTest::newRow("group without a round") << groupIdle << QStringList();

    ComposerState offline = running;
    offline.pendingSend = PendingSend::inComposer;
    QTest::newRow("offline with a run") << offline << QStringList{queueHint, offlineHint};

    // A message lost on its way waits in its own row, not in the composer.
    ComposerState waiting;
    waiting.pendingSend = PendingSend::whenConnected;
    QTest::newRow("lost, the connection down")
        << waiting << QStringList{u"muted: Your last message goes out by itself when the connection returns."_s};
    ComposerState triedAgain;
    triedAgain.pendingSend = PendingSend::triedAgain;
    QTest::newRow("lost, the connection up")
        << triedAgain
        << QStringList{u"muted: The service did not answer your last message. It is tried again by itself."_s};

    ComposerState inputs;
    inputs.skillBlockReason = u"Repository is required."_s;
    QTest::newRow("skill issue not revealed") << inputs << QStringList();

    ComposerState revealed = inputs;
    revealed.showsIssues = true;
    QTest::newRow("skill issue revealed") << revealed << QStringList{u"ember: Repository is required."_s};

    ComposerState capability = inputs;
    capability.skillBlockReason = u"Connect GitHub for this Kov."_s;
    capability.hasCapabilityProblems = true;
    QTest::newRow("missing capability") << capability << QStringList{u"ember: Connect GitHub for this Kov."_s};

    ComposerState attachments;
    attachments.attachmentBlockReason = u"Remove the failed attachment to send."_s;
    QTest::newRow("failed attachment") << attachments << QStringList{u"muted: Remove the failed attachment to send."_s};

    ComposerState all = tooLong;
    all.isRunActive = true;
    all.pendingSend = PendingSend::inComposer;
    all.skillBlockReason = u"Repository is required."_s;
    all.showsIssues = true;
    all.attachmentBlockReason = u"Waiting for attachments to finish."_s;
    QTest::newRow("all five, in order") << all
                                        << QStringList{u"alert: 20001 of 20000 characters"_s, queueHint, offlineHint,
                                                       u"ember: Repository is required."_s,
                                                       u"muted: Waiting for attachments to finish."_s};
}

void ComposerPresentationTest::hintLines()
{
    QFETCH(ComposerState, state);
    QFETCH(QStringList, expected);

    QCOMPARE(lines(ComposerPresentation::hintLines(state)), expected);

    ComposerPresentation composer;
    QAbstractItemModelTester tester(composer.hints(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    composer.setState(state);
    QCOMPARE(composer.hints()->count(), expected.size());
}

void ComposerPresentationTest::counterCountsWhatTheUserSees()
{
    // One user-perceived character of two code units each: 18001 code units stay 9000-odd characters.
    const QString flag = u"\U0001F600"_s;
    QString draft;
    for (int i = 0; i < 9001; ++i)
        draft += flag;
    QVERIFY(!ComposerPresentation::counterText(draft));
    draft = QString(18000, u'a') + flag;
    QCOMPARE(ComposerPresentation::counterText(draft), u"18001 of 20000 characters"_s);
}

void ComposerPresentationTest::controls_data()
{
    QTest::addColumn<ComposerState>("state");
    QTest::addColumn<bool>("stopShown");
    QTest::addColumn<bool>("hasMenu");
    QTest::addColumn<bool>("canSchedule");
    QTest::addColumn<bool>("showsSteer");
    QTest::addColumn<bool>("showsSkillBar");

    ComposerState idle;
    QTest::newRow("idle") << idle << false << true << false << false << false;

    ComposerState text;
    text.hasDraftText = true;
    text.selectedSkillId = u"sk_1"_s;
    QTest::newRow("text and a skill") << text << false << true << true << false << true;

    ComposerState archived = text;
    archived.isArchived = true;
    QTest::newRow("archived") << archived << false << true << false << false << false;

    ComposerState running = text;
    running.isRunActive = true;
    QTest::newRow("running") << running << true << true << true << true << true;

    ComposerState group = text;
    group.isGroup = true;
    group.isGroupActive = true;
    QTest::newRow("group round") << group << true << false << true << false << false;
}

void ComposerPresentationTest::controls()
{
    QFETCH(ComposerState, state);
    QFETCH(bool, stopShown);
    QFETCH(bool, hasMenu);
    QFETCH(bool, canSchedule);
    QFETCH(bool, showsSteer);
    QFETCH(bool, showsSkillBar);

    ComposerPresentation composer;
    composer.setState(state);
    QCOMPARE(composer.isRunActive(), stopShown);
    QCOMPARE(composer.hasMenu(), hasMenu);
    QCOMPARE(composer.canSchedule(), canSchedule);
    QCOMPARE(composer.showsSteer(), showsSteer);
    QCOMPARE(composer.showsSkillBar(), showsSkillBar);
}

void ComposerPresentationTest::skillEntries()
{
    const QList<SkillMenuEntry> entries = ComposerPresentation::skillEntries(
        {skill(u"sk_1"_s, u"Triage"_s, 3), skill(u"sk_2"_s, u"Weekly report"_s, 12)}, u"sk_2"_s);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).title, u"Triage (revision 3)"_s);
    QVERIFY(!entries.at(0).isSelected);
    QCOMPARE(entries.at(1).title, u"Weekly report (revision 12)"_s);
    QVERIFY(entries.at(1).isSelected);
    // As the menu reads it when it opens.
    ComposerPresentation composer;
    QAbstractItemModelTester tester(composer.skills(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    ComposerState state;
    state.skills = {skill(u"sk_1"_s, u"Triage"_s, 3), skill(u"sk_2"_s, u"Weekly report"_s, 12)};
    state.selectedSkillId = u"sk_1"_s;
    composer.setState(state);
    const QVariantMap first = composer.skills()->entry(0);
    QCOMPARE(first.value(u"skillId"_s).toString(), u"sk_1"_s);
    QCOMPARE(first.value(u"title"_s).toString(), u"Triage (revision 3)"_s);
    QVERIFY(first.value(u"isSelected"_s).toBool());
    QVERIFY(composer.skills()->entry(2).isEmpty());
    QCOMPARE(ComposerPresentation::stopTitle(false), u"Stop"_s);
    QCOMPARE(ComposerPresentation::stopTitle(true), u"Stopping…"_s);
}

void ComposerPresentationTest::attachmentRows_data()
{
    QTest::addColumn<UploadPhase>("phase");
    QTest::addColumn<std::optional<UploadFailure>>("failure");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("canRetry");

    const std::optional<UploadFailure> none;
    QTest::newRow("preparing") << UploadPhase::preparing << none << u"Preparing"_s << u"busy"_s << false;
    QTest::newRow("uploading") << UploadPhase::uploading << none << u"Uploading"_s << u"busy"_s << false;
    QTest::newRow("processing") << UploadPhase::processing << none << u"Processing"_s << u"busy"_s << false;
    QTest::newRow("ready") << UploadPhase::ready << none << u"Ready"_s << u"ready"_s << false;
    QTest::newRow("failed, network") << UploadPhase::failed
                                     << std::optional(UploadFailure{UploadFailureKind::network, u"No connection."_s})
                                     << u"No connection."_s << u"none"_s << true;
    QTest::newRow("failed, too large") << UploadPhase::failed
                                       << std::optional(UploadFailure{UploadFailureKind::tooLarge, u"Too large."_s})
                                       << u"Too large."_s << u"none"_s << false;
    QTest::newRow("failed, no record") << UploadPhase::failed << none << u"Failed"_s << u"none"_s << false;
}

void ComposerPresentationTest::attachmentRows()
{
    QFETCH(UploadPhase, phase);
    QFETCH(std::optional<UploadFailure>, failure);
    QFETCH(QString, status);
    QFETCH(QString, mark);
    QFETCH(bool, canRetry);

    Attachment attachment;
    attachment.id = u"attachment-1"_s;
    attachment.fileName = u"notes.csv"_s;
    attachment.mediaType = u"text/csv"_s;
    attachment.phase = phase;
    attachment.failure = failure;

    AttachmentTrayPresentation tray;
    QAbstractItemModelTester tester(tray.rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    tray.setItems({attachment}, {});
    QVERIFY(tray.isShown());
    const AttachmentListModel &rows = *tray.rows();
    QCOMPARE(rows.value(0, AttachmentListModel::StatusTextRole).toString(), status);
    QCOMPARE(rows.value(0, AttachmentListModel::IsFailedRole).toBool(), phase == UploadPhase::failed);
    QCOMPARE(rows.value(0, AttachmentListModel::MarkRole).toString(), mark);
    QCOMPARE(rows.value(0, AttachmentListModel::CanRetryRole).toBool(), canRetry);
    QCOMPARE(rows.value(0, AttachmentListModel::SymbolRole).toString(), u"tablecells"_s);
    QCOMPARE(rows.value(0, AttachmentListModel::RemoveLabelRole).toString(), u"Remove notes.csv"_s);
    QCOMPARE(rows.value(0, AttachmentListModel::AccessibleNameRole).toString(), u"notes.csv. "_s + status);
}

void ComposerPresentationTest::trayShowsANoticeAlone()
{
    AttachmentTrayPresentation tray;
    QVERIFY(!tray.isShown());
    tray.setItems({}, u"You can attach up to 5 files."_s);
    QVERIFY(tray.isShown());
    QCOMPARE(tray.rows()->count(), 0);
}

void ComposerPresentationTest::draftIsTheConversations()
{
    ConversationFixture fixture;
    ConversationModel &model = fixture.make();
    ComposerPresentation composer;
    composer.setConversation(&model);
    QSignalSpy draftChanges(&composer, &ComposerPresentation::draftChanged);

    composer.setDraft(u"hello"_s);
    QCOMPARE(model.draft(), u"hello"_s);
    QVERIFY(composer.canSend());
    model.setDraft(u"from elsewhere"_s);
    QCOMPARE(composer.draft(), u"from elsewhere"_s);
    QCOMPARE(draftChanges.size(), 2);
    QCOMPARE(composer.placeholder(), u"Message Scout"_s);
}

void ComposerPresentationTest::sendKeepsTheTextWhenRefused()
{
    ConversationFixture fixture;
    ConversationModel &model = fixture.make();
    fixture.install(snapshot(0, {}));
    ComposerPresentation composer;
    composer.setConversation(&model);
    composer.setDraft(u"please summarise"_s);

    fixture.api->fail(u"submit"_s, serverError(APIErrorCode::validationFailed, 422));
    composer.send();
    drainEventLoop();
    QCOMPARE(fixture.api->callCount(u"submit"_s), 1);
    QCOMPARE(model.draft(), u"please summarise"_s);
    QCOMPARE(composer.draft(), u"please summarise"_s);
}

void ComposerPresentationTest::stopAndSteerGoToTheRun()
{
    ConversationFixture fixture;
    ConversationModel &model = fixture.make();
    fixture.install(snapshot(1, {}, run(u"run_1"_s, RunStatus::running)));
    ComposerPresentation composer;
    composer.setConversation(&model);
    QVERIFY(composer.isRunActive());
    QVERIFY(composer.showsSteer());
    QVERIFY(!composer.canSteer());

    composer.setDraft(u"shorter"_s);
    QVERIFY(composer.canSteer());
    QCOMPARE(composer.hints()->value(0, ComposerHintListModel::HintTextRole).toString(),
             u"Send queues this message. Use + then Steer to change the current response."_s);
    fixture.api->answer(u"steer"_s, steerRecord(u"st_1"_s, u"run_1"_s, SteerStatus::pending, 1));
    composer.steer();
    drainEventLoop();
    QCOMPARE(fixture.api->callCount(u"steer"_s), 1);
    QCOMPARE(fixture.api->callsOf(u"steer"_s).at(0).arguments.value(u"content"_s).toString(), u"shorter"_s);

    fixture.api->answer(u"cancelRun"_s, run(u"run_1"_s, RunStatus::cancelling));
    composer.stop();
    drainEventLoop();
    QCOMPARE(fixture.api->callCount(u"cancelRun"_s), 1);
}

// The dialog lists a file only when a pattern of the filter matches it, read as file dialogs read a filter:
// the patterns between the brackets after its name. Each kind it names is listed; a text file of another
// extension (a log) is not, though the filter does not name it.
void ComposerPresentationTest::theFileFilterListsTheKindsItNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("listed");
    QTest::newRow("text") << u"readme.txt"_s << true;
    QTest::newRow("Markdown") << u"notes.md"_s << true;
    QTest::newRow("CSV") << u"quarterly.csv"_s << true;
    QTest::newRow("JSON") << u"data.json"_s << true;
    QTest::newRow("PDF") << u"plan.pdf"_s << true;
    QTest::newRow("a log") << u"server.log"_s << false;
    QTest::newRow("an image") << u"photo.png"_s << false;
}

void ComposerPresentationTest::theFileFilterListsTheKindsItNames()
{
    QFETCH(QString, fileName);
    QFETCH(bool, listed);
    const QStringList filters = ComposerPresentation::fileFilters();
    QCOMPARE(filters.size(), 1);
    const QRegularExpressionMatch read = QRegularExpression(u"^([^()]+) \\(([^()]+)\\)$"_s).match(filters.first());
    QVERIFY2(read.hasMatch(), qPrintable(u"\"%1\" names no patterns in brackets"_s.arg(filters.first())));
    QVERIFY(!read.captured(1).trimmed().isEmpty());
    bool matched = false;
    for (const QString &pattern : read.captured(2).split(u' ', Qt::SkipEmptyParts)) {
        const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
        matched = matched || glob.match(fileName).hasMatch();
    }
    QCOMPARE(matched, listed);
}

} // namespace tst_composerpresentation

KOVS_TEST_GUILESS_MAIN(tst_composerpresentation::ComposerPresentationTest);
#include "tst_composerpresentation.moc"
