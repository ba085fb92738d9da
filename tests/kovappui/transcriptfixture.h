#pragma once

// The signed-in window showing Scout's conversation, for the tests that fill its transcript (long messages,
// thousands of rows) and move through it; with texts of a given shape and size, live events that stream
// them, and a count of the rows the list makes.

#include "conversation/conversationmodel.h"
#include "main/mainwindowmodel.h"
#include "main/sidebarmodel.h"
#include "quicktest.h"
#include "windowfixture.h"

#include "../kovkit/app/appfixture.h"
#include "../kovkit/conversation/conversationfixture.h"

#include <QQuickItem>
#include <QSet>
#include <QTest>

namespace kov::test {

// The shapes a long reply takes.
enum class TextShape {
    paragraph,       // one paragraph of sentences, no line break
    codeBlock,       // lines of code in an open fence
    table,           // a Markdown table
    shortParagraphs, // paragraphs of a few sentences
    starLeftOpen,    // one paragraph with a star that never pairs ("2*x")
};

// Text of about `size` characters in the given shape, ending with `last`, which no other part repeats.
inline QString longText(TextShape shape, qsizetype size, const QString &last)
{
    static const QStringList words{
        QStringLiteral("the"),    QStringLiteral("river"),  QStringLiteral("carries"), QStringLiteral("stones"),
        QStringLiteral("past"),   QStringLiteral("old"),    QStringLiteral("mills"),   QStringLiteral("while"),
        QStringLiteral("herons"), QStringLiteral("wait"),   QStringLiteral("in"),      QStringLiteral("reeds"),
        QStringLiteral("and"),    QStringLiteral("every"),  QStringLiteral("bridge"),  QStringLiteral("counts"),
        QStringLiteral("its"),    QStringLiteral("arches"), QStringLiteral("slowly"),  QStringLiteral("under"),
        QStringLiteral("a"),      QStringLiteral("pale"),   QStringLiteral("morning"), QStringLiteral("sky")};
    QString text;
    text.reserve(size + 100);
    int word = 0;
    int line = 0;
    switch (shape) {
    case TextShape::paragraph:
    case TextShape::starLeftOpen:
        if (shape == TextShape::starLeftOpen)
            text = QStringLiteral("Where 2*x grows ");
        while (text.size() < size) {
            text += words[word++ % words.size()];
            text += word % 13 == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        break;
    case TextShape::codeBlock:
        text = QStringLiteral("```cpp\n");
        while (text.size() < size) {
            text += QStringLiteral("    value_%1 = compute(value_%2, %3); // %4\n")
                        .arg(line)
                        .arg(line - 1)
                        .arg(line * 7)
                        .arg(words[line % words.size()]);
            ++line;
        }
        break;
    case TextShape::table:
        text = QStringLiteral("| step | name | note |\n|---|---|---|\n");
        while (text.size() < size) {
            text += QStringLiteral("| %1 | %2 | %3 %4 %5 |\n")
                        .arg(line)
                        .arg(words[line % words.size()])
                        .arg(words[(line + 3) % words.size()], words[(line + 5) % words.size()],
                             words[(line + 7) % words.size()]);
            ++line;
        }
        break;
    case TextShape::shortParagraphs:
        while (text.size() < size) {
            text += words[word++ % words.size()];
            text += word % 29 == 0 ? QStringLiteral(".\n\n") : QStringLiteral(" ");
        }
        break;
    }
    return text + QLatin1Char(' ') + last;
}

// The shapes the stand-in service gives the long replies it is asked for (`#gen`, or a seeded conversation's
// last reply): numbered, so that what shows can be told apart and counted.
enum class StandInShape {
    para,  // one paragraph of numbered sentences, no line break
    paras, // paragraphs of eight sentences
    code,  // an open code fence of at least 1,000 numbered lines
    table, // a Markdown table of 300 rows, each a long line
};

// A reply of about `size` characters in the stand-in's shape.
inline QString standInText(StandInShape shape, qsizetype size)
{
    static const QStringList words =
        QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar "
                       "papa quebec romeo sierra tango uniform victor whiskey xray yankee zulu")
            .split(QLatin1Char(' '));
    const auto word = [](qsizetype i) { return words.at(int(i % words.size())); };
    const auto number = [](qsizetype i, int width) { return QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')); };
    QStringList out;
    qsizetype length = 0;
    switch (shape) {
    case StandInShape::para:
        for (qsizetype i = 0; length < size; ++i) {
            out.append(QStringLiteral("Sentence s%1 talks of %2 and %3 at length here.")
                           .arg(number(i, 5), word(i), word(i * 7)));
            length += out.last().size() + 1;
        }
        return out.join(QLatin1Char(' '));
    case StandInShape::paras:
        for (qsizetype i = 0; length < size; ++i) {
            QStringList sentences;
            for (int j = 0; j < 8; ++j)
                sentences.append(QStringLiteral("Paragraph p%1 sentence %2 of %3 goes on a while.")
                                     .arg(number(i, 4))
                                     .arg(j)
                                     .arg(word(i + j)));
            out.append(sentences.join(QLatin1Char(' ')));
            length += out.last().size() + 2;
        }
        return out.join(QStringLiteral("\n\n"));
    case StandInShape::code: {
        const qsizetype lines = std::max<qsizetype>(1000, size / 50);
        const qsizetype width = std::max<qsizetype>(10, size / lines);
        out.append(QStringLiteral("```python"));
        for (qsizetype i = 0; i < lines; ++i) {
            QString line = QStringLiteral("v%1 = %2").arg(number(i, 4)).arg(i % 10);
            if (width - line.size() - 1 > 4)
                line += QStringLiteral("  # ") + QString(width - line.size() - 5, QLatin1Char('c'));
            out.append(line);
        }
        return out.join(QLatin1Char('\n'));
    }
    case StandInShape::table: {
        const qsizetype width = std::max<qsizetype>(30, size / 300);
        out = {QStringLiteral("| row | name | value | note |"), QStringLiteral("|---|---|---|---|")};
        for (qsizetype i = 0; i < 300; ++i) {
            const QString base = QStringLiteral("| r%1 | %2 | %3 | ").arg(number(i, 4), word(i)).arg(i * 37 % 1000);
            QString note;
            for (qsizetype k = 0; base.size() + note.size() + 2 < width; ++k)
                note += word(i + k) + QLatin1Char(' ');
            out.append(base + note.trimmed() + QStringLiteral(" |"));
        }
        return out.join(QLatin1Char('\n'));
    }
    }
    return {};
}

// The deltas the stand-in streams `text` in: runs of blanks each with the word after them, `words` at a time; a
// generated reply (`words` 0) in about a thousand deltas whatever its size.
inline QStringList standInDeltas(const QString &text, int words)
{
    QStringList tokens;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = at;
        while (end < text.size() && text.at(end).isSpace())
            ++end;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        tokens.append(text.sliced(at, end - at));
        at = end;
    }
    const qsizetype each = words > 0 ? words : std::max<qsizetype>(3, tokens.size() / 1000);
    QStringList deltas;
    for (qsizetype i = 0; i < tokens.size(); i += each)
        deltas.append(tokens.mid(i, each).join(QString()));
    return deltas;
}

// A paragraph of a reply and the way it reads.
struct DirectedParagraph
{
    QString text;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// A reply of paragraphs in Hebrew and Arabic beside English ones, each long enough to wrap at a narrow width:
// one that starts the reply in Hebrew, a Hebrew one with a strong word, a Hebrew table whose rule row has no
// letter, an empty line between two Arabic ones, and an English one with a Hebrew word in it.
inline QList<DirectedParagraph> mixedDirectionParagraphs()
{
    const auto rtl = Qt::RightToLeft;
    const auto ltr = Qt::LeftToRight;
    return {
        {QStringLiteral("שלום לכולם. זוהי פסקה ראשונה בעברית, והיא ארוכה מספיק כדי לעבור לשורה הבאה כשהחלון צר."), rtl},
        {QStringLiteral("Paragraph two is in English and goes on for a while, long enough to wrap at a narrow width."),
         ltr},
        {QStringLiteral("פסקה שלישית חוזרת לעברית עם מילה **חשובה** באמצע, וממשיכה עוד קצת עד סוף השורה."), rtl},
        {QStringLiteral("| שם | ערך | הערה |"), rtl},
        {QStringLiteral("|---|---|---|"), rtl},
        {QStringLiteral("| אחד | שניים | שלושה ארבעה חמישה |"), rtl},
        {QStringLiteral("هذه فقرة باللغة العربية، وهي طويلة بما يكفي لتنتقل إلى السطر التالي عندما تكون النافذة ضيقة."),
         rtl},
        {QString(), rtl},
        {QStringLiteral("وهذه فقرة عربية ثانية بعد سطر فارغ، تقرأ من اليمين إلى اليسار كما تقرأ الأولى تماما."), rtl},
        {QStringLiteral("The last paragraph has a Hebrew word, שלום, in the middle of it and then goes on in English."),
         ltr},
    };
}

inline EventEnvelope liveEvent(const QString &conversationId, qint64 sequence, EventPayload payload)
{
    EventEnvelope e = envelope(sequence, std::move(payload), QString(), QStringLiteral("run_1"));
    e.conversationId = conversationId;
    return e;
}

inline Message messageOf(const QString &conversationId, const QString &id, qint64 sequence, MessageRole role,
                         const QString &content, MessageStatus status = MessageStatus::complete)
{
    Message m = message(id, sequence, role, content, status,
                        role == MessageRole::assistant ? std::optional(QStringLiteral("run_1")) : std::nullopt);
    m.conversationId = conversationId;
    return m;
}

// Counts the rows the list makes: each delegate is a new child of its content item. A list that settles
// makes each row once and again only as it scrolls; one that does not makes them on every pass.
class RowsMade : public QObject
{
public:
    explicit RowsMade(QQuickItem *list)
        : m_content(list->property("contentItem").value<QQuickItem *>())
    {
        look();
        connect(m_content, &QQuickItem::childrenChanged, this, &RowsMade::look);
    }

