#pragma once

// The words and rules of the signed-in window: its title, the sidebar (rows, the draft row, the create
// menu, the archived Kovs), the Kov action dialogs, the account menu and the settings panel's sections.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

struct SignInHint;
struct SignInMethod;

// What the sidebar's create menu offers and, for each item that may not be made now, why.
struct CreateMenuEntry
{
    enum class Item { newKov, newGroup };
    Item item;
    bool isEnabled = true;
    std::optional<QString> disabledReason; // present exactly when not enabled

    QString title() const;
    QString symbol() const;
    friend bool operator==(const CreateMenuEntry &, const CreateMenuEntry &) = default;
};

class MainWindowPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString sidebarTitle READ sidebarTitle CONSTANT FINAL)
    Q_PROPERTY(QString createMenu READ createMenu CONSTANT FINAL)
    Q_PROPERTY(QString newKovShortcut READ newKovShortcut CONSTANT FINAL)
    Q_PROPERTY(QString draftTitle READ draftTitle CONSTANT FINAL)
    Q_PROPERTY(QString draftSubtitle READ draftSubtitle CONSTANT FINAL)
    Q_PROPERTY(QString archivedSection READ archivedSection CONSTANT FINAL)
    Q_PROPERTY(QString showArchived READ showArchived CONSTANT FINAL)
    Q_PROPERTY(QString hideArchived READ hideArchived CONSTANT FINAL)
    Q_PROPERTY(QString restore READ restore CONSTANT FINAL)
    Q_PROPERTY(QString kovMenu READ kovMenu CONSTANT FINAL)
    Q_PROPERTY(QString editKov READ editKov CONSTANT FINAL)
    Q_PROPERTY(QString routines READ routines CONSTANT FINAL)
    Q_PROPERTY(QString archiveKov READ archiveKov CONSTANT FINAL)
    Q_PROPERTY(QString deleteKov READ deleteKov CONSTANT FINAL)
    Q_PROPERTY(QString emptySidebar READ emptySidebar CONSTANT FINAL)
    Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
    Q_PROPERTY(QString discardTitle READ discardTitle CONSTANT FINAL)
    Q_PROPERTY(QString discardMessage READ discardMessage CONSTANT FINAL)
    Q_PROPERTY(QString discardConfirm READ discardConfirm CONSTANT FINAL)
    Q_PROPERTY(QString accountLabel READ accountLabel CONSTANT FINAL)
    Q_PROPERTY(QString settingsEntry READ settingsEntry CONSTANT FINAL)
    Q_PROPERTY(QString signOut READ signOut CONSTANT FINAL)
    Q_PROPERTY(QString signOutForget READ signOutForget CONSTANT FINAL)
    Q_PROPERTY(QString deleteAccount READ deleteAccount CONSTANT FINAL)
    Q_PROPERTY(QString deleteAccountTitle READ deleteAccountTitle CONSTANT FINAL)
    Q_PROPERTY(QString deleteAccountMessage READ deleteAccountMessage CONSTANT FINAL)
    Q_PROPERTY(QString deleteAccountConfirm READ deleteAccountConfirm CONSTANT FINAL)
    Q_PROPERTY(QString notificationsSection READ notificationsSection CONSTANT FINAL)
    Q_PROPERTY(QString notificationsSwitch READ notificationsSwitch CONSTANT FINAL)
    Q_PROPERTY(QString displaySection READ displaySection CONSTANT FINAL)
    Q_PROPERTY(QString showModelOnReplies READ showModelOnReplies CONSTANT FINAL)
    Q_PROPERTY(QString showModelOnRepliesNote READ showModelOnRepliesNote CONSTANT FINAL)

