#include "main/koveditorpresentation.h"
#include "main/launcherentry.h"
#include "records/signinmethod.h"
#include "shell/inspectorpanel.h"
#include "shell/mainwindowpresentation.h"
#include "storage/signinhintstore.h"
#include "testmain.h"

#include <QTest>

namespace tst_mainwindowpresentation {

using namespace Qt::StringLiterals;
using namespace kov;

using Action = MainWindowPresentation::KovAction;

class TestMainWindowPresentation : public QObject
{
    Q_OBJECT

private slots:
    void windowTitle_data()
    {
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing waits") << 0 << u"Kovs"_s;
        QTest::newRow("one") << 1 << u"Kovs (1)"_s;
        QTest::newRow("many") << 143 << u"Kovs (143)"_s;
        QTest::newRow("below zero is nothing") << -1 << u"Kovs"_s;
    }
    void windowTitle()
    {
        QFETCH(int, badge);
        QFETCH(QString, title);
        QCOMPARE(MainWindowPresentation::windowTitle(badge), title);
    }

    // The create menu's entries from the counts; the sentences name the limits, never the counts.
    void createMenu_data()
    {
        QTest::addColumn<int>("kovs");
        QTest::addColumn<int>("groups");
        QTest::addColumn<bool>("groupScreens");
        QTest::addColumn<QString>("kovReason");
        QTest::addColumn<QString>("groupReason");
        QTest::addColumn<bool>("groupEnabled");
        QTest::addColumn<QString>("note");

        const QString atLeast = u"Create at least 2 Kovs first."_s;
        const QString tenKovs = u"You have 10 active Kovs. Archive one first."_s;
        const QString twentyGroups = u"You have 20 groups. Archive one first."_s;
        QTest::newRow("nothing yet") << 0 << 0 << true << QString() << atLeast << false << atLeast;
        QTest::newRow("the Kov rule comes first for groups")
            << 1 << 25 << true << QString() << atLeast << false << atLeast;
        QTest::newRow("both may be made") << 2 << 19 << true << QString() << QString() << true << QString();
        QTest::newRow("twenty groups") << 2 << 20 << true << QString() << twentyGroups << false << twentyGroups;
        QTest::newRow("ten Kovs") << 10 << 3 << true << tenKovs << QString() << true << tenKovs;
        QTest::newRow("eleven Kovs are still told ten")
            << 11 << 20 << true << tenKovs << twentyGroups << false << tenKovs;
        const QString notYet = u"Groups are not available in this version yet."_s;
        QTest::newRow("no group screens: disabled with its reason")
            << 2 << 0 << false << QString() << notYet << false << notYet;
        QTest::newRow("no group screens: a limit is still the reason")
            << 1 << 0 << false << QString() << atLeast << false << atLeast;
    }
    void createMenu()
    {
        QFETCH(int, kovs);
        QFETCH(int, groups);
        QFETCH(bool, groupScreens);
        QFETCH(QString, kovReason);
        QFETCH(QString, groupReason);
        QFETCH(bool, groupEnabled);
        QFETCH(QString, note);

        const QList<CreateMenuEntry> entries = MainWindowPresentation::createEntries(kovs, groups, groupScreens);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].item, CreateMenuEntry::Item::newKov);
        QCOMPARE(entries[0].title(), u"New Kov"_s);
        QCOMPARE(entries[0].symbol(), u"person.crop.circle.badge.plus"_s);
        QCOMPARE(entries[0].isEnabled, kovReason.isEmpty());
        QCOMPARE(entries[0].disabledReason.value_or(QString()), kovReason);
        QCOMPARE(entries[1].item, CreateMenuEntry::Item::newGroup);
        QCOMPARE(entries[1].title(), u"New group"_s);
        QCOMPARE(entries[1].symbol(), u"person.3"_s);
        QCOMPARE(entries[1].isEnabled, groupEnabled);
        QCOMPARE(entries[1].disabledReason.value_or(QString()), groupReason);
        QCOMPARE(MainWindowPresentation::createMenuNote(kovs, groups, groupScreens), note);

