#pragma once

// One Kov's delegation settings: whether it may hand bounded tasks to other Kovs, and to every other active
// Kov or only to chosen ones. Loads the stored settings, offers the other active Kovs in name order, keeps
// the user's choice and saves it.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/account.h"
#include "records/awareness.h"
#include "records/tasktree.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kov {

class DelegationAPI;

class KovDelegationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString kovId READ kovId CONSTANT FINAL)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY editsChanged FINAL)
    Q_PROPERTY(bool selectsAll READ selectsAll WRITE setSelectsAll NOTIFY editsChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(bool canRetryLoad READ canRetryLoad NOTIFY hasLoadedChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)
    Q_PROPERTY(int droppedRecipientCount READ droppedRecipientCount NOTIFY droppedRecipientCountChanged FINAL)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY editsChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY editsChanged FINAL)
    Q_PROPERTY(QString hint READ hint NOTIFY editsChanged FINAL)
    Q_PROPERTY(QString footerText READ footerText CONSTANT FINAL)

public:
    struct Services
    {
        std::shared_ptr<DelegationAPI> api;
    };

    // The recipients offered are the context's Kovs as they are now, asked afresh on every use.
    KovDelegationModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovDelegationModel() override;

    QString kovId() const { return m_kovId; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool value);
    RecipientMode recipientMode() const { return m_recipientMode; }
    void setRecipientMode(RecipientMode mode);
    bool selectsAll() const { return m_recipientMode == RecipientMode::all; }
    void setSelectsAll(bool value) { setRecipientMode(value ? RecipientMode::all : RecipientMode::selected); }
    QSet<QString> selected() const { return m_selected; }
    // The settings as last loaded or saved; none until a load succeeded.
    std::optional<DelegationSettings> saved() const { return m_saved; }
    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    bool hasLoaded() const { return m_hasLoaded; }
    // The load ended without settings: the panel offers to load again, and nothing can be saved.
    bool canRetryLoad() const { return m_hasLoaded && !m_saved && !m_isLoading; }
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }
    int droppedRecipientCount() const { return m_droppedRecipientCount; }

    // The account's other active Kovs, by name (case ignored, in the user's language); equal names keep the
    // list's order.
    QList<Kov> candidates() const;
    Q_INVOKABLE bool isSelected(const QString &kovId) const { return m_selected.contains(kovId); }
    // Adds or removes a candidate; an id that is no candidate's is ignored.
    Q_INVOKABLE void toggle(const QString &kovId);
    // The chosen ids that are still candidates, ascending.
    QStringList recipientIds() const;
    bool hasChanges() const;
    // Only over settings that were loaded, so that a save never widens what the user did not see.
    bool canSave() const;
    QString hint() const;
    static QString footerText();

    QCoro::Task<> awaitLoad();
    Q_INVOKABLE void reload();
    // True when the service stored the settings; false at once when nothing can be saved.
    QCoro::Task<bool> awaitSave();
    Q_INVOKABLE void requestSave();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    // The edited values, or what they are compared with, changed.
    void editsChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void hasLoadedChanged();
    void errorMessageChanged();
    void noticeChanged();
    void droppedRecipientCountChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doSave(CancelToken cancel);
    void adopt(const DelegationSettings &settings);
    QSet<QString> candidateIds() const;
    void setSelected(const QSet<QString> &ids);
    void setIsLoading(bool value);
    void setIsSaving(bool value);
    void setHasLoaded(bool value);
    void setErrorMessage(const QString &text);
    void setNotice(const QString &text);
    void setDroppedRecipientCount(int count);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    bool m_enabled = false;
    RecipientMode m_recipientMode = RecipientMode::all;
    QSet<QString> m_selected;
    std::optional<DelegationSettings> m_saved;
    bool m_isLoading = false;
    bool m_isSaving = false;
    bool m_hasLoaded = false;
    QString m_errorMessage;
    QString m_notice;
    int m_droppedRecipientCount = 0;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