    int count() const { return m_count; }
    // How many rows were made for message `id`.
    int countFor(const QString &id) const { return m_byId.value(id); }

private:
    void look()
    {
        for (QQuickItem *child : m_content->childItems()) {
            if (m_known.contains(child))
                continue;
            m_known.insert(child);
            ++m_count;
            if (const QString id = child->property("messageId").toString(); !id.isEmpty())
                ++m_byId[id];
            // An address can come back for a new row once the old one is gone.
            connect(child, &QObject::destroyed, this, [this, child] { m_known.remove(child); });
        }
    }

    QQuickItem *m_content;
    QSet<QQuickItem *> m_known;
    QHash<QString, int> m_byId;
    int m_count = 0;
};

// An item's rectangle in the window.
inline QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The rows the list has made, by message id.
inline QHash<QString, QQuickItem *> madeRows(QQuickItem *list)
{
    QHash<QString, QQuickItem *> rows;
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        const QString id = child->property("messageId").toString();
        if (!id.isEmpty() && child->isVisible())
            rows.insert(id, child);
    }
    return rows;
}

// The signed-in window with Scout, whose conversation opens over the given history.
struct ConversationWindow : SignedInWindow
{
    Kov scout = kovRecord(QStringLiteral("kov_1"), QStringLiteral("Scout"));

