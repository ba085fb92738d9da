#include "mainwindowpresentation.h"

#include "core/limits.h"
#include "records/group.h"
#include "records/signin.h"
#include "records/signinmethod.h"
#include "storage/signinhintstore.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace kov {

QString CreateMenuEntry::title() const
{
    return item == Item::newKov ? MainWindowPresentation::tr("New Kov") : MainWindowPresentation::tr("New group");
}

QString CreateMenuEntry::symbol() const
{
    return item == Item::newKov ? u"person.crop.circle.badge.plus"_s : u"person.3"_s;
}

MainWindowPresentation::MainWindowPresentation(QObject *parent)
    : QObject(parent)
{}

QString MainWindowPresentation::windowTitle(int badgeCount)
{
    if (badgeCount <= 0)
        return tr("Kovs");
    return tr("Kovs (%1)").arg(badgeCount);
}

QList<CreateMenuEntry> MainWindowPresentation::createEntries(int activeKovs, int activeGroups, bool groupScreensBuilt)
{
    // The sentences name the limits, never the counts: twelve active Kovs are still told "10".
    CreateMenuEntry kovEntry{CreateMenuEntry::Item::newKov, true, std::nullopt};
    if (activeKovs >= Limits::maxActiveKovs) {
        kovEntry.isEnabled = false;
        kovEntry.disabledReason = tr("You have %1 active Kovs. Archive one first.").arg(Limits::maxActiveKovs);
    }
    CreateMenuEntry groupEntry{CreateMenuEntry::Item::newGroup, true, std::nullopt};
    if (activeKovs < GroupLimits::membersMin)
        groupEntry.disabledReason = tr("Create at least %1 Kovs first.").arg(GroupLimits::membersMin);
    else if (activeGroups >= GroupLimits::maxGroups)
        groupEntry.disabledReason = tr("You have %1 groups. Archive one first.").arg(GroupLimits::maxGroups);
    else if (!groupScreensBuilt)
        groupEntry.disabledReason = tr("Groups are not available in this version yet.");
    groupEntry.isEnabled = !groupEntry.disabledReason;
    return {kovEntry, groupEntry};
}

QVariantList MainWindowPresentation::createMenuEntries(int activeKovs, int activeGroups, bool groupScreensBuilt)
{
    QVariantList list;
    for (const CreateMenuEntry &entry : createEntries(activeKovs, activeGroups, groupScreensBuilt)) {
        list.append(QVariantMap{
            {u"item"_s, entry.item == CreateMenuEntry::Item::newKov ? u"newKov"_s : u"newGroup"_s},
            {u"title"_s, entry.title()},
            {u"symbol"_s, entry.symbol()},
            {u"enabled"_s, entry.isEnabled},
            {u"reason"_s, entry.disabledReason.value_or(QString())},
        });
    }
    return list;
}

QString MainWindowPresentation::createMenuNote(int activeKovs, int activeGroups, bool groupScreensBuilt)
{
    for (const CreateMenuEntry &entry : createEntries(activeKovs, activeGroups, groupScreensBuilt)) {
        if (entry.disabledReason)
            return *entry.disabledReason;
    }
    return {};
}

QString MainWindowPresentation::rowAccessibleName(const QString &name, bool archived, int unread, int pendingApprovals)
{
    QString text = name;
    if (archived)
        text += tr(", archived");
    if (unread >= 1)
        text += u", "_s + (unread == 1 ? tr("1 unread reply") : tr("%1 unread replies").arg(unread));
    if (pendingApprovals >= 1) {
        text +=
            u", "_s + (pendingApprovals == 1 ? tr("1 approval waits") : tr("%1 approvals wait").arg(pendingApprovals));
    }
    return text;
}

QString MainWindowPresentation::countText(int count)
{
    if (count <= 0)
        return {};
    return count > 99 ? u"99+"_s : QString::number(count);
}

QString MainWindowPresentation::actionTitle(KovAction action)
{
    return action == KovAction::archive ? tr("Archive this Kov?") : tr("Delete this Kov?");
}

QString MainWindowPresentation::actionMessage(KovAction action, const QString &kovName, bool replyRunning)
{
    if (action == KovAction::remove)
        return tr("This permanently deletes ") + kovName + tr(" and its conversation history. This cannot be undone.");
    if (replyRunning)
        return kovName +
               tr(" is still answering. The response will be stopped, then the Kov is archived. You can restore it "
                  "later.");
    return kovName + tr(" will stop accepting new messages. You can restore it later.");
}

QString MainWindowPresentation::actionConfirm(KovAction action)
{
    return action == KovAction::archive ? tr("Archive") : tr("Delete Permanently");
}

QString MainWindowPresentation::listNotice(bool isOffline, const QString &errorMessage)
{
    if (!errorMessage.isEmpty())
        return errorMessage;
    return isOffline ? offlineNotice() : QString();
}

QString MainWindowPresentation::emptyListText(bool hasLoaded)
{
    return hasLoaded ? emptySidebar() : loadingSidebar();
}

QString MainWindowPresentation::accountLabel(const QList<SignInMethod> &methods,
                                             const std::optional<SignInHint> &lastSignIn)
{
    if (methods.isEmpty() && lastSignIn) {
        for (const std::optional<QString> &known : {lastSignIn->email, lastSignIn->maskedLabel}) {
            if (known && !known->trimmed().isEmpty())
                return *known;
        }
    }
    const SignInMethod *best = nullptr;
    for (const SignInMethod &method : methods) {
        if (method.label.trimmed().isEmpty())
            continue;
        if (method.provider == u"email"_s) {
            // The service shows the address masked; the address this device signed in with, when it is the
            // one masked, stays shown rather than turning into its mask once the methods arrive.
            if (lastSignIn && lastSignIn->email && EmailMask::mask(*lastSignIn->email) == method.label)
                return *lastSignIn->email;
            return method.label;
        }
        if (!best || method.lastUsedAt.value_or(QDateTime()) > best->lastUsedAt.value_or(QDateTime()))
            best = &method;
    }
    return best ? best->label : accountLabel();
}

QString MainWindowPresentation::notificationsNote(bool available, const QString &explanation)
{
    if (!explanation.isEmpty())
        return explanation;
    if (!available)
        return tr("This version of Kovs cannot show notifications of routines. Activity shows every result.");
    return {};
}

} // namespace kov

#include "moc_mainwindowpresentation.cpp"
