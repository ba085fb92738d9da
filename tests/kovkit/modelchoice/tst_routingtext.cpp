#include "modelchoice/routingtext.h"
#include "testmain.h"

#include <QStringList>
#include <QTest>

namespace tst_routingtext {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

const QString chosen = u"You chose this model for this Kov."_s;
const QString retried = u"The first attempt did not work, so the step ran again on a stronger model."_s;
const QString delegated = u"The Kov was planning work for other Kovs or combining their results."_s;
const QString skill = u"The skill asks for a stronger model."_s;
const QString file = u"A file was part of the work."_s;
const QString tools = u"Tools or connected apps were in use."_s;
const QString longContext = u"The conversation was long."_s;
const QString simple = u"A simple step, so the fast model was enough."_s;

ModelTier tier(const QString &raw)
{
    return ModelTier::fromRawValue(raw);
}

ContextStep step(qint64 number, const QString &model, const QString &tierRaw, const QString &reason,
                 std::optional<QString> escalatedFrom = std::nullopt)
{
    ContextStep s;
    s.step = number;
    s.model = model;
    s.tier = tier(tierRaw);
    s.routingReason = reason;
    s.escalatedFrom = std::move(escalatedFrom);
    return s;
}

} // namespace

class TestRoutingText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reason_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("sentence");

        // Nothing to read: the tier answers.
        QTest::newRow("empty, small") << QString() << u"small"_s << u"A fast model was enough."_s;
        QTest::newRow("empty, large") << QString() << u"large"_s << u"A stronger model was used."_s;
        QTest::newRow("empty, pinned") << QString() << u"pinned"_s << chosen;
        QTest::newRow("empty, unknown tier") << QString() << u"turbo"_s << u"No reason was recorded."_s;
        QTest::newRow("only separators, small") << u"_- .-_"_s << u"small"_s << u"A fast model was enough."_s;
        QTest::newRow("only separators, unknown tier") << u" ... "_s << u"medium"_s << u"No reason was recorded."_s;

        // One keyword of each row; the tier plays no part once a keyword matches.
        QTest::newRow("pinned") << u"pinned"_s << u"small"_s << chosen;
        QTest::newRow("owner choice, capitals and hyphen") << u"OWNER-CHOICE"_s << u"small"_s << chosen;
        QTest::newRow("user choice, space") << u"user choice"_s << u"large"_s << chosen;
        QTest::newRow("owner choice, dash between") << u"Owner\u2014Choice"_s << u"large"_s << chosen;
        QTest::newRow("escalated") << u"escalated_after_error"_s << u"large"_s << retried;
        QTest::newRow("empty answer") << u"empty_response"_s << u"large"_s << retried;
        QTest::newRow("broken") << u"Broken.Output"_s << u"large"_s << retried;
        QTest::newRow("delegation") << u"delegation_plan"_s << u"large"_s << delegated;
        QTest::newRow("skill") << u"skill_requires_large"_s << u"large"_s << skill;
        QTest::newRow("skill inside a word") << u"reskilling"_s << u"small"_s << skill;
        QTest::newRow("attachment") << u"has_attachment"_s << u"large"_s << file;
        QTest::newRow("file inside a word") << u"profiles"_s << u"large"_s << file;
        QTest::newRow("document") << u"DocumentQA"_s << u"large"_s << file;
        QTest::newRow("tools") << u"tool_use"_s << u"large"_s << tools;
        QTest::newRow("connector") << u"connector-call"_s << u"large"_s << tools;
        QTest::newRow("context") << u"large_context"_s << u"large"_s << longContext;
        QTest::newRow("long after a non-ASCII letter") << u"\u00fcberlong"_s << u"small"_s << longContext;
        QTest::newRow("default") << u"default"_s << u"large"_s << simple;
        QTest::newRow("none") << u"none"_s << u"large"_s << simple;
        QTest::newRow("direct") << u"direct_answer"_s << u"small"_s << simple;

        // The earlier row wins.
        QTest::newRow("tool and fail") << u"tool_failed"_s << u"large"_s << retried;
        QTest::newRow("long and simple") << u"simple-but-long"_s << u"small"_s << longContext;
        QTest::newRow("pinned and retry") << u"pinned_retry"_s << u"large"_s << chosen;
        QTest::newRow("delegation and skill") << u"skill_delegate"_s << u"large"_s << delegated;

        // No keyword: the code as written becomes the sentence.
        QTest::newRow("own sentence") << u"custom_route-x"_s << u"large"_s << u"Custom route x."_s;
        QTest::newRow("other letters keep their case") << u"mixedCase_Thing"_s << u"small"_s << u"MixedCase Thing."_s;
        QTest::newRow("ends trimmed") << u" \t_gpt_Zone-\t "_s << u"pinned"_s << u"Gpt Zone."_s;
        QTest::newRow("a final full stop is not doubled") << u"model rule."_s << u"small"_s << u"Model rule."_s;
        QTest::newRow("separators inside a keyword are dropped")
            << u"to_ol"_s << u"small"_s << tools; // normalises to "tool"
    }
    void reason()
    {
        QFETCH(QString, code);
        QFETCH(QString, tier);
        QFETCH(QString, sentence);
        QCOMPARE(RoutingText::reason(code, tst_routingtext::tier(tier)), sentence);
    }

    void stepRows_data()
    {
        QTest::addColumn<ContextStep>("step");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("tierLabel");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<std::optional<QString>>("escalationLabel");
        QTest::addColumn<std::optional<QString>>("escalationDetail");
        QTest::addColumn<QString>("accessibilityLabel");
        QTest::addColumn<QStringList>("namedIds"); // the mapping's calls, in order

        const std::optional<QString> none;
        QTest::newRow("plain step") << step(1, u"vendor/fast"_s, u"small"_s, u"default"_s) << u"1#vendor/fast#"_s
                                    << u"Step 1"_s << u"Fast One"_s << u"Fast model"_s << simple << none << none
                                    << u"Step 1. Fast One. Fast model. A simple step, so the fast model was enough."_s
                                    << QStringList{u"vendor/fast"_s};
        QTest::newRow("escalated step") << step(3, u"vendor/strong"_s, u"large"_s, u"escalated"_s, u"vendor/fast"_s)
                                        << u"3#vendor/strong#vendor/fast"_s << u"Step 3"_s << u"Strong One"_s
                                        << u"Stronger model"_s << retried
                                        << std::optional(u"Retried on a stronger model"_s)
                                        << std::optional(u"First attempt: Fast One"_s)
                                        << u"Step 3. Strong One. Stronger model. Retried on a stronger model. "_s +
                                               retried
                                        << QStringList{u"vendor/strong"_s, u"vendor/fast"_s};
        QTest::newRow("pinned step") << step(2, u"vendor/mine"_s, u"pinned"_s, QString()) << u"2#vendor/mine#"_s
                                     << u"Step 2"_s << u"mine"_s << u"Chosen model"_s << chosen << none << none
                                     << u"Step 2. mine. Chosen model. "_s + chosen << QStringList{u"vendor/mine"_s};
        QTest::newRow("unknown tier, no reason")
            << step(12, u"m"_s, u"extra_large-tier"_s, QString()) << u"12#m#"_s << u"Step 12"_s << u"m"_s
            << u"Extra large tier"_s << u"No reason was recorded."_s << none << none
            << u"Step 12. m. Extra large tier. No reason was recorded."_s << QStringList{u"m"_s};
    }
    void stepRows()
    {
        QFETCH(ContextStep, step);
        QFETCH(QStringList, namedIds);

        QStringList asked;
        const StepRow row(step, [&asked](const QString &id) {
            asked.append(id);
            if (id == u"vendor/fast")
                return u"Fast One"_s;
            if (id == u"vendor/strong")
                return u"Strong One"_s;
            return id.section(u'/', -1);
        });

        QTEST(row.id, "id");
        QTEST(row.title, "title");
        QTEST(row.modelName, "modelName");
        QTEST(row.tierLabel, "tierLabel");
        QTEST(row.reason, "reason");
        QTEST(row.escalationLabel, "escalationLabel");
        QTEST(row.escalationDetail, "escalationDetail");
        QTEST(row.accessibilityLabel, "accessibilityLabel");
        QCOMPARE(asked, namedIds);
    }

    void rowsCompareEveryField()
    {
        const auto name = [](const QString &id) { return id.toUpper(); };
        const ContextStep escalated = step(4, u"b"_s, u"large"_s, u"retry"_s, u"a"_s);
        QCOMPARE(StepRow(escalated, name), StepRow(escalated, name));

        // Only the detail differs (the first attempt's name): the accessibility label leaves it out.
        const StepRow one(escalated, name);
        const StepRow other(escalated, [](const QString &id) { return id == u"a" ? u"other"_s : id.toUpper(); });
        QCOMPARE(one.accessibilityLabel, other.accessibilityLabel);
        QVERIFY(one.escalationDetail != other.escalationDetail);
        QVERIFY(!(one == other));
    }
};

} // namespace tst_routingtext

KOVS_TEST_GUILESS_MAIN(tst_routingtext::TestRoutingText);
#include "tst_routingtext.moc"
