#include "conversation/artifactcardlistmodel.h"
#include "conversation/attachmentchiplistmodel.h"
#include "conversation/citationlistmodel.h"
#include "conversation/messagerowpresentation.h"
#include "conversation/proposallistmodel.h"
#include "conversation/suggestioncardpresentation.h"
#include "conversation/transcriptscroller.h"
#include "conversation/worklogpresentation.h"

#include "../kovkit/conversation/conversationharness.h"
#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_messagerowpresentation {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

namespace {

using Role = MessageRole;
using Status = MessageStatus;

ChatMessage chat(Role role, const QString &content, Status status, bool withRun = true, bool pending = false)
{
    ChatMessage m;
    m.id = u"m1"_s;
    m.role = role;
    m.content = content;
    m.status = status;
    m.isPending = pending;
    if (withRun)
        m.runId = u"run_1"_s;
    return m;
}

FileRef file(const QString &id, const QString &name, const QString &mediaType = u"text/plain"_s)
{
    FileRef f;
    f.fileId = id;
    f.name = name;
    f.mediaType = mediaType;
    f.byteSize = 1200;
    return f;
}

Proposal proposal(const QString &id, ProposalKind kind, ProposalStatus status)
{
    Proposal p;
    p.id = id;
    p.kind = kind;
    p.status = status;
    p.messageId = u"m2"_s;
    if (kind == ProposalKind::memory)
        p.payload = MemoryProposal{MemoryScope::kov, u"Prefers tea"_s};
    return p;
}

ConnectionSuggestion github()
{
    ConnectionSuggestion s;
    s.kind = ConnectionSuggestionKind::github;
    s.displayName = u"GitHub"_s;
    s.reason = u"To read the repository"_s;
    return s;
}

struct RowFixture : ConversationHarness
{
    std::unique_ptr<MessageRowPresentation> row;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

    ConversationModel &open(const QList<Message> &rows, const QString &id)
    {
        ConversationModel &made = make(rows);
        row = std::make_unique<MessageRowPresentation>();
        row->setConversation(&made);
        row->setMessageId(id);
        row->setBlocks(made.transcript()->blocks(id));
        for (QAbstractItemModel *list :
             std::initializer_list<QAbstractItemModel *>{row->attachments(), row->artifacts(), row->proposals(),
                                                         row->rowBlocks(), row->workLog()->steps(), row->citations()})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                list, QAbstractItemModelTester::FailureReportingMode::QtTest));
        return made;
    }
};

} // namespace

