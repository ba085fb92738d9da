#include "conversation/filecardspresentation.h"
#include "conversation/suggestioncardpresentation.h"
#include "conversation/welcomepresentation.h"
#include "conversation/welcomesuggestionlistmodel.h"
#include "conversation/worklogpresentation.h"
#include "scenerenderer.h"
#include "testmain.h"
#include "theme/theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace tst_conversationcardviews {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (matches(root))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

// A visible item that shows `text`.
QQuickItem *showing(QQuickItem *root, const QString &text)
{
    return findItem(root,
                    [&](QQuickItem *item) { return item->isVisible() && item->property("text").toString() == text; });
}

QVariantMap artifact()
{
    return FileCardsPresentation::artifact(
        ArtifactCard::from(FileRef{u"f"_s, u"report.pdf"_s, u"application/pdf"_s, 2048, 1}, u"Ada"_s));
}

QVariant githubSuggestion()
{
    ConnectionSuggestion suggestion;
    suggestion.kind = ConnectionSuggestionKind::github;
    suggestion.displayName = u"GitHub"_s;
    suggestion.reason = u"To read your issues."_s;
    return QVariant::fromValue(SuggestionCardPresentation::card(suggestion, ConnectionSuggestionState::ready()));
}

} // namespace

class TestConversationCardViews : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    void initTestCase() { m_starters.setSuggestions(WelcomePresentation::genericSuggestions()); }
    void init()
    {
        m_theme = std::make_unique<Theme>(nullptr);
        Theme::provideInstance(m_theme.get());
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(u"qrc:/"_s);
    }
    void cleanup()
    {
        m_created.reset();
        m_window.reset();
        m_engine.reset();
        Theme::provideInstance(nullptr);
        m_theme.reset();
    }

    // A live control acts once per click; its still likeness in fixed scenes never acts.
    void clicks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<int>("count");

        const QVariantMap suggestions{{u"suggestions"_s, QVariant::fromValue(&m_starters)}, {u"kovName"_s, u"Ada"_s}};
        QVariantMap stillSuggestions = suggestions;
        stillSuggestions.insert(u"snapshotMode"_s, true);

        QTest::newRow("Open on a file card") << u"ArtifactCardView"_s << QVariantMap{{u"card"_s, artifact()}}
                                             << u"Open"_s << QByteArray(SIGNAL(open())) << 1;
        QTest::newRow("the still Open does nothing")
            << u"ArtifactCardView"_s << QVariantMap{{u"card"_s, artifact()}, {u"snapshotMode"_s, true}} << u"Open"_s
            << QByteArray(SIGNAL(open())) << 0;
        QTest::newRow("Connect on a suggestion")
            << u"ConnectionSuggestionCard"_s << QVariantMap{{u"card"_s, githubSuggestion()}} << u"Connect"_s
            << QByteArray(SIGNAL(connectRequested())) << 1;
        QTest::newRow("the still Connect does nothing")
            << u"ConnectionSuggestionCard"_s << QVariantMap{{u"card"_s, githubSuggestion()}, {u"snapshotMode"_s, true}}
            << u"Connect"_s << QByteArray(SIGNAL(connectRequested())) << 0;
        QTest::newRow("a starter is picked") << u"WelcomeView"_s << suggestions << u"Draft a short message"_s
                                             << QByteArray(SIGNAL(picked(QString))) << 1;
        QTest::newRow("a still starter is not") << u"WelcomeView"_s << stillSuggestions << u"Draft a short message"_s
                                                << QByteArray(SIGNAL(picked(QString))) << 0;
    }
    void clicks()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, control);
        QFETCH(QByteArray, signal);
        QFETCH(int, count);

        QQuickItem *root = make(file, properties);
        QVERIFY(root);
        QQuickItem *target = showing(root, control);
        QVERIFY2(target, qPrintable(control));
        QSignalSpy spy(root, signal.constData());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        QCOMPARE(spy.size(), count);
        if (count > 0 && file == u"WelcomeView"_s) {
            QCOMPARE(spy.first().first().toString(), u"Draft a short, friendly message to the team about "_s);
        }
    }

    // A card that cannot connect offers no button at all: no control that does nothing.
    void noButtonWithoutAWayToConnect()
    {
        ConnectionSuggestion suggestion;
        suggestion.kind = ConnectionSuggestionKind::mcp;
        suggestion.displayName = u"Sentry"_s;
        QQuickItem *root =
            make(u"ConnectionSuggestionCard"_s, {{u"card"_s, QVariant::fromValue(SuggestionCardPresentation::card(
                                                                 suggestion, ConnectionSuggestionState::ready()))}});
        QVERIFY(root);
        QVERIFY(showing(root, u"Sentry"_s));
        QVERIFY(!showing(root, u"Connect"_s));
    }

    // A reply's author label keeps the name and the lead's badge together at the row's start, however wide the
    // row; a name too long for the row gives way and the badge stays in it.
    void theLeadBadgeFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("elided");
        QTest::newRow("a short name") << u"Ada"_s << false;
        QTest::newRow("a name longer than the row") << QString(200, u'W') << true;
    }
    void theLeadBadgeFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, elided);
        QQuickItem *root =
            make(u"AuthorLabel"_s, {{u"authorId"_s, u"kov_1"_s}, {u"name"_s, name}, {u"isLead"_s, true}});
        QVERIFY(root);
        const QQuickItem *label =
            findItem(root, [](QQuickItem *item) { return item->objectName() == u"authorName"_s; });
        const QQuickItem *badge = findItem(root, [](QQuickItem *item) { return item->objectName() == u"leadBadge"_s; });
        QVERIFY(label && badge && badge->isVisible());
        const qreal gap = badge->x() - (label->x() + label->width());
        QVERIFY2(gap >= 0 && gap <= m_theme->spacingCompact() + 1, qPrintable(QString::number(gap)));
        QVERIFY(badge->x() + badge->width() <= root->width());
        QCOMPARE(label->property("truncated").toBool(), elided);
    }

    // A step whose text wraps keeps its detail line below it, and the next step below both, and the card ends
    // where its last step does, with no band left over from a taller layout: in a window 640 points wide, made
    // there, narrowed to it after it was drawn wide, and widened to it after it was drawn narrow.
    void aWrappedStepKeepsItsDetailBelow_data()
    {
        QTest::addColumn<int>("drawnAt"); // the window's width when the card is first drawn
        QTest::newRow("made at 640") << 640;
        QTest::newRow("narrowed to 640 after it was drawn wide") << 1040;
        QTest::newRow("widened to 640 after it was drawn narrow") << 320;
    }
    void aWrappedStepKeepsItsDetailBelow()
    {
        QFETCH(int, drawnAt);
        const auto step = [](const QString &id, const QString &text, const QString &detail) {
            WorkLogStep made;
            made.id = id;
            made.state = WorkLogStep::State::failed;
            made.text = text;
            made.detail = detail;
            return made;
        };
        WorkLog log;
        log.steps = {step(u"s1"_s,
                          u"Searched the web for the quarterly churn figures of every region we sell in, "
                          "the renewals of the last two years and what the analysts said about them"_s,
                          u"The search service did not answer."_s),
                     step(u"s2"_s, u"Read q4-draft.pdf"_s, u"The file is not available any more."_s)};
        auto *presentation = new WorkLogPresentation;
        presentation->setLog(log);
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/Kovs/Conversation/WorkLogCard.qml"_s));
        m_created.reset(component.createWithInitialProperties({{u"workLog"_s, QVariant::fromValue(presentation)}}));
        QVERIFY2(m_created, qPrintable(component.errorString()));
        presentation->setParent(m_created.get()); // goes after the card that reads it
        m_window = std::make_unique<QQuickWindow>();
        auto *card = qobject_cast<QQuickItem *>(m_created.get());
        card->setParentItem(m_window->contentItem());
        const auto fit = [&](int width) {
            m_window->resize(width, 600);
            card->setWidth(width);
            m_window->grabWindow();
        };
        m_window->show();
        fit(drawnAt);
        fit(640);

        // Each step's text, then its detail, top to bottom, none over another.
        QList<QQuickItem *> parts;
        QList<QQuickItem *> items{card};
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeFirst();
            items.append(item->childItems());
            if (!item->isVisible())
                continue;
            const QString text = item->property("text").toString();
            if (item->inherits("QQuickTextEdit") || text.startsWith(u"The "_s))
                parts.append(item);
        }
        QCOMPARE(parts.size(), 4);
        std::sort(parts.begin(), parts.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QVERIFY2(parts.first()->property("lineCount").toInt() > 1, "the first step's text does not wrap");
        for (int i = 0; i < parts.size(); ++i) {
            QQuickItem *part = parts.at(i);
            // Its lines fit its own box,
            QVERIFY2(part->property("contentHeight").toReal() <= part->height() + 0.5,
                     qPrintable(u"part %1: %2 high in a box of %3"_s.arg(i)
                                    .arg(part->property("contentHeight").toReal())
                                    .arg(part->height())));
            // and that box ends before the next part starts.
            if (i + 1 < parts.size()) {
                const qreal bottom = part->mapToScene(QPointF(0, part->height())).y();
                const qreal next = parts.at(i + 1)->mapToScene(QPointF()).y();
                QVERIFY2(
                    bottom <= next + 0.5,
                    qPrintable(u"part %1 ends at %2, over part %3 at %4"_s.arg(i).arg(bottom).arg(i + 1).arg(next)));
            }
        }
        const qreal end = parts.last()->mapToItem(card, QPointF(0, parts.last()->height())).y();
        QVERIFY(card->height() >= end);
        // Under the last step only the card's padding, and its footer's line when it has one.
        QVERIFY2(card->height() - end <= 2 * Theme::cardPadding() + Theme::spacingSmall() + 2,
                 qPrintable(u"the card is %1 high, its last step ends at %2"_s.arg(card->height()).arg(end)));
    }

private:
    QQuickItem *make(const QString &file, const QVariantMap &properties)
    {
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/Kovs/Conversation/%1.qml"_s.arg(file)));
        m_created.reset(component.createWithInitialProperties(properties));
        if (!m_created) {
            qWarning() << component.errorString();
            return nullptr;
        }
        m_window = std::make_unique<QQuickWindow>();
        auto *root = qobject_cast<QQuickItem *>(m_created.get());
        root->setParentItem(m_window->contentItem());
        root->setSize(QSizeF(640, 480));
        m_window->resize(640, 480);
        m_window->show();
        m_window->grabWindow();
        QCoreApplication::processEvents();
        return root;
    }

    WelcomeSuggestionListModel m_starters;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_created;
};

} // namespace tst_conversationcardviews

KOVS_TEST_MAIN(tst_conversationcardviews::TestConversationCardViews);

#include "tst_conversationcardviews.moc"