public:
    enum class KovAction { archive, remove };
    Q_ENUM(KovAction)

    explicit MainWindowPresentation(QObject *parent = nullptr);

    // "Kovs", then the badge count in parentheses when there is one.
    Q_INVOKABLE static QString windowTitle(int badgeCount);

    // The create menu for these counts: the Kov entry, then the group entry. `groupScreensBuilt` says
    // whether the window can show a new group; without it the group entry stays disabled and says so.
    static QList<CreateMenuEntry> createEntries(int activeKovs, int activeGroups, bool groupScreensBuilt);
    // For QML: each entry as {item, title, symbol, enabled, reason}.
    Q_INVOKABLE static QVariantList createMenuEntries(int activeKovs, int activeGroups, bool groupScreensBuilt);
    // The reason of the first disabled entry; empty when all are enabled.
    Q_INVOKABLE static QString createMenuNote(int activeKovs, int activeGroups, bool groupScreensBuilt);

    // What assistive technology reads for a sidebar row.
    Q_INVOKABLE static QString rowAccessibleName(const QString &name, bool archived, int unread, int pendingApprovals);
    // The count in a row's badge: the number, or "99+" above 99.
    Q_INVOKABLE static QString countText(int count);

    // The confirmation of a Kov action: its title, message and confirm button.
    Q_INVOKABLE static QString actionTitle(kov::MainWindowPresentation::KovAction action);
    Q_INVOKABLE static QString actionMessage(kov::MainWindowPresentation::KovAction action, const QString &kovName,
                                             bool replyRunning);
    Q_INVOKABLE static QString actionConfirm(kov::MainWindowPresentation::KovAction action);

    // The note under the sidebar's rows: the sentence of a failed load or Kov action first, else while
    // offline that the Kovs shown are the saved ones; empty otherwise.
    Q_INVOKABLE static QString listNotice(bool isOffline, const QString &errorMessage);
    // What the sidebar says without rows: loading until the first load of the list has ended.
    Q_INVOKABLE static QString emptyListText(bool hasLoaded);

    // The account footer's name for the account: the address of its e-mail sign-in (the full address this
    // device signed in with when the service's masked label is its mask), else the label of the sign-in method
    // used last. Until the methods are known, the sign-in on this device names it (its address, else its
    // method's label); else "Account".
    static QString accountLabel(const QList<SignInMethod> &methods, const std::optional<SignInHint> &lastSignIn);

    // The settings' notification note: the push model's own explanation, else why this build has none.
    Q_INVOKABLE static QString notificationsNote(bool available, const QString &explanation);

    static QString sidebarTitle() { return tr("Kovs"); }
    static QString createMenu() { return tr("Create"); }
    static QString newKovShortcut() { return QStringLiteral("Ctrl+N"); }
    static QString draftTitle() { return tr("New Kov"); }
    static QString draftSubtitle() { return tr("Not saved yet"); }
    static QString archivedSection() { return tr("Archived"); }
    static QString showArchived() { return tr("Show Archived"); }
    static QString hideArchived() { return tr("Hide Archived"); }
    static QString restore() { return tr("Restore"); }
    static QString kovMenu() { return tr("Kov actions"); }
    static QString editKov() { return tr("Edit Kov"); }
    static QString routines() { return tr("Routines"); }
    static QString archiveKov() { return tr("Archive"); }
    static QString deleteKov() { return tr("Delete Permanently"); }
    static QString emptySidebar() { return tr("No Kovs yet"); }
    static QString loadingSidebar() { return tr("Loading Kovs\u2026"); }
    static QString offlineNotice() { return tr("You are offline. These are the Kovs saved on this computer."); }
    // The main area while nothing is selected: a sidebar that lists no Kov is not pointed at.
    static QString emptyTitle(bool listsKovs) { return listsKovs ? tr("Choose a Kov") : tr("Create your first Kov"); }
    static QString emptyMessage(bool listsKovs)
    {
        return listsKovs ? tr("Pick a Kov in the sidebar, or create a new one with Ctrl+N.")
                         : tr("Press Ctrl+N, or choose New Kov from + at the top of the sidebar.");
    }
    static QString cancel() { return tr("Cancel"); }
    static QString discardTitle() { return tr("Discard changes?"); }
    static QString discardMessage()
    {
        return tr("The changes to this Kov are not saved yet. They are lost if you go on.");
    }
    static QString discardConfirm() { return tr("Discard Changes"); }
    static QString accountLabel() { return tr("Account"); }
    static QString settingsEntry() { return tr("Settings"); }
    static QString signOut() { return tr("Sign Out"); }
    static QString signOutForget() { return tr("Sign Out and Forget This Device"); }
    static QString deleteAccount() { return tr("Delete Account\u2026"); }
    static QString deleteAccountTitle() { return tr("Delete your account?"); }
    static QString deleteAccountMessage()
    {
        return tr("This permanently deletes your account, your Kovs and their conversation history. This cannot be "
                  "undone.");
    }
    static QString deleteAccountConfirm() { return tr("Delete Account"); }
    static QString notificationsSection() { return tr("Notifications"); }
    static QString notificationsSwitch() { return tr("Notify me when routines finish"); }
    static QString displaySection() { return tr("Display"); }
    static QString showModelOnReplies() { return tr("Show model on replies"); }
    static QString showModelOnRepliesNote() { return tr("Each reply names the model that wrote it."); }
};

} // namespace kov
