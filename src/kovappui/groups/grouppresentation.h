#pragma once

// The words and rules of the group screens: the sidebar's group rows and draft row, the status bar, the
// lead's notes, the group conversation's empty state, errors and queue line, the archive and delete
// confirmations, and the group editor's form and member picker.

#include "conversation/transcriptvoices.h"
#include "groups/grouptexts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kov {

class GroupPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString groupsSection READ groupsSection CONSTANT FINAL)
    Q_PROPERTY(QString draftSubtitle READ draftSubtitle CONSTANT FINAL)
    Q_PROPERTY(QString draftAccessibleName READ draftAccessibleName CONSTANT FINAL)
    Q_PROPERTY(QString archivedBanner READ archivedBanner CONSTANT FINAL)
    Q_PROPERTY(QString restore READ restore CONSTANT FINAL)
    Q_PROPERTY(QString groupActions READ groupActions CONSTANT FINAL)
    Q_PROPERTY(QString groupSettings READ groupSettings CONSTANT FINAL)
    Q_PROPERTY(QString archive READ archive CONSTANT FINAL)
    Q_PROPERTY(QString deletePermanently READ deletePermanently CONSTANT FINAL)
    Q_PROPERTY(QString stop READ stop CONSTANT FINAL)
    Q_PROPERTY(QString stopHint READ stopHint CONSTANT FINAL)
    Q_PROPERTY(QString dismiss READ dismiss CONSTANT FINAL)
    Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)
    Q_PROPERTY(QString newGroupTitle READ newGroupTitle CONSTANT FINAL)
    Q_PROPERTY(QString nameHeader READ nameHeader CONSTANT FINAL)
    Q_PROPERTY(QString nameAccessibleName READ nameAccessibleName CONSTANT FINAL)
    Q_PROPERTY(QString membersHeader READ membersHeader CONSTANT FINAL)
    Q_PROPERTY(QString actionsFooter READ actionsFooter CONSTANT FINAL)
    Q_PROPERTY(QString restoreGroup READ restoreGroup CONSTANT FINAL)
    Q_PROPERTY(QString archiveGroup READ archiveGroup CONSTANT FINAL)
    Q_PROPERTY(QString deleteGroup READ deleteGroup CONSTANT FINAL)
    Q_PROPERTY(QString noCandidates READ noCandidates CONSTANT FINAL)
    Q_PROPERTY(QString memberLimitNote READ memberLimitNote CONSTANT FINAL)
    Q_PROPERTY(QString discardDraftTitle READ discardDraftTitle CONSTANT FINAL)
    Q_PROPERTY(QString discardDraftMessage READ discardDraftMessage CONSTANT FINAL)
    Q_PROPERTY(QString discardDraftConfirm READ discardDraftConfirm CONSTANT FINAL)

public:
    enum class Action { archive, remove };
    Q_ENUM(Action)

    explicit GroupPresentation(QObject *parent = nullptr);

    // A sidebar row, read by assistive technology: "Group ", the name, whether archived, the status, the
    // unread replies and the approvals that wait.
    Q_INVOKABLE static QString rowAccessibleName(const QString &name, bool archived, const QString &statusText,
                                                 int unread, int pendingApprovals);
    // The row's second line: the members' names, or the status while it says more than "done".
    static QString rowSecondLine(const QString &memberNames, const std::optional<GroupStatusLine> &status);
    // Whether that line is in the accent colour (working, waiting, a problem) rather than muted.
    static bool rowSecondLineIsAccent(const std::optional<GroupStatusLine> &status);
    // The members' names in the group's order, those the account does not know left out.
    static QString memberNames(const QStringList &names);

    // The status bar: the tone's symbol and the name of its colour token in the theme.
    Q_INVOKABLE static QString toneSymbol(int tone);
    Q_INVOKABLE static QString toneColor(int tone);

    // A lead's note: "line", "summary" or "question".
    static QString noteStyleName(GroupNoteStyle style);
    // A note as its transcript row shows it.
    static TranscriptNote transcriptNote(const GroupNotePresentation &note);

    // The draft row's title: the name typed so far, or "New group".
    Q_INVOKABLE static QString draftTitle(const QString &trimmedName);

    // The group conversation's empty state and queue line.
    static QString emptyStateText(const std::optional<QString> &leadName);
    static QString queueLine(int queued);
    // The author label of a member's reply: the name, or "A Kov" for a Kov the account does not know.
    static QString authorName(const std::optional<QString> &name);

    // The archive and delete confirmations; `working` says the group's round is going on.
    Q_INVOKABLE static QString actionTitle(kov::GroupPresentation::Action action);
    Q_INVOKABLE static QString actionMessage(kov::GroupPresentation::Action action, const QString &groupName,
                                             bool working);
    Q_INVOKABLE static QString actionConfirm(kov::GroupPresentation::Action action);

    // The editor's form.
    Q_INVOKABLE static QString nameFooter(int length);
    Q_INVOKABLE static QString membersFooter(const QString &memberCountText);
    Q_INVOKABLE static QString saveTitle(bool isCreate);
    Q_INVOKABLE static QString candidateName(const QString &name, bool archived);
    Q_INVOKABLE static QString leadTitle(bool isLead);
    Q_INVOKABLE static QString leadAccessibleName(const QString &name, bool isLead);
    Q_INVOKABLE static QString memberValue(bool isMember);
    Q_INVOKABLE static QString errorAccessibleName(const QString &error);

    static QString groupsSection() { return tr("Groups"); }
    static QString draftSubtitle() { return tr("Not created yet"); }
    static QString draftAccessibleName() { return tr("New group, not created yet"); }
    static QString archivedBanner() { return tr("This group is archived. Restore it to send messages."); }
    static QString restore() { return tr("Restore"); }
    static QString groupActions() { return tr("Group actions"); }
    static QString groupSettings() { return tr("Group settings"); }
    static QString archive() { return tr("Archive"); }
    static QString deletePermanently() { return tr("Delete Permanently"); }
    static QString stop() { return tr("Stop"); }
    static QString stopHint() { return tr("Stops the Kov that speaks and ends this round"); }
    static QString dismiss() { return tr("Dismiss"); }
    static QString cancel() { return tr("Cancel"); }
    static QString newGroupTitle() { return tr("New group"); }
    static QString nameHeader() { return tr("Name"); }
    static QString nameAccessibleName() { return tr("Group name"); }
    static QString membersHeader() { return tr("Members and lead"); }
    static QString actionsFooter() { return tr("Archiving or deleting a group keeps its Kovs."); }
    static QString restoreGroup() { return tr("Restore group"); }
    static QString archiveGroup() { return tr("Archive group"); }
    static QString deleteGroup() { return tr("Delete group permanently"); }
    static QString noCandidates();
    static QString memberLimitNote();
    static QString discardDraftTitle() { return tr("Discard this group?"); }
    static QString discardDraftMessage() { return tr("The new group is not created yet. What you chose is lost."); }
    static QString discardDraftConfirm() { return tr("Discard"); }
};

} // namespace kov
