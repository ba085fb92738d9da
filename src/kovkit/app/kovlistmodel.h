#pragma once

// Every Kov of the signed-in account, active and archived, newest change first. The list shows the cached
// Kovs at once (and while offline) and is replaced by the service's list on load(); live unread events and
// read states keep each Kov's counters current; archive, restore and delete go to the service and then
// into the list, and every change of the list is written back to the account cache. It also holds the one
// unsaved create form of a new Kov (the draft), and offers the account's starter Kov for opening once.

#include "account/accountcontext.h"
#include "core/listmodel.h"
#include "core/taskscope.h"
#include "networking/outcome.h"
#include "records/account.h"
#include "records/readstate.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kov {

class KovsAPI;

// Kovs as the sidebar shows them, one row per Kov id.
class KovRowsModel : public ListModel<Kov>
{
    Q_OBJECT

public:
    enum Role {
        KovIdRole = Qt::UserRole + 1, // also the seed of the Kov's avatar
        NameRole,
        IsArchivedRole,
        UnreadCountRole, // 0 for a Kov without counters
        IsStarterRole,
    };
    Q_ENUM(Role)

    explicit KovRowsModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const Kov &kov, int role) const override;
};

class KovListModel : public QObject
{
    Q_OBJECT
    // Every Kov, in list order.
    Q_PROPERTY(kov::KovRowsModel *kovs READ kovRows CONSTANT FINAL)
    // The Kovs that are not archived, then those that are; each in list order.
    Q_PROPERTY(kov::KovRowsModel *activeKovs READ activeRows CONSTANT FINAL)
    Q_PROPERTY(kov::KovRowsModel *archivedKovs READ archivedRows CONSTANT FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(bool isOffline READ isOffline NOTIFY isOfflineChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged FINAL)
    Q_PROPERTY(QString createUnavailableReason READ createUnavailableReason NOTIFY createUnavailableReasonChanged FINAL)
    Q_PROPERTY(int unreadTotal READ unreadTotal NOTIFY unreadTotalChanged FINAL)
    Q_PROPERTY(QObject *draft READ draft NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString draftId READ draftId CONSTANT FINAL)
    Q_PROPERTY(QString starterToOpenId READ starterToOpenId NOTIFY starterToOpenIdChanged FINAL)

public:
    struct Services
    {
        // The Kovs family (required).
        std::shared_ptr<KovsAPI> api;
    };

    // Starts from the cached Kovs of the context's cache, in list order; the list is written back to it.
    // Without a cache the list starts empty and nothing is written.
    KovListModel(AccountContext context, Services services, QObject *parent = nullptr);
    ~KovListModel() override;

    // The id under which the screens show and select the draft's row; it never reaches the service or
    // the cache.
    static QString draftId() { return QStringLiteral("__new_kov__"); }

    // Later `updatedAt` first; equal dates by id, ascending.
    static QList<Kov> sorted(QList<Kov> kovs);

    QList<Kov> kovs() const { return m_all->rows(); }
    QList<Kov> activeKovs() const { return m_active->rows(); }
    QList<Kov> archivedKovs() const { return m_archived->rows(); }
    KovRowsModel *kovRows() const { return m_all; }
    KovRowsModel *activeRows() const { return m_active; }
    KovRowsModel *archivedRows() const { return m_archived; }

    std::optional<Kov> kov(const QString &id) const;

    bool isLoading() const { return m_runningLoads > 0; }
    bool hasLoaded() const { return m_hasLoaded; }
    // The last service error was a network error: the cached Kovs are shown.
    bool isOffline() const { return m_isOffline; }
    // The sentence of the last failed load or action; empty when there is none.
    QString errorMessage() const { return m_errorMessage; }
    Q_INVOKABLE void clearError();

    // Fewer than 10 Kovs are active; otherwise the reason the screens show.
    bool canCreate() const;
    QString createUnavailableReason() const;
    // The unread messages of the active Kovs.
    int unreadTotal() const;

    // Replaces the list with the service's, archived Kovs included. An answer older than one already
    // taken is dropped, whatever it says.
    QCoro::Task<> awaitLoad();
    // The service is reachable again (a conversation's live connection is back): a list that fell back to the
    // saved Kovs is loaded again, in the model's own scope; otherwise nothing happens.
    void connectionBack();

    // Each returns true once the service has done it and the list shows it; false after the failure was
    // handled (errorMessage, isOffline, or the session's end).
    QCoro::Task<bool> awaitArchive(Kov kov);
    QCoro::Task<bool> awaitRestore(Kov kov);
    // Deletes the Kov for good.
    QCoro::Task<bool> awaitRemove(Kov kov);

    void apply(const KovUnreadEvent &event);
    void apply(const ReadState &state);

    // A Kov that the service returned, added to the list or replacing the one of its id; it keeps the
    // counters of the one it replaces when it carries none.
    void didSave(const Kov &saved);

    // The draft: the create form of a new Kov, while the screens show it. `Form` is the editor: a QObject
    // with `std::optional<Kov> createdKov() const`. Gives the open draft without calling `make`; else,
    // while fewer than 10 Kovs are active, the form `make` returns, which the list then owns; else null.
    template <class Form>
    Form *startDraft(const std::function<Form *()> &make)
    {
        return qobject_cast<Form *>(openDraft([&make]() -> DraftForm {
            Form *form = make();
            return {form, [form = QPointer<Form>(form)]() -> std::optional<Kov> {
                        return form ? form->createdKov() : std::nullopt;
                    }};
        }));
    }
    QObject *draft() const { return m_draft.form; }
    // Drops the draft; a Kov that the form has already created stays in the list.
    Q_INVOKABLE void discardDraft();
    // The draft was saved as `saved`.
    void commitDraft(const Kov &saved);

    // The starter Kov, when the account's first load has ended, the account has that one Kov only (archived
    // ones count), it is not archived and has unread messages, and it has not been claimed yet.
    std::optional<Kov> starterToOpen() const;
    QString starterToOpenId() const;
    // The id of starterToOpen(), at most once per model; empty when there is none.
    Q_INVOKABLE QString claimStarterToOpen();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    // Any change of a listed Kov, counters included.
    void kovsChanged();
    void isLoadingChanged();
    void hasLoadedChanged();
    void isOfflineChanged();
    void errorMessageChanged();
    void canCreateChanged();
    void createUnavailableReasonChanged();
    void unreadTotalChanged();
    void draftChanged();
    void starterToOpenIdChanged();

private:
    struct DraftForm
    {
        QPointer<QObject> form;
        std::function<std::optional<Kov>()> createdKov;
    };

    QObject *openDraft(const std::function<DraftForm()> &make);
    void dropDraft();

    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doArchive(Kov kov, CancelToken cancel);
    QCoro::Task<bool> doRestore(Kov kov, CancelToken cancel);
    QCoro::Task<bool> doRemove(Kov kov, CancelToken cancel);

    // The one error sink. `failure` is null for a call that something other than this model cancelled.
    // A network error of a load only marks the list offline; one of an action the user asked for also
    // says so.
    enum class Origin { load, action };
    void handle(const Failure *failure, Origin origin);
    template <class T>
    void handle(const Outcome<T> &outcome, Origin origin);

    // Sorts, shows and caches the list.
    void set(QList<Kov> kovs);
    // Shows the list as it is.
    void show(const QList<Kov> &kovs, bool alwaysNotify);
    void save() const;
    std::optional<qsizetype> index(const QString &kovId, const QString &conversationId) const;
    void setCounters(qsizetype at, const KovUnread &counters, bool writeCache);

    void setLoadsRunning(int count);
    void setHasLoaded(bool value);
    void setIsOffline(bool value);
    void setErrorMessage(const QString &text);
    void updateDerived();

    AccountContext m_account;
    Services m_services;
    KovRowsModel *m_all;      // a child
    KovRowsModel *m_active;   // a child
    KovRowsModel *m_archived; // a child

    int m_runningLoads = 0;
    // Loads are numbered as they start; the number of the newest one whose answer the list took.
    quint64 m_loadsStarted = 0;
    quint64 m_newestTaken = 0;
    bool m_hasLoaded = false;
    bool m_isOffline = false;
    QString m_errorMessage;
    bool m_starterOpened = false;
    DraftForm m_draft;

    struct Derived
    {
        bool canCreate = true;
        QString createUnavailableReason;
        int unreadTotal = 0;
        QString starterToOpenId;
    };
    Derived m_derived;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
