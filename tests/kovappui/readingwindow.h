#pragma once

// The window the user gets (shippedwindow.h) at the app's own size, over Scout's conversation, read as a user
// reads it: what each line of the transcript shows, the row at the top, clicks and keys sent to the window, the
// wheel turned over it; and a Kov as the stand-in service seeds it, a long reply at its end.

#include "conversation/conversationmodel.h"
#include "conversation/replydocument.h"
#include "conversation/replytextitem.h"
#include "main/sidebarmodel.h"
#include "shippedwindow.h"
#include "transcriptfixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <optional>

namespace kov::test {

// The shipped window over Scout's conversation.
struct Reading : test::ShippedWindow
{
    Kov scout = test::kovRecord(QStringLiteral("kov_1"), QStringLiteral("Scout"));
    QQuickItem *list = nullptr;

    // Signs in, clicks Scout's row in the sidebar and waits until the transcript lists `history`, and, unless
    // told not to, until it is laid out.
    void openScout(const QList<Message> &history, std::optional<Run> active = std::nullopt, bool settled = true)
    {
        Snapshot opened = test::snapshot(history.constLast().sequence, history, std::move(active));
        opened.conversation.id = scout.conversationId;
        opened.conversation.kovId = scout.id;
        app.api->answer(QStringLiteral("snapshot"), opened);
        open({scout});
        if (QTest::currentTestFailed())
            return;
        test::click(window, named(window->contentItem(), QStringLiteral("kovRow_kov_1")));
        QTRY_VERIFY_WITH_TIMEOUT((list = named(window->contentItem(), QStringLiteral("transcript"))) &&
                                     list->isVisible() && list->property("count").toInt() == history.size(),
                                 30000);
        if (settled)
            settle();
    }

    ConversationModel *conversation() const { return app.app->session()->kovs()->conversation(scout); }

    // Frames drawn until every reply on screen is laid out and the view stands still.
    void settle()
    {
        qreal place = list->property("contentY").toReal();
        for (int still = 0, frame = 0; frame < 300 && still < 4; ++frame) {
            QTest::qWait(10);
            window->grabWindow();
            bool laidOut = true;
            for (QQuickItem *item : visibleNamed(list, QStringLiteral("messageText")))
                if (auto *text = qobject_cast<ReplyTextItem *>(item))
                    laidOut = laidOut && text->lines().isComplete();
            const qreal now = list->property("contentY").toReal();
            still = laidOut && now == place ? still + 1 : 0;
            place = now;
        }
    }

    // The reply `id`'s text as the list has it made now.
    ReplyTextItem *reply(const QString &id) const
    {
        QQuickItem *row = madeRows(list).value(id);
        for (QQuickItem *item : row ? visibleNamed(row, QStringLiteral("messageText")) : QList<QQuickItem *>())
            if (auto *text = qobject_cast<ReplyTextItem *>(item))
                return text;
        return nullptr;
    }

    // The text of the reply line drawn at `y` of the window, or empty where no reply's line is.
    QString lineAt(qreal y) const
    {
        for (QQuickItem *row : madeRows(list)) {
            for (QQuickItem *item : visibleNamed(row, QStringLiteral("messageText"))) {
                auto *text = qobject_cast<ReplyTextItem *>(item);
                if (text && sceneRect(text).top() <= y && y < sceneRect(text).bottom())
                    return text->lineTextAt(text->mapFromScene(QPointF(0, y)).y());
            }
        }
        return {};
    }
    QString topLine() const { return lineAt(sceneRect(list).top() + 1); }
    QString bottomLine() const { return lineAt(sceneRect(list).bottom() - 1); }

    // The line of `id`'s reply at `y` of the window, by its first character; -1 where none is.
    int lineStartAt(const QString &id, qreal y) const
    {
        ReplyTextItem *text = reply(id);
        if (!text || y < sceneRect(text).top() || y >= sceneRect(text).bottom())
            return -1;
        return text->lineStartAt(text->mapFromScene(QPointF(0, y)).y());
    }

    // The id of the row at the top of the view.
    QString topRow() const
    {
        const qreal top = sceneRect(list).top() + 1;
        const QHash<QString, QQuickItem *> rows = madeRows(list);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            if (sceneRect(it.value()).top() <= top && top < sceneRect(it.value()).bottom())
                return it.key();
        return {};
    }

    // A click on a point of `id`'s reply text that shows: the user's way of giving the transcript the keys.
    void clickInto(const QString &id)
    {
        ReplyTextItem *text = reply(id);
        QVERIFY(text);
        const QRectF shown = sceneRect(text).intersected(sceneRect(list));
        QVERIFY(!shown.isEmpty());
        QTest::mouseClick(window, Qt::LeftButton, {}, (shown.topLeft() + QPointF(40, shown.height() / 2)).toPoint());
        QTRY_COMPARE(focused(), reply(id));
    }

    void press(Qt::Key key)
    {
        QTest::keyClick(window, key);
        settle();
    }

    // Until a worker has read the reply `text` (a long one is read aside as its row is first made).
    static void waitUntilRead(ReplyTextItem *text)
    {
        QTRY_VERIFY_WITH_TIMEOUT(text->document().unread() == ReplyDocument::Unread{}, 60000);
    }

    // Checks that the reply `text` stands with its end in the list, the line there the end of `content`.
    void checkLastWordsShown(ReplyTextItem *text, const QString &content) const
    {
        const QRectF end = text->mapRectToScene(text->positionToRectangle(text->document().length() - 1));
        QVERIFY2(sceneRect(list).contains(end.center()),
                 qPrintable(QStringLiteral("the reply's end stands at %1, the view from %2 to %3")
                                .arg(end.center().y())
                                .arg(sceneRect(list).top())
                                .arg(sceneRect(list).bottom())));
        const QString last = text->lineTextAt(text->mapFromScene(end.center()).y());
        QVERIFY2(!last.isEmpty() && content.endsWith(last), qPrintable(last));
    }

    // Turns the wheel over the transcript, `notches` up (positive) or down.
    void wheel(int notches)
    {
        const QPointF at = sceneRect(list).center();
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &event);
        settle();
    }
};

// A Kov as the stand-in seeds it: a question and its answer, then a short question and a long reply.
inline QList<Message> seeded(const QString &conversationId, StandInShape shape, qsizetype size, bool unread = false)
{
    QList<Message> history{
        messageOf(conversationId, QStringLiteral("q1"), 1, MessageRole::user,
                  QStringLiteral(
                      "Question 1: could you look at the figures for week 1 and tell me what changed since the last "
                      "report?")),
        messageOf(
            conversationId, QStringLiteral("a1"), 2, MessageRole::assistant,
            QStringLiteral(
                "Here is what changed in week 2: **revenue** rose by 3%, the `orders` table gained 101 rows, and two "
                "regions reported late. The largest change was in the *north* region; see "
                "[the summary](https://example.com/summary) for the details.")),
        messageOf(conversationId, QStringLiteral("q2"), 3, MessageRole::user, QStringLiteral("Long reply 1, please.")),
        messageOf(conversationId, QStringLiteral("r1"), 4, MessageRole::assistant, standInText(shape, size)),
    };
    if (unread) {
        history[1].readState = MessageReadState::unread;
        history[3].readState = MessageReadState::unread;
    }
    return history;
}

} // namespace kov::test