        const QVariantList forQml = MainWindowPresentation::createMenuEntries(kovs, groups, groupScreens);
        QCOMPARE(forQml.size(), 2);
        QCOMPARE(forQml[0].toMap().value(u"enabled"_s).toBool(), entries[0].isEnabled);
        QCOMPARE(forQml[1].toMap().value(u"reason"_s).toString(), groupReason);
    }

    // The account footer names the account by its e-mail sign-in, else by the method used last; until the
    // methods are known, by the sign-in on this device.
    void accountLabel_data()
    {
        QTest::addColumn<QList<SignInMethod>>("methods");
        QTest::addColumn<std::optional<SignInHint>>("lastSignIn");
        QTest::addColumn<QString>("label");

        const QDateTime day = QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        const SignInMethod google{u"m1"_s, u"google"_s, u"ada.lovelace@gmail.com"_s, day, day.addDays(2)};
        const SignInMethod email{u"m2"_s, u"email"_s, u"ada@example.com"_s, day, day};
        const SignInMethod apple{u"m3"_s, u"apple"_s, u"Apple ID"_s, day, day.addDays(5)};
        const SignInMethod unlabelled{u"m4"_s, u"invite"_s, u" "_s, day, day.addDays(9)};
        const std::optional<SignInHint> none;
        const SignInHint byEmail{u"email"_s, day, u"ada@example.com"_s, u"a•••@example.com"_s};
        const SignInHint byGoogle{u"google"_s, day, std::nullopt, u"ada.lovelace@gmail.com"_s};
        const SignInHint unnamed{u"invite"_s, day, std::nullopt, u" "_s};
        QTest::newRow("not known yet") << QList<SignInMethod>{} << none << u"Account"_s;
        QTest::newRow("the e-mail sign-in")
            << QList<SignInMethod>{google, email, apple} << none << u"ada@example.com"_s;
        QTest::newRow("else the one used last") << QList<SignInMethod>{google, apple} << none << u"Apple ID"_s;
        QTest::newRow("a method without a label") << QList<SignInMethod>{unlabelled} << none << u"Account"_s;
        QTest::newRow("loading, signed in here by e-mail")
            << QList<SignInMethod>{} << std::optional(byEmail) << u"ada@example.com"_s;
        QTest::newRow("loading, signed in here by another method")
            << QList<SignInMethod>{} << std::optional(byGoogle) << u"ada.lovelace@gmail.com"_s;
        QTest::newRow("loading, a sign-in here without a name")
            << QList<SignInMethod>{} << std::optional(unnamed) << u"Account"_s;
        QTest::newRow("the methods, once known, win")
            << QList<SignInMethod>{google, apple} << std::optional(byEmail) << u"Apple ID"_s;
        // The service's label of an e-mail sign-in is masked.
        const SignInMethod maskedEmail{u"m5"_s, u"email"_s, u"a•••@example.com"_s, day, day};
        const SignInHint byOtherEmail{u"email"_s, day, u"bob@example.com"_s, u"b•••@example.com"_s};
        QTest::newRow("the masked e-mail sign-in of this device's address")
            << QList<SignInMethod>{google, maskedEmail} << std::optional(byEmail) << u"ada@example.com"_s;
        QTest::newRow("the masked e-mail sign-in of another address")
            << QList<SignInMethod>{google, maskedEmail} << std::optional(byOtherEmail) << u"a•••@example.com"_s;
        QTest::newRow("the masked e-mail sign-in, signed in here another way")
            << QList<SignInMethod>{google, maskedEmail} << std::optional(byGoogle) << u"a•••@example.com"_s;
    }
    void accountLabel()
    {
        QFETCH(QList<SignInMethod>, methods);
        QFETCH(std::optional<SignInHint>, lastSignIn);
        QFETCH(QString, label);
        QCOMPARE(MainWindowPresentation::accountLabel(methods, lastSignIn), label);
    }

    void rowAccessibleName_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << false << 0 << 0 << u"Scout"_s;
        QTest::newRow("archived") << true << 0 << 0 << u"Scout, archived"_s;
        QTest::newRow("one reply") << false << 1 << 0 << u"Scout, 1 unread reply"_s;
        QTest::newRow("replies") << false << 12 << 0 << u"Scout, 12 unread replies"_s;
        QTest::newRow("one approval") << false << 0 << 1 << u"Scout, 1 approval waits"_s;
        QTest::newRow("everything") << true << 3 << 2 << u"Scout, archived, 3 unread replies, 2 approvals wait"_s;
    }
    void rowAccessibleName()
    {
        QFETCH(bool, archived);
        QFETCH(int, unread);
        QFETCH(int, pending);
        QFETCH(QString, name);
        QCOMPARE(MainWindowPresentation::rowAccessibleName(u"Scout"_s, archived, unread, pending), name);
    }

    void countText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << u"1"_s;
        QTest::newRow("the most in full") << 99 << u"99"_s;
        QTest::newRow("more") << 128 << u"99+"_s;
    }
    void countText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(MainWindowPresentation::countText(count), text);
    }

    void actionDialogs_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("archive") << Action::archive << false << u"Archive this Kov?"_s
                                 << u"Scout will stop accepting new messages. You can restore it later."_s
                                 << u"Archive"_s;
        QTest::newRow("archive while answering")
            << Action::archive << true << u"Archive this Kov?"_s
            << u"Scout is still answering. The response will be stopped, then the Kov is archived. You can "
               u"restore it later."_s
            << u"Archive"_s;
        QTest::newRow("delete") << Action::remove << false << u"Delete this Kov?"_s
                                << u"This permanently deletes Scout and its conversation history. This cannot be "
                                   u"undone."_s
                                << u"Delete Permanently"_s;
    }
    void actionDialogs()
    {
        QFETCH(Action, action);
        QFETCH(bool, running);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, confirm);
        QCOMPARE(MainWindowPresentation::actionTitle(action), title);
        QCOMPARE(MainWindowPresentation::actionMessage(action, u"Scout"_s, running), message);
        QCOMPARE(MainWindowPresentation::actionConfirm(action), confirm);
    }

    void notificationsNote_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<bool>("ownSentence");
        QTest::newRow("this build has none") << false << QString() << true;
        QTest::newRow("the model's reason wins") << false << u"Turned off."_s << false;
        QTest::newRow("available, nothing to say") << true << QString() << false;
    }
    void notificationsNote()
    {
        QFETCH(bool, available);
        QFETCH(QString, explanation);
        QFETCH(bool, ownSentence);
        const QString note = MainWindowPresentation::notificationsNote(available, explanation);
        if (ownSentence)
            QVERIFY(!note.isEmpty() && note != explanation);
        else
            QCOMPARE(note, explanation);
    }

    // User-perceived characters: the counters agree with what the editor checks.
    void editorCounters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameFooter");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<int>("instructionsCount");
        QTest::newRow("empty") << QString() << u"0 of 80 characters"_s << QString() << 0;
        QTest::newRow("plain") << u"Support Triage"_s << u"14 of 80 characters"_s << u"Be brief."_s << 9;
        QTest::newRow("the name counts trimmed") << u"  Scout \n"_s << u"5 of 80 characters"_s << u" a "_s << 3;
        QTest::newRow("an emoji with its modifier is one") << u"\U0001F44D\U0001F3FD"_s << u"1 of 80 characters"_s
                                                           << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s << 1;
        QTest::newRow("a letter with its accent is one")
            << u"e\u0301"_s << u"1 of 80 characters"_s << u"e\u0301e"_s << 2;
    }
    void editorCounters()
    {
        QFETCH(QString, name);
        QFETCH(QString, nameFooter);
        QFETCH(QString, instructions);
        QFETCH(int, instructionsCount);
        QCOMPARE(KovEditorPresentation::nameFooter(name), nameFooter);
        QCOMPARE(KovEditorPresentation::characterCount(instructions), instructionsCount);
        QCOMPARE(KovEditorPresentation::instructionsFooter(instructions),
                 u"Tell the Kov who it is and how to answer. %1 of 10000 characters. Changes apply to the next "
                 u"reply, not one in progress."_s.arg(instructionsCount));
    }

    void fieldError_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("untouched");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a fresh form says nothing") << u"Enter a name."_s << true << QString();
        QTest::newRow("once typed into it says why") << u"Enter a name."_s << false << u"Enter a name."_s;
        QTest::newRow("no error") << QString() << false << QString();
    }
    void fieldError()
    {
        QFETCH(QString, error);
        QFETCH(bool, untouched);
        QFETCH(QString, shown);
        QCOMPARE(KovEditorPresentation::fieldError(error, untouched), shown);
    }

    // Rows of a Kov's other settings, each naming the panel it opens: none for a new Kov.
    void editorSettingsRows()
    {
        QVERIFY(KovEditorPresentation::settingsRows(true).isEmpty());
        const QVariantList rows = KovEditorPresentation::settingsRows(false);
        QStringList titles;
        QList<InspectorPanel::Kind> kinds;
        for (const QVariant &row : rows) {
            titles.append(row.toMap().value(u"title"_s).toString());
            kinds.append(InspectorPanel::Kind(row.toMap().value(u"kind"_s).toInt()));
        }
        QCOMPARE(titles, (QStringList{u"Files this Kov can read"_s, u"Connected apps"_s, u"Skills"_s, u"Memory"_s,
                                      u"Can ask other Kovs"_s}));
        using K = InspectorPanel::Kind;
        QCOMPARE(kinds, (QList<K>{K::KovFiles, K::KovConnections, K::KovSkills, K::KovMemory, K::KovDelegation}));
    }

    // The launcher hears each new count once, shown only above zero, and is cleared when the window goes.
    void launcherEntry_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<qint64>>("sent");
        QTest::addColumn<QList<bool>>("visible");
        QTest::newRow("a count, then the same again") << QList{3, 3} << QList<qint64>{3, 0} << QList{true, false};
        QTest::newRow("up, down to nothing") << QList{2, 5, 0} << QList<qint64>{2, 5, 0} << QList{true, true, false};
        QTest::newRow("nothing at first is said once") << QList{0, 0} << QList<qint64>{0} << QList{false};
        QTest::newRow("below zero is nothing") << QList{-4} << QList<qint64>{0} << QList{false};
    }
    void launcherEntry()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QList<qint64>, sent);
        QFETCH(QList<bool>, visible);

        QList<QString> uris;
        QList<QVariantMap> updates;
        {
            LauncherEntry entry([&](const QString &uri, const QVariantMap &properties) {
                uris.append(uri);
                updates.append(properties);
            });
            for (const int count : counts)
                entry.setCount(count);
        }
        QList<qint64> sentCounts;
        QList<bool> sentVisible;
        for (const QVariantMap &update : std::as_const(updates)) {
            sentCounts.append(update.value(u"count"_s).toLongLong());
            sentVisible.append(update.value(u"count-visible"_s).toBool());
        }
        QCOMPARE(sentCounts, sent);
        QCOMPARE(sentVisible, visible);
        for (const QString &uri : std::as_const(uris))
            QCOMPARE(uri, u"application://kovs.desktop"_s);
    }
};

} // namespace tst_mainwindowpresentation

KOVS_TEST_GUILESS_MAIN(tst_mainwindowpresentation::TestMainWindowPresentation);
#include "tst_mainwindowpresentation.moc"