class TestMessageRowPresentation : public QObject
{
    Q_OBJECT

private slots:
    // Which of "Schedule this", "Save as skill" and "Why this reply?" a row offers.
    void actions_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("schedule");
        QTest::addColumn<bool>("saveAsSkill");
        QTest::addColumn<bool>("showContext");
        const ChatMessage user = chat(Role::user, u"Summarise"_s, Status::complete, false);
        QTest::newRow("user") << user << false << false << true << false << false;
        QTest::newRow("user, pending") << chat(Role::user, u"Summarise"_s, Status::complete, false, true) << false
                                       << false << false << false << false;
        QTest::newRow("user, empty") << chat(Role::user, QString(), Status::complete, false) << false << false << false
                                     << false << false;
        QTest::newRow("user, read-only history") << user << true << false << false << false << false;
        QTest::newRow("user, archived Kov") << user << false << true << false << false << false;
        QTest::newRow("reply, complete") << chat(Role::assistant, u"Done"_s, Status::complete) << false << false
                                         << false << true << true;
        QTest::newRow("reply, complete, read-only")
            << chat(Role::assistant, u"Done"_s, Status::complete) << true << true << false << true << true;
        QTest::newRow("reply, streaming")
            << chat(Role::assistant, u"Do"_s, Status::streaming) << false << false << false << false << false;
        QTest::newRow("reply, partial") << chat(Role::assistant, u"Do"_s, Status::partial) << false << false << false
                                        << false << true;
        QTest::newRow("reply, unknown status")
            << chat(Role::assistant, u"Do"_s, Status::unknown) << false << false << false << false << true;
        QTest::newRow("reply without a run")
            << chat(Role::assistant, u"Done"_s, Status::complete, false) << false << false << false << false << false;
        QTest::newRow("unknown role") << chat(Role::unknown, u"Done"_s, Status::complete) << false << false << false
                                      << false << false;
    }
    void actions()
    {
        QFETCH(ChatMessage, message);
        QFETCH(bool, readOnly);
        QFETCH(bool, archived);
        QFETCH(bool, schedule);
        QFETCH(bool, saveAsSkill);
        QFETCH(bool, showContext);
        QCOMPARE(MessageRowPresentation::actions(message, readOnly, archived),
                 (MessageRowPresentation::Actions{schedule, saveAsSkill, showContext}));
    }

    // In a group's conversation no row offers any of the three, nor names its models, whatever its state:
    // a routine belongs to one Kov, and a reply is one member's turn of a round.
    void aGroupRowOffersNoActionAndNoCaption_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::newRow("user") << chat(Role::user, u"Summarise"_s, Status::complete, false);
        QTest::newRow("reply, complete") << chat(Role::assistant, u"Done"_s, Status::complete);
        QTest::newRow("reply, partial") << chat(Role::assistant, u"Do"_s, Status::partial);
        QTest::newRow("reply, unknown status") << chat(Role::assistant, u"Do"_s, Status::unknown);
    }
    void aGroupRowOffersNoActionAndNoCaption()
    {
        QFETCH(ChatMessage, message);
        QCOMPARE(MessageRowPresentation::actions(message, false, false, true), MessageRowPresentation::Actions{});
        const QStringList models{u"vendor/model-a"_s};
        QCOMPARE(MessageRowPresentation::modelCaption(true, message, models, &ModelNames::shortName, true),
                 std::optional<QString>());
    }

    // A user's message in a group's conversation offers no "Schedule this": a routine belongs to one Kov.
    void aGroupConversationSchedulesNothing()
    {
        const ChatMessage user = chat(Role::user, u"Summarise"_s, Status::complete, false);
        QVERIFY(MessageRowPresentation::actions(user, false, false, false).schedule);
        QVERIFY(!MessageRowPresentation::actions(user, false, false, true).schedule);
    }

    void modelCaption_data()
    {
        QTest::addColumn<bool>("show");
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("caption"); // empty: none
        const ChatMessage reply = chat(Role::assistant, u"Done"_s, Status::complete);
        const QStringList two{u"vendor/model-a"_s, u"model-b"_s};
        QTest::newRow("two models, in order") << true << reply << two << u"model-a, model-b"_s;
        QTest::newRow("preference off") << false << reply << two << QString();
        QTest::newRow("the user's message") << true << chat(Role::user, u"Hi"_s, Status::complete) << two << QString();
        QTest::newRow("streaming") << true << chat(Role::assistant, u"Do"_s, Status::streaming) << two << QString();
        QTest::newRow("partial") << true << chat(Role::assistant, u"Do"_s, Status::partial) << two
                                 << u"model-a, model-b"_s;
        QTest::newRow("no run") << true << chat(Role::assistant, u"Done"_s, Status::complete, false) << two
                                << QString();
        QTest::newRow("a run without models") << true << reply << QStringList() << QString();
    }
    void modelCaption()
    {
        QFETCH(bool, show);
        QFETCH(ChatMessage, message);
        QFETCH(QStringList, ids);
        QFETCH(QString, caption);
        const auto made = MessageRowPresentation::modelCaption(show, message, ids, &ModelNames::shortName);
        QCOMPARE(made.value_or(QString()), caption);
        QCOMPARE(made.has_value(), !caption.isEmpty());
    }

    void statusAndSpokenText_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<int>("runStatus"); // -1: run not known
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("pending") << chat(Role::user, u"Hi @ana"_s, Status::complete, false, true) << -1 << u"Sending"_s
                                 << u"You said. Sending"_s;
        QTest::newRow("user") << chat(Role::user, u"Hi"_s, Status::complete, false) << -1 << QString() << u"You said"_s;
        QTest::newRow("streaming") << chat(Role::assistant, QString(), Status::streaming) << int(RunStatus::running)
                                   << QString() << u"Scout is replying"_s;
        QTest::newRow("complete, empty") << chat(Role::assistant, QString(), Status::complete) << -1 << QString()
                                         << u"Scout said"_s;
        QTest::newRow("partial, run failed")
            << chat(Role::assistant, u"Half"_s, Status::partial) << int(RunStatus::failed)
            << u"Failed. Partial response."_s << u"Scout said. Failed. Partial response."_s;
        QTest::newRow("partial, run cancelled")
            << chat(Role::assistant, u"Half"_s, Status::partial) << int(RunStatus::cancelled)
            << u"Stopped. Partial response."_s << u"Scout said. Stopped. Partial response."_s;
        QTest::newRow("partial, run done")
            << chat(Role::assistant, u"Half"_s, Status::partial) << int(RunStatus::completed)
            << u"Interrupted. Partial response."_s << u"Scout said. Interrupted. Partial response."_s;
        QTest::newRow("partial, run unknown")
            << chat(Role::assistant, u"Half"_s, Status::partial) << -1 << u"Interrupted. Partial response."_s
            << u"Scout said. Interrupted. Partial response."_s;
    }
    void statusAndSpokenText()
    {
        QFETCH(ChatMessage, message);
        QFETCH(int, runStatus);
        QFETCH(QString, status);
        QFETCH(QString, spoken);
        std::optional<Run> known;
        if (runStatus >= 0)
            known = run(u"run_1"_s, RunStatus(runStatus));
        const auto text = MessageRowPresentation::statusText(message, known);
        QCOMPARE(text.value_or(QString()), status);
        QCOMPARE(MessageRowPresentation::accessibilityText(message, MessageRowPresentation::sender(message, u"Scout"_s),
                                                           text),
                 spoken);
    }

    // A row reads its own message; another row's change costs it nothing, a change of its own text keeps
    // its lists as they are.
    // Only the row of the message that did not go out before the app closed offers "Send again", and not
    // while it is on its way; sending it again sends it with its files under its own id.
    void sendAgain()
    {
        RowFixture f;
        PendingOperation pending;
        pending.operationId = u"op_7"_s;
        pending.content = u"Summarise these"_s;
        pending.attachments = QList<QString>{u"file_1"_s};
        f.cache.setPendingOperation(pending, u"conv_1"_s);
        ConversationModel &model = f.open({message(u"m1"_s, 1, Role::user, u"Hi"_s)}, u"local-op_7"_s);
        MessageRowPresentation &row = *f.row;
        MessageRowPresentation confirmed;
        confirmed.setConversation(&model);
        confirmed.setMessageId(u"m1"_s);
        confirmed.setBlocks(model.transcript()->blocks(u"m1"_s));
        QVERIFY(row.isPending());
        QVERIFY(row.canSendAgain());
        QVERIFY(row.hasMeta());
        QVERIFY(!confirmed.canSendAgain());
        QCOMPARE(row.sendAgainText(), u"Send again"_s);

        f.service->hold(u"submit"_s);
        f.service->fail(u"submit"_s, APIError::network(u"down"_s));
        QSignalSpy changes(&row, &MessageRowPresentation::rowChanged);
        row.sendAgain();
        QTRY_COMPARE(f.service->callCount(u"submit"_s), 1);
        QVERIFY(!row.canSendAgain());
        QVERIFY(!changes.isEmpty());
        const QJsonObject arguments = f.service->callsOf(u"submit"_s).at(0).arguments;
        QCOMPARE(arguments.value(u"operationId"_s).toString(), u"op_7"_s);
        QCOMPARE(arguments.value(u"attachments"_s).toArray().at(0).toString(), u"file_1"_s);
        f.service->release(u"submit"_s);
        QTRY_VERIFY(!model.isSending());
        // Not sent: offered again, on the row listed anew, which a view draws with a delegate of its own.
        QVERIFY(model.transcript()->blocks(u"local-op_7"_s) != row.blocks());
        MessageRowPresentation again;
        again.setConversation(&model);
        again.setMessageId(u"local-op_7"_s);
        again.setBlocks(model.transcript()->blocks(u"local-op_7"_s));
        QVERIFY(again.canSendAgain());
    }

    void rowFollowsItsMessage()
    {
        RowFixture f;
        Message reply = message(u"m2"_s, 2, Role::assistant, u"Here **it** is"_s, Status::streaming, u"run_1"_s);
        reply.attachments = {file(u"f1"_s, u"notes.md"_s)};
        Citation cited;
        cited.fileId = u"f1"_s;
        cited.quote = u"Tea at four"_s;
        reply.citations = {cited};
        Message bare = message(u"m3"_s, 3, Role::assistant, QString(), Status::streaming, u"run_3"_s);
        bare.content.clear();
        ConversationModel &model = f.open({message(u"m1"_s, 1, Role::user, u"Hi"_s), reply, bare}, u"m2"_s);
        MessageRowPresentation &row = *f.row;
        QVERIFY(row.exists());
        QVERIFY(!row.isUser());
        QVERIFY(row.showProse());
        QVERIFY(!row.showCopy());
        QVERIFY(!row.showReplying()); // its work log says it runs

        MessageRowPresentation placeholder;
        placeholder.setConversation(&model);
        placeholder.setMessageId(u"m3"_s);
        placeholder.setBlocks(model.transcript()->blocks(u"m3"_s));
        QVERIFY(placeholder.showPlaceholder());
        QVERIFY(placeholder.showReplying());
        QVERIFY(!placeholder.showProse());
        QCOMPARE(row.accessibilityText(), u"Scout is replying"_s);

        QCOMPARE(row.citations()->count(), 1);
        QCOMPARE(row.citations()->value(0, CitationListModel::QuoteRole).toString(), u"Tea at four"_s);
        QSignalSpy changed(&row, &MessageRowPresentation::rowChanged);
        RowSignals sources(row.citations());
        QSignalSpy chipsReset(row.attachments(), &QAbstractItemModel::modelReset);
        QSignalSpy chipsChanged(row.attachments(), &QAbstractItemModel::dataChanged);

        ChatMessage other = model.store()->messages().at(0);
        other.content = u"Hi again"_s;
        model.transcript()->store().upsert(other);
        QCOMPARE(changed.count(), 0);

        ChatMessage grown = model.store()->messages().at(1);
        grown.content += u" and more"_s;
        model.transcript()->store().upsert(grown);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(row.content(), grown.content);
        QCOMPARE(chipsReset.count() + chipsChanged.count(), 0);
        QCOMPARE(sources.lines, QStringList{});

        grown.status = Status::partial;
        model.transcript()->store().upsert(grown);
        QCOMPARE(row.statusText(), u"Interrupted. Partial response."_s);
        QVERIFY(row.showCopy());
        QVERIFY(!row.canSaveAsSkill());
        QVERIFY(row.canShowContext());

        model.sync()->apply(envelope(1, EventPayload(EventType::runUpdated, run(u"run_1"_s, RunStatus::failed))));
        QCOMPARE(row.statusText(), u"Failed. Partial response."_s);
        QCOMPARE(sources.lines, QStringList{}); // read anew, the same sources signal nothing

        model.transcript()->store().reset({});
        QVERIFY(!row.exists());
        QVERIFY(!row.hasMeta());
        QCOMPARE(row.attachments()->count(), 0);
        QCOMPARE(sources.lines, QStringList{u"remove 0 0"_s});
    }

    // A streamed piece is added to the reply where the transcript keeps it. The row and the scroller that
    // follow it read its text there: had either held the text of the last change, every piece would copy
    // the whole reply so far to add itself to it.
    void aStreamedPieceCopiesNothing()
    {
        RowFixture f;
        ConversationModel &model =
            f.open({message(u"m2"_s, 2, Role::assistant, u"Here"_s, Status::streaming, u"run_1"_s)}, u"m2"_s);
        TranscriptScroller scroller;
        scroller.setConversation(&model);
        QSignalSpy changed(f.row.get(), &MessageRowPresentation::rowChanged);
        for (int piece = 0; piece < 3; ++piece) {
            model.sync()->apply(delta(1 + piece, u"m2"_s, u" and more"_s));
            QVERIFY(model.store()->message(u"m2"_s)->content.isDetached());
        }
        QCOMPARE(changed.count(), 3);
        QCOMPARE(f.row->content(), u"Here and more and more and more"_s);
        QVERIFY(f.row->showProse());
        QVERIFY(!f.row->showCopy());

        // Its end: the whole text as stored, now offered to copy.
        Message whole =
            message(u"m2"_s, 2, Role::assistant, u"Here and more and more and more"_s, Status::complete, u"run_1"_s);
        model.sync()->apply(envelope(4, EventPayload(EventType::messageCompleted, whole)));
        QVERIFY(f.row->showCopy());
        QCOMPARE(f.row->accessibilityText(), u"Scout said"_s);
    }

    // The lists under a row: chips and cards keep the message's order; only proposals a card can answer
    // are listed.
    void listsOfTheRow()
    {
        RowFixture f;
        Message reply = message(u"m2"_s, 2, Role::assistant, u"Made two files"_s, Status::complete, u"run_1"_s);
        reply.attachments = {file(u"f2"_s, u"b.csv"_s, u"text/csv"_s), file(u"f1"_s, u"a.md"_s)};
        reply.artifacts = {file(u"a2"_s, u"report.pdf"_s, u"application/pdf"_s), file(u"a1"_s, u"data.csv"_s)};
        reply.proposals = {proposal(u"p1"_s, ProposalKind::memory, ProposalStatus::pending),
                           proposal(u"p2"_s, ProposalKind::unknown, ProposalStatus::pending),
                           proposal(u"p3"_s, ProposalKind::skill, ProposalStatus::saved),
                           proposal(u"p4"_s, ProposalKind::memory, ProposalStatus::unknown)};
        reply.connectionSuggestions = {github()};
        f.open({reply}, u"m2"_s);
        MessageRowPresentation &row = *f.row;

        QCOMPARE(row.attachments()->count(), 2);
        QCOMPARE(row.attachments()->value(0, AttachmentChipListModel::NameRole).toString(), u"b.csv"_s);
        QVERIFY(row.attachments()
                    ->value(1, AttachmentChipListModel::AccessibilityTextRole)
                    .toString()
                    .startsWith(u"Attachment a.md, "_s));

        QCOMPARE(row.artifacts()->count(), 2);
        QCOMPARE(row.artifacts()->value(0, ArtifactCardListModel::FileIdRole).toString(), u"a2"_s);
        QCOMPARE(row.artifacts()->value(0, ArtifactCardListModel::HasFileRole).toBool(), true);
        QCOMPARE(row.artifacts()->value(0, ArtifactCardListModel::MediaTypeRole).toString(), u"application/pdf"_s);
        QCOMPARE(row.artifacts()->value(1, ArtifactCardListModel::CardRole).toMap().value(u"name"_s).toString(),
                 u"data.csv"_s);

        QCOMPARE(row.proposals()->count(), 2);
        QCOMPARE(row.proposals()->value(0, ProposalListModel::ProposalIdRole).toString(), u"p1"_s);
        QCOMPARE(row.proposals()->value(1, ProposalListModel::KindRole).toString(), u"skill"_s);

        const int last = row.rowBlocks()->rowCount() - 1;
        QCOMPARE(row.rowBlocks()->index(last, 0).data(MessageRowBlocks::KindRole).toInt(),
                 int(MessageBlockKind::Suggestion));
        const auto card = row.rowBlocks()->index(last, 0).data(MessageRowBlocks::CardRole).value<SuggestionCard>();
        QCOMPARE(card.displayName, u"GitHub"_s);
    }

    // The blocks as the row's views draw them, each block's content as its roles: the row's own lists, whether
    // the block draws anything, a suggestion's card with the state the conversation keeps for it. A change
    // of the row is a change of the roles of the block that shows it; a streamed delta of text, none.
    void blocksAsDrawn()
    {
        RowFixture f;
        Message reply = message(u"m2"_s, 2, Role::assistant, u"Here"_s, Status::streaming, u"run_1"_s);
        reply.attachments = {file(u"f1"_s, u"notes.md"_s)};
        reply.connectionSuggestions = {github()};
        Message bare = message(u"m3"_s, 3, Role::assistant, QString(), Status::streaming, u"run_3"_s);
        bare.content.clear();
        ConversationModel &model = f.open({reply, bare}, u"m2"_s);
        MessageRowPresentation &row = *f.row;
        const auto at = [](MessageRowPresentation &of, int block, int role) {
            return of.rowBlocks()->index(block, 0).data(role);
        };
        QCOMPARE(row.rowBlocks()->rowCount(), 3);
        QCOMPARE(at(row, 0, MessageRowBlocks::KindRole).toInt(), int(MessageBlockKind::Text));
        QVERIFY(at(row, 0, MessageRowBlocks::ShownRole).toBool());
        QVERIFY(!at(row, 0, MessageRowBlocks::IsUserRole).toBool());
        QCOMPARE(at(row, 1, MessageRowBlocks::ChipsRole).value<QObject *>(), row.attachments());
        QVERIFY(at(row, 1, MessageRowBlocks::ShownRole).toBool());
        QCOMPARE(at(row, 2, MessageRowBlocks::ItemIdRole).toString(), github().id());
        QCOMPARE(at(row, 2, MessageRowBlocks::CardRole).value<SuggestionCard>().action,
                 int(SuggestionCardPresentation::Action::ConnectButton));

        MessageRowPresentation placeholder;
        placeholder.setConversation(&model);
        placeholder.setMessageId(u"m3"_s);
        placeholder.setBlocks(model.transcript()->blocks(u"m3"_s));
        QVERIFY(at(placeholder, 0, MessageRowBlocks::ShownRole).toBool());
        RowSignals seen(row.rowBlocks());
        RowSignals other(placeholder.rowBlocks());

        ChatMessage grown = *model.transcript()->message(u"m2"_s);
        grown.content += u" it is"_s;
        model.transcript()->store().upsert(grown);
        QCOMPARE(row.content(), grown.content);
        QCOMPARE(seen.lines, QStringList{});

        Connection connected;
        connected.provider = u"github"_s;
        connected.status = ConnectionStatus::connected;
        model.suggestions()->take(connected);
        QCOMPARE(seen.lines, QStringList{u"change 2 card"_s});
        QCOMPARE(at(row, 2, MessageRowBlocks::CardRole).value<SuggestionCard>().action,
                 int(SuggestionCardPresentation::Action::Connected));

        // A reply that ended without a word draws no text block.
        ChatMessage ended = *model.transcript()->message(u"m3"_s);
        ended.status = Status::partial;
        model.transcript()->store().upsert(ended);
        QCOMPARE(other.lines, QStringList{u"change 0 shown"_s});
        QVERIFY(!at(placeholder, 0, MessageRowBlocks::ShownRole).toBool());
        QCOMPARE(seen.lines, QStringList{u"change 2 card"_s});
    }
};

} // namespace tst_messagerowpresentation

KOVS_TEST_GUILESS_MAIN(tst_messagerowpresentation::TestMessageRowPresentation);
#include "tst_messagerowpresentation.moc"