    // Opens Scout's conversation over `history` in a window of `size` and waits until its transcript lists
    // every message; the transcript's list, or null.
    QQuickItem *openConversation(QSize size, const QList<Message> &history)
    {
        view = nullptr;
        app.api->answer(QStringLiteral("listKovs"), QList<Kov>{scout});
        app.startSignedIn();
        view = std::make_unique<RootWindow>(app.app.get(), size);
        if (!view->root)
            qWarning("%s", qPrintable(view->error));
        if (!view->root || !QTest::qWaitForWindowExposed(&view->window))
            return nullptr;
        if (!QTest::qWaitFor([&] { return named(content(), QStringLiteral("mainView")) != nullptr; }))
            return nullptr;
        QQuickItem *main = named(content(), QStringLiteral("mainView"));
        window = main->property("window").value<MainWindowModel *>();
        panels = main->property("panels").value<PanelRouter *>();
        if (!QTest::qWaitFor([&] { return window->sidebar()->activeCount() == 1; }))
            return nullptr;

        Snapshot opened = snapshot(history.isEmpty() ? 0 : history.constLast().sequence, history);
        opened.conversation.id = scout.conversationId;
        opened.conversation.kovId = scout.id;
        app.api->answer(QStringLiteral("snapshot"), opened);
        window->sidebar()->select(scout.id);
        QQuickItem *list = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    list = named(content(), QStringLiteral("transcript"));
                    return list && list->isVisible() && list->property("count").toInt() == history.size();
                },
                60000))
            return nullptr;
        return list;
    }

    ConversationModel *conversation() const { return app.app->session()->kovs()->conversation(scout); }
    EventChannel::Producer stream() const { return app.events->producer(scout.conversationId); }
    // A frame drawn: every pending polish done, as the window does before it paints.
    void drawFrame() { view->window.grabWindow(); }
};

} // namespace kov::test
