#pragma once

// The account's groups of Kovs, archived ones included, newest change first, with their unread counters:
// loaded from the service, kept current by live group, unread and read events, and stopped, archived or
// deleted one at a time per group.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "groups/groupeditormodel.h"
#include "groups/grouptexts.h"
#include "records/group.h"
#include "records/readstate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class GroupsAPI;
struct Failure;

class GroupsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int unreadTotal READ unreadTotal NOTIFY unreadTotalChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY groupsChanged FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY groupsChanged FINAL)
    // The unsaved new group; null while there is none.
    Q_PROPERTY(kov::GroupEditorModel *draft READ draft NOTIFY draftChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<GroupsAPI> api;
    };

    GroupsModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~GroupsModel() override;

    // Hooks, empty by default.
    // After a group was taken into the list, with the copy as stored.
    std::function<void(const KovGroup &)> onApplied;
    // After a group left the list, with its last stored copy.
    std::function<void(const KovGroup &)> onRemoved;

    // The sidebar row id and selection value of the unsaved new group.
    static QString draftId() { return QStringLiteral("__new_group__"); }

    // Newest updatedAt first; equal times by ascending id.
    QList<KovGroup> groups() const { return m_groups; }
    QList<KovGroup> activeGroups() const;
    QList<KovGroup> archivedGroups() const;
    // The active groups that have this Kov as a member.
    QList<KovGroup> groupsContaining(const QString &kovId) const;
    int activeCount() const;
    // Fewer active groups than the account may have.
    bool canCreate() const;
    std::optional<KovGroup> group(const QString &id) const;
    std::optional<KovGroup> groupByConversation(const QString &conversationId) const;
    // The group's state in one line, members named from the account's Kovs.
    std::optional<GroupStatusLine> statusLine(const KovGroup &group) const;
    bool isLoading() const { return m_isLoading; }
    bool hasLoaded() const { return m_hasLoaded; }
    // A stop, archive, restore or delete of the group is in flight.
    bool isBusy(const QString &id) const { return m_busy.contains(id); }
    // Over the groups that are not archived.
    int unreadTotal() const { return m_unreadTotal; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }
    // The last failure that could tell was a network failure.
    bool isOffline() const { return m_isOffline; }

    // Inserts the group or replaces the copy with its id, unless the stored copy is newer by updatedAt (an
    // equal time replaces it). A copy without unread counters keeps the stored ones.
    void apply(const KovGroup &group);
    // The unread counters of the group whose conversation the event concerns; a stale event changes nothing.
    void apply(const KovUnreadEvent &event);
    void apply(const ReadState &read);

    // Fetches every group, archived ones included, and replaces the list. A group that is no longer listed
    // is reported to onRemoved first; every fetched group then goes to onApplied.
    QCoro::Task<> awaitLoad();

    // Stop the group's round, archive the group, or delete it for good. Each is true when it took effect or
    // the service no longer knows the group (which then leaves the list); false when it failed, or at once
    // while another of them runs for the same group.
    QCoro::Task<bool> awaitStop(KovGroup group);
    QCoro::Task<bool> awaitArchive(KovGroup group);
    QCoro::Task<bool> awaitRemove(KovGroup group);
    QCoro::Task<bool> awaitRestore(KovGroup group);

    void clearError() { setErrorMessage(QString()); }

    // The unsaved new group: the one there is, else one from `make` (taken over) while another group may be
    // made; null at the limit.
    GroupEditorModel *draft() const { return m_draft; }
    GroupEditorModel *startDraft(const std::function<GroupEditorModel *()> &make);
    // Drops the draft; a group its editor already created stays listed.
    void discardDraft();
    // The draft became this group.
    void commitDraft(const KovGroup &group);

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void groupsChanged();
    void unreadTotalChanged();
    void errorMessageChanged();
    void isOfflineChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void draftChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doStop(KovGroup group, CancelToken cancel);
    QCoro::Task<bool> doArchive(KovGroup group, CancelToken cancel);
    QCoro::Task<bool> doRemove(KovGroup group, CancelToken cancel);
    QCoro::Task<bool> doRestore(KovGroup group, CancelToken cancel);
    // The end of a stop, archive or delete that was not cancelled: frees the group and gives the result.
    bool finish(const QString &id, const Failure *failure);
    // The one error sink: offline for a network failure, nothing for an expired session, else the sentence.
    void handle(const Failure &failure);

    // The group an unread or read event concerns: by conversation, else by the group's id.
    qsizetype indexOf(const QString &kovId, const QString &conversationId) const;
    void setUnread(qsizetype index, const KovUnread &unread);
    void removeGroup(const QString &id);
    void setGroups(QList<KovGroup> groups);
    void setErrorMessage(const QString &text);
    void setIsOffline(bool value);
    void setLoading(bool loading);
    void setDraft(GroupEditorModel *draft);

    AccountContext m_account;
    Services m_services;
    QList<KovGroup> m_groups;
    int m_unreadTotal = 0;
    QString m_errorMessage;
    bool m_isOffline = false;
    int m_loads = 0; // loads in flight
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    GroupEditorModel *m_draft = nullptr; // a child
    // Groups with a stop, archive or delete in flight.
    QSet<QString> m_busy;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
