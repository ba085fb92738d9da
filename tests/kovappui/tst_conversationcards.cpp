#include "conversation/citationlistmodel.h"
#include "conversation/filecardspresentation.h"
#include "conversation/suggestioncardpresentation.h"
#include "conversation/welcomepresentation.h"
#include "conversation/welcomesuggestionlistmodel.h"

#include "core/pixelavatar.h"

#include "rowsignals.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace tst_conversationcards {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

Skill skill(const QString &id, const QString &name, const QString &description, bool archived = false)
{
    Skill skill;
    skill.id = id;
    skill.definition.name = name;
    skill.definition.description = description;
    if (archived)
        skill.archivedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC);
    return skill;
}

QStringList ids(const QList<WelcomeSuggestion> &suggestions)
{
    QStringList list;
    for (const WelcomeSuggestion &suggestion : suggestions)
        list.append(suggestion.id);
    return list;
}

ConnectionSuggestion suggestion(ConnectionSuggestionKind kind, std::optional<QString> directoryId, QString name,
                                std::optional<QString> iconUrl = std::nullopt, QString reason = {})
{
    ConnectionSuggestion value;
    value.kind = kind;
    value.directoryId = std::move(directoryId);
    value.displayName = std::move(name);
    value.iconUrl = std::move(iconUrl);
    value.reason = std::move(reason);
    return value;
}

} // namespace

class TestConversationCards : public QObject
{
    Q_OBJECT

private slots:
    // The welcome rule: the first three skills that are not archived; the generic starters without any.
    void welcomeStarters_data()
    {
        QTest::addColumn<QList<Skill>>("skills");
        QTest::addColumn<QStringList>("ids");

        const QStringList generic{u"generic-summarise"_s, u"generic-draft"_s, u"generic-plan"_s};
        QTest::newRow("no skills: the generic starters") << QList<Skill>{} << generic;
        QTest::newRow("only archived skills: the generic starters")
            << QList<Skill>{skill(u"a"_s, u"A"_s, {}, true)} << generic;
        QTest::newRow("one skill: only its starter")
            << QList<Skill>{skill(u"a"_s, u"A"_s, {})} << QStringList{u"skill-a"_s};
        QTest::newRow("five skills: the first three")
            << QList<Skill>{skill(u"1"_s, u"One"_s, {}), skill(u"2"_s, u"Two"_s, {}), skill(u"3"_s, u"Three"_s, {}),
                            skill(u"4"_s, u"Four"_s, {}), skill(u"5"_s, u"Five"_s, {})}
            << QStringList{u"skill-1"_s, u"skill-2"_s, u"skill-3"_s};
        QTest::newRow("archived skills are passed over, not counted")
            << QList<Skill>{skill(u"1"_s, u"One"_s, {}, true),   skill(u"2"_s, u"Two"_s, {}),
                            skill(u"3"_s, u"Three"_s, {}, true), skill(u"4"_s, u"Four"_s, {}),
                            skill(u"5"_s, u"Five"_s, {}),        skill(u"6"_s, u"Six"_s, {})}
            << QStringList{u"skill-2"_s, u"skill-4"_s, u"skill-5"_s};
    }
    void welcomeStarters()
    {
        QFETCH(QList<Skill>, skills);
        QFETCH(QStringList, ids);
        QCOMPARE(tst_conversationcards::ids(WelcomePresentation::suggestions(skills)), ids);
    }

    void welcomeStarterTexts_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("prompt");

