// A transcript row's own memory: what few messages have takes no memory in the rows of the messages without
// it, and comes back whole from the rows of those with it.

#include "conversation/chatmessage.h"
#include "testmain.h"

#include <QTest>

#include <functional>

namespace kov::tst_chatmessage {

using namespace Qt::StringLiterals;

namespace {

// A rarely filled field: gives it to a message, and says whether a row holds memory for it.
struct RareField
{
    std::function<void(Message &)> fill;
    std::function<bool(const ChatMessage &)> allocated;
};

// A record with its first text field set: each differs from the record as made.
template <typename Record>
Record named(QString Record::*field, const QString &value)
{
    Record record;
    record.*field = value;
    return record;
}

} // namespace

class TestChatMessage : public QObject
{
    Q_OBJECT

private slots:
    void rareFields_data()
    {
        QTest::addColumn<RareField>("field");
        QTest::newRow("attachments") << RareField{
            [](Message &m) { m.attachments = {named(&FileRef::fileId, u"f1"_s)}; },
            [](const ChatMessage &r) { return r.attachments.allocated(); }};
        QTest::newRow("artifacts") << RareField{[](Message &m) { m.artifacts = {named(&FileRef::fileId, u"f2"_s)}; },
                                                [](const ChatMessage &r) { return r.artifacts.allocated(); }};
        QTest::newRow("citations") << RareField{[](Message &m) { m.citations = {named(&Citation::fileId, u"f3"_s)}; },
                                                [](const ChatMessage &r) { return r.citations.allocated(); }};
        QTest::newRow("tool calls") << RareField{
            [](Message &m) { m.toolCalls = {named(&ToolCallSummary::id, u"t1"_s)}; },
            [](const ChatMessage &r) { return r.toolCalls.allocated(); }};
        QTest::newRow("proposals") << RareField{[](Message &m) { m.proposals = {named(&Proposal::id, u"p1"_s)}; },
                                                [](const ChatMessage &r) { return r.proposals.allocated(); }};
        QTest::newRow("skill") << RareField{[](Message &m) { m.skillRef = named(&SkillRef::skillId, u"s1"_s); },
                                            [](const ChatMessage &r) { return r.skillRef.allocated(); }};
        QTest::newRow("delegations") << RareField{
            [](Message &m) { m.delegations = {named(&DelegationRef::taskId, u"d1"_s)}; },
            [](const ChatMessage &r) { return r.delegations.allocated(); }};
        QTest::newRow("connection suggestions")
            << RareField{[](Message &m) { m.connectionSuggestions = {ConnectionSuggestion{}}; },
                         [](const ChatMessage &r) { return r.connectionSuggestions.allocated(); }};
        QTest::newRow("author") << RareField{[](Message &m) { m.authorKovId = u"kov_2"_s; },
                                             [](const ChatMessage &r) { return r.authorKovId.allocated(); }};
        QTest::newRow("group note") << RareField{[](Message &m) { m.groupNote = named(&GroupNote::text, u"next"_s); },
                                                 [](const ChatMessage &r) { return r.groupNote.allocated(); }};
    }

    void rareFields()
    {
        QFETCH(RareField, field);
        Message plain;
        plain.id = u"m1"_s;
        plain.conversationId = u"conv_1"_s;
        plain.content = u"Hello"_s;
        plain.sequence = 1;

        const ChatMessage plainRow = ChatMessage::from(plain);
        QVERIFY(!field.allocated(plainRow));
        // A copy, as the store and the views make them, holds none either.
        const ChatMessage copied = plainRow;
        QVERIFY(!field.allocated(copied));

        Message filled = plain;
        field.fill(filled);
        const ChatMessage filledRow = ChatMessage::from(filled);
        QVERIFY(field.allocated(filledRow));
        QCOMPARE(filledRow.toMessage(u"conv_1"_s), filled);
        QVERIFY(filledRow != plainRow);
        QCOMPARE(ChatMessage(filledRow), filledRow);
    }

    // A transcript holds one row per message, tens of thousands in a long conversation.
    void rowStaysSmall() { QVERIFY2(sizeof(ChatMessage) <= 224, QByteArray::number(sizeof(ChatMessage))); }
};

} // namespace kov::tst_chatmessage

KOVS_TEST_GUILESS_MAIN(kov::tst_chatmessage::TestChatMessage);
#include "tst_chatmessage.moc"
