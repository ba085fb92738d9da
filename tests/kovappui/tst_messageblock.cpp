#include "conversation/messageviewstates.h"
#include "quicktest.h"
#include "scenerenderer.h"
#include "theme/theme.h"

#include "../kovkit/conversation/conversationharness.h"
#include "testmain.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace tst_messageblock {

using namespace Qt::StringLiterals;
using namespace kov;
using namespace kov::test;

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

// A step line of a work log.
QQuickItem *stepLine(QQuickItem *root)
{
    return findItem(root, [](QQuickItem *item) { return item->isVisible() && item->property("bullet").isValid(); });
}

Proposal proposal(const QString &id, ProposalKind kind)
{
    Proposal p;
    p.id = id;
    p.kind = kind;
    p.status = ProposalStatus::pending;
    p.messageId = u"r1"_s;
    if (kind == ProposalKind::memory) {
        p.payload = MemoryProposal{MemoryScope::kov, u"Prefers tea"_s};
    } else {
        SkillDefinition definition;
        definition.name = u"Triage"_s;
        p.payload = definition;
    }
    return p;
}

ToolCallSummary tool(const QString &id)
{
    ToolCallSummary call;
    call.id = id;
    call.tool = u"files.read"_s;
    call.status = ToolCallStatus::succeeded;
    call.summary = u"Read notes.md"_s;
    return call;
}

// Keeps what a block says the user folded or opened, as a transcript view keeps it for the row.
class StateKeeper : public QObject
{
    Q_OBJECT

public:
    MessageViewStates states;
    QString messageId;

public Q_SLOTS:
    void keep(const QString &name, const QVariant &value) { states.setValue(messageId, name, value); }
};

} // namespace

class TestMessageBlock : public QObject
{
    Q_OBJECT

public:
    // Runs before the application is made.
    static void initMain() { kov::fixtures::SceneRenderer::prepareRendering(); }

private slots:
    void init()
    {
        QmlProblems::list().clear();
        QmlProblems::install();
        m_theme = std::make_unique<Theme>(nullptr);
        Theme::provideInstance(m_theme.get());
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(u"qrc:/"_s);
        m_harness = std::make_unique<ConversationHarness>();
        Message asked = message(u"u1"_s, 1, MessageRole::user, u"Summarise for @ana"_s);
        Message reply =
            message(u"r1"_s, 2, MessageRole::assistant, u"Here it is"_s, MessageStatus::complete, u"run_1"_s);
        reply.toolCalls = {tool(u"t1"_s), tool(u"t2"_s)};
        reply.proposals = {proposal(u"p1"_s, ProposalKind::memory), proposal(u"p2"_s, ProposalKind::skill)};
        m_harness->make({asked, reply});
        m_states = std::make_unique<StateKeeper>();
    }
    void cleanup()
    {
        m_created.reset();
        m_window.reset();
        m_engine.reset();
        m_states.reset();
        m_harness.reset();
        Theme::provideInstance(nullptr);
        m_theme.reset();
        QmlProblems::uninstall();
        QVERIFY2(QmlProblems::list().isEmpty(), qPrintable(QmlProblems::list().join(u'\n')));
    }

    // Each action leaves the block as a signal with what its receiver needs; no panel is opened here.
    void actions_data()
    {
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<QVariant>("argument");
        QTest::newRow("schedule the user's text")
            << u"u1"_s << u"Schedule this"_s << QByteArray(SIGNAL(scheduleRequested(QString)))
            << QVariant(u"Summarise for @ana"_s);
        QTest::newRow("save the reply as a skill")
            << u"r1"_s << u"Save as skill"_s << QByteArray(SIGNAL(saveAsSkillRequested(QString))) << QVariant(u"r1"_s);
        QTest::newRow("review a skill proposal")
            << u"r1"_s << u"Review and save"_s << QByteArray(SIGNAL(saveAsSkillRequested(QString)))
            << QVariant(u"r1"_s);
        QTest::newRow("why this reply") << u"r1"_s << u"Why this reply?"_s
                                        << QByteArray(SIGNAL(showContextRequested(QString))) << QVariant(u"run_1"_s);
    }
    void actions()
    {
        QFETCH(QString, messageId);
        QFETCH(QString, control);
        QFETCH(QByteArray, signal);
        QFETCH(QVariant, argument);
        QQuickItem *block = make(messageId);
        QVERIFY(block);
        QSignalSpy spy(block, signal.constData());
        QVERIFY2(click(showing(block, control)), qPrintable(control));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first(), argument);
    }

    // The list view makes a new block when a row scrolls back: a folded work log and an open editor come back
    // as the user left them.
    void viewStateOutlivesTheBlock()
    {
        QQuickItem *block = make(u"r1"_s);
        QVERIFY(block);
        QVERIFY(stepLine(block));
        QVERIFY(click(showing(block, u"Done \u00b7 4 steps"_s)));
        QVERIFY(!stepLine(block));
        QVERIFY(click(showing(block, u"Edit"_s)));
        QVERIFY(showing(block, u"Done editing"_s));

        block = make(u"r1"_s);
        QVERIFY(block);
        QVERIFY(!stepLine(block));
        QVERIFY(showing(block, u"Done editing"_s));

        QVERIFY(click(showing(block, u"Done \u00b7 4 steps"_s)));
        QVERIFY(stepLine(block));
    }

private:
    QQuickItem *make(const QString &messageId)
    {
        m_created.reset();
        m_window.reset();
        QQmlComponent component(m_engine.get(), QUrl(u"qrc:/Kovs/Conversation/MessageBlock.qml"_s));
        m_created.reset(component.createWithInitialProperties({
            {u"conversation"_s, QVariant::fromValue(m_harness->model.get())},
            {u"messageId"_s, messageId},
            {u"viewState"_s, m_states->states.states(messageId)},
        }));
        if (!m_created) {
            qWarning() << component.errorString();
            return nullptr;
        }
        m_states->messageId = messageId;
        QObject::connect(m_created.get(), SIGNAL(viewStateKept(QString, QVariant)), m_states.get(),
                         SLOT(keep(QString, QVariant)));
        m_window = std::make_unique<QQuickWindow>();
        auto *root = qobject_cast<QQuickItem *>(m_created.get());
        root->setParentItem(m_window->contentItem());
        root->setWidth(640);
        m_window->resize(640, 900);
        m_window->show();
        m_window->grabWindow();
        QCoreApplication::processEvents();
        return root;
    }

    bool click(QQuickItem *target)
    {
        if (!target)
            return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        m_window->grabWindow();
        QCoreApplication::processEvents();
        return true;
    }

    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<ConversationHarness> m_harness;
    std::unique_ptr<StateKeeper> m_states;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QObject> m_created;
};

} // namespace tst_messageblock

KOVS_TEST_MAIN(tst_messageblock::TestMessageBlock);

#include "tst_messageblock.moc"