        QTest::newRow("with a description, trimmed")
            << u"  Writes the weekly report.\n"_s << u"Use the skill Weekly report: Writes the weekly report."_s;
        QTest::newRow("a blank description") << u" \n\t"_s << u"Use the skill Weekly report."_s;
        QTest::newRow("placeholders in texts stay as typed")
            << u"Fills %1 and %2"_s << u"Use the skill Weekly report: Fills %1 and %2"_s;
    }
    void welcomeStarterTexts()
    {
        QFETCH(QString, description);
        QFETCH(QString, prompt);
        const QList<WelcomeSuggestion> made =
            WelcomePresentation::suggestions({skill(u"w"_s, u"Weekly report"_s, description)});
        QCOMPARE(made.size(), 1);
        QCOMPARE(made[0], (WelcomeSuggestion{u"skill-w"_s, u"wand.and.stars"_s, u"Weekly report"_s, prompt}));
    }

    void genericStarters()
    {
        const QList<WelcomeSuggestion> generic = WelcomePresentation::genericSuggestions();
        QCOMPARE(generic.size(), 3);
        QCOMPARE(generic[0], (WelcomeSuggestion{u"generic-summarise"_s, u"doc.text"_s, u"Summarise a document"_s,
                                                u"Summarise the attached document in five short points."_s}));
        QCOMPARE(generic[1], (WelcomeSuggestion{u"generic-draft"_s, u"square.and.pencil"_s, u"Draft a short message"_s,
                                                u"Draft a short, friendly message to the team about "_s}));
        QCOMPARE(generic[2], (WelcomeSuggestion{u"generic-plan"_s, u"checklist"_s, u"Plan the next steps"_s,
                                                u"Help me plan the next steps for "_s}));
        QCOMPARE(WelcomePresentation::closingLine(u"Ada"_s), u"Ada is an AI assistant and can make mistakes."_s);
    }

    // The starters as rows: the same starters again signal nothing; skills that arrive replace the generic
    // starters row by row.
    void welcomeStarterList()
    {
        WelcomeSuggestionListModel list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setSuggestions(WelcomePresentation::genericSuggestions());
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.value(1, WelcomeSuggestionListModel::SuggestionIdRole).toString(), u"generic-draft"_s);
        QCOMPARE(list.value(1, WelcomeSuggestionListModel::SymbolRole).toString(), u"square.and.pencil"_s);
        QCOMPARE(list.value(1, WelcomeSuggestionListModel::TitleRole).toString(), u"Draft a short message"_s);
        QCOMPARE(list.value(1, WelcomeSuggestionListModel::PromptRole).toString(),
                 u"Draft a short, friendly message to the team about "_s);

        kov::test::RowSignals rows(&list);
        list.setSuggestions(WelcomePresentation::genericSuggestions());
        QCOMPARE(rows.lines, QStringList{});
        list.setSuggestions(WelcomePresentation::suggestions({skill(u"a"_s, u"A"_s, {})}));
        QCOMPARE(rows.lines, (QStringList{u"remove 0 2"_s, u"insert 0 0"_s}));
        QCOMPARE(list.value(0, WelcomeSuggestionListModel::PromptRole).toString(), u"Use the skill A."_s);
    }

    // The card's action by state; the connecting and connected states show whatever the suggestion.
    void suggestionAction_data()
    {
        QTest::addColumn<ConnectionSuggestion>("value");
        QTest::addColumn<ConnectionSuggestionState>("state");
        QTest::addColumn<SuggestionCardPresentation::Action>("action");

        using A = SuggestionCardPresentation::Action;
        using S = ConnectionSuggestionState;
        const auto github = suggestion(ConnectionSuggestionKind::github, std::nullopt, u"GitHub"_s);
        const auto mcp = suggestion(ConnectionSuggestionKind::mcp, u"linear"_s, u"Linear"_s);
        const auto mcpWithoutEntry = suggestion(ConnectionSuggestionKind::mcp, std::nullopt, u"Linear"_s);
        const auto mcpEmptyEntry = suggestion(ConnectionSuggestionKind::mcp, u""_s, u"Linear"_s);
        const auto unknown = suggestion(ConnectionSuggestionKind::unknown, u"x"_s, u"X"_s);

        QTest::newRow("GitHub, ready: Connect") << github << S::ready() << A::ConnectButton;
        QTest::newRow("MCP with an entry: Connect") << mcp << S::ready() << A::ConnectButton;
        QTest::newRow("failed: Connect again") << mcp << S::failed(u"No."_s) << A::ConnectButton;
        QTest::newRow("MCP without an entry: nothing") << mcpWithoutEntry << S::ready() << A::None;
        QTest::newRow("MCP with an empty entry: nothing") << mcpEmptyEntry << S::failed(u"No."_s) << A::None;
        QTest::newRow("unknown kind: nothing") << unknown << S::ready() << A::None;
        QTest::newRow("connecting") << github << S::connecting() << A::Connecting;
        QTest::newRow("connected") << unknown << S::connected() << A::Connected;
    }
    void suggestionAction()
    {
        QFETCH(ConnectionSuggestion, value);
        QFETCH(ConnectionSuggestionState, state);
        QFETCH(SuggestionCardPresentation::Action, action);
        QCOMPARE(SuggestionCardPresentation::action(value, state), action);
        QCOMPARE(SuggestionCardPresentation::card(value, state).action, static_cast<int>(action));
    }

    void suggestionSpokenText_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<ConnectionSuggestionState>("state");
        QTest::addColumn<QString>("text");

        using S = ConnectionSuggestionState;
        QTest::newRow("with a reason") << u"To read your issues"_s << S::ready()
                                       << u"Suggestion: connect GitHub. To read your issues"_s;
        QTest::newRow("connected") << u"To read your issues"_s << S::connected()
                                   << u"Suggestion: connect GitHub. To read your issues. Connected"_s;
        QTest::newRow("no reason") << QString() << S::ready() << u"Suggestion: connect GitHub"_s;
        QTest::newRow("connecting adds nothing") << QString() << S::connecting() << u"Suggestion: connect GitHub"_s;
        QTest::newRow("failed adds nothing") << QString() << S::failed(u"Nope."_s) << u"Suggestion: connect GitHub"_s;
    }
    void suggestionSpokenText()
    {
        QFETCH(QString, reason);
        QFETCH(ConnectionSuggestionState, state);
        QFETCH(QString, text);
        const auto value = suggestion(ConnectionSuggestionKind::github, std::nullopt, u"GitHub"_s, {}, reason);
        QCOMPARE(SuggestionCardPresentation::accessibilityText(value, state), text);
        const SuggestionCard card = SuggestionCardPresentation::card(value, state);
        QCOMPARE(card.connectLabel, u"Connect GitHub"_s);
        QCOMPARE(card.connectHint, u"Opens the sign-in of GitHub. Nothing is connected until you finish it."_s);
        QCOMPARE(card.failure, state.kind == ConnectionSuggestionState::Kind::failed ? state.message : QString());
    }

    // A suggestion that came without a name or directory entry is called "Connection" everywhere it is named.
    void aNamelessSuggestionIsCalledConnection()
    {
        ConnectionSuggestion value = suggestion(ConnectionSuggestionKind::github, std::nullopt, QString());
        value.displayName = std::nullopt;
        const SuggestionCard card = SuggestionCardPresentation::card(value, ConnectionSuggestionState::ready());
        QCOMPARE(card.displayName, u"Connection"_s);
        QCOMPARE(card.connectLabel, u"Connect Connection"_s);
        QCOMPARE(card.accessibilityText, u"Suggestion: connect Connection"_s);
    }

    // Only an https address is loaded; everything else, and a remote icon while it loads or after it
    // failed, is a letter tile whose colour follows the directory entry (or the kind).
    void suggestionIcon_data()
    {
        QTest::addColumn<ConnectionSuggestion>("value");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("seed");

        const auto mcp = [](std::optional<QString> icon, QString name) {
            return suggestion(ConnectionSuggestionKind::mcp, u"linear"_s, std::move(name), std::move(icon));
        };
        QTest::newRow("https: loaded") << mcp(u"https://icons.test/l.png"_s, u"Linear"_s)
                                       << u"https://icons.test/l.png"_s << u"L"_s << u"linear"_s;
        QTest::newRow("HTTPS with blanks: loaded") << mcp(u"  HTTPS://icons.test/l.png "_s, u"linear"_s)
                                                   << u"https://icons.test/l.png"_s << u"L"_s << u"linear"_s;
        QTest::newRow("http: a letter") << mcp(u"http://icons.test/l.png"_s, u"Linear"_s) << QString() << u"L"_s
                                        << u"linear"_s;
        QTest::newRow("javascript: a letter")
            << mcp(u"javascript:alert(1)"_s, u"Linear"_s) << QString() << u"L"_s << u"linear"_s;
        QTest::newRow("data: a letter") << mcp(u"data:image/png;base64,AAAA"_s, u"Linear"_s) << QString() << u"L"_s
                                        << u"linear"_s;
        QTest::newRow("no icon, an empty name: ?")
            << mcp(std::nullopt, QString()) << QString() << u"?"_s << u"linear"_s;
        QTest::newRow("a remote icon's tile keeps a digit") << mcp(u"https://icons.test/l.png"_s, u"1Password"_s)
                                                            << u"https://icons.test/l.png"_s << u"1"_s << u"linear"_s;
        QTest::newRow("a remote icon's tile takes the first character as it is")
            << mcp(u"https://icons.test/l.png"_s, u" space"_s) << u"https://icons.test/l.png"_s << u" "_s
            << u"linear"_s;
        QTest::newRow("a remote icon with an empty name: ?")
            << mcp(u"https://icons.test/l.png"_s, QString()) << u"https://icons.test/l.png"_s << u"?"_s << u"linear"_s;
        ConnectionSuggestion nameless = suggestion(ConnectionSuggestionKind::mcp, u"linear"_s, QString());
        nameless.displayName = std::nullopt;
        QTest::newRow("no name: the letter of the word shown") << nameless << QString() << u"C"_s << u"linear"_s;
        nameless.iconUrl = u"https://icons.test/l.png"_s;
        QTest::newRow("no name, a remote icon: the letter of the word shown")
            << nameless << u"https://icons.test/l.png"_s << u"C"_s << u"linear"_s;
        QTest::newRow("without an entry the kind seeds the colour")
            << suggestion(ConnectionSuggestionKind::github, std::nullopt, u"GitHub"_s, u"https://gh.test/i.png"_s)
            << u"https://gh.test/i.png"_s << u"G"_s << u"github"_s;
    }
    void suggestionIcon()
    {
        QFETCH(ConnectionSuggestion, value);
        QFETCH(QString, remote);
        QFETCH(QString, letter);
        QFETCH(QString, seed);
        const SuggestionCard card = SuggestionCardPresentation::card(value, ConnectionSuggestionState::ready());
        QCOMPARE(card.remoteIcon, remote);
        QCOMPARE(card.letter, letter);
        QCOMPARE(card.paletteIndex, PixelAvatar(seed).backgroundIndex());
    }

    void artifactCard_data()
    {
        QTest::addColumn<FileRef>("file");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("openLabel");
        QTest::addColumn<QString>("symbol");

        QTest::newRow("a PDF") << FileRef{u"f1"_s, u"report.pdf"_s, u"application/pdf"_s, 2048, 1}
                               << u"PDF \u00b7 2 KB"_s << u"Open report.pdf to preview, save or share"_s
                               << u"doc.richtext"_s;
        QTest::newRow("a table") << FileRef{u"f2"_s, u"numbers.csv"_s, u"text/csv"_s, 10, 1} << u"CSV \u00b7 10 bytes"_s
                                 << u"Open numbers.csv to preview, save or share"_s << u"tablecells"_s;
    }
    void artifactCard()
    {
        QFETCH(FileRef, file);
        QFETCH(QString, detail);
        QFETCH(QString, openLabel);
        QFETCH(QString, symbol);
        const QVariantMap card = FileCardsPresentation::artifact(ArtifactCard::from(file, u"Ada"_s));
        QCOMPARE(card.value(u"detail"_s).toString(), detail);
        QCOMPARE(card.value(u"openLabel"_s).toString(), openLabel);
        QCOMPARE(card.value(u"symbol"_s).toString(), symbol);
        QCOMPARE(card.value(u"provenance"_s).toString(), u"Created by Ada in this conversation"_s);
    }

    // Two citations of one passage are two entries, in list order; when the later one goes, only its row
    // goes.
    void citations()
    {
        Citation citation;
        citation.fileId = u"f"_s;
        citation.version = 2;
        citation.page = 4;
        citation.quote = u"the same passage"_s;
        const CitationItem item = CitationItem::from(citation, u"notes.md"_s);
        citation.quote = u"another passage"_s;
        const CitationItem other = CitationItem::from(citation, u"notes.md"_s);
        CitationListModel list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setItems({item, item});
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.value(0, CitationListModel::LabelRole).toString(), u"notes.md, v2, page 4"_s);
        QCOMPARE(list.value(1, CitationListModel::QuoteRole).toString(), u"the same passage"_s);
        QCOMPARE(FileCardsPresentation::sourcesTitle(3), u"Sources (3)"_s);

        kov::test::RowSignals rows(&list);
        list.setItems({other, item, item});
        QCOMPARE(rows.lines, QStringList{u"insert 0 0"_s});
        list.setItems({other, item});
        QCOMPARE(rows.lines, (QStringList{u"insert 0 0"_s, u"remove 2 2"_s}));
    }
};

} // namespace tst_conversationcards

KOVS_TEST_MAIN(tst_conversationcards::TestConversationCards);

#include "tst_conversationcards.moc"
