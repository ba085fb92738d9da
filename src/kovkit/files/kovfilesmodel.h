#pragma once

// Which of the account's files one Kov may read: the files that can be granted, what the service has
// granted, and the user's ticks kept apart from it until a save turns the difference into one grant or
// revoke per file.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/files.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace kov {

class FilesAPI;
struct Failure;

class KovFilesModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString kovId READ kovId CONSTANT FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY selectionChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<FilesAPI> api;
    };

    // Gathering the account's files stops once this many or more are gathered.
    static constexpr qsizetype maxGathered = 1000;

    KovFilesModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovFilesModel() override;

    QString kovId() const { return m_kovId; }
    // The account's ready files and every granted one, in the service's order, granted files that were not
    // listed at the end; never a deleted file.
    QList<File> available() const { return m_available; }
    // Ids the service has granted to the Kov, as far as the model knows.
    QSet<QString> granted() const { return m_granted; }
    // Ids the user wants the Kov to read.
    QSet<QString> selected() const { return m_selected; }
    bool isSelected(const QString &fileId) const { return m_selected.contains(fileId); }
    bool isLoading() const { return m_isLoading; }
    bool isSaving() const { return m_isSaving; }
    // Empty when there is nothing to show.
    QString errorMessage() const { return m_errorMessage; }

    QSet<QString> toGrant() const { return m_selected - m_granted; }
    QSet<QString> toRevoke() const { return m_granted - m_selected; }
    bool hasChanges() const { return !toGrant().isEmpty() || !toRevoke().isEmpty(); }

    // Gathers the account's files and the Kov's grants; ticks not saved yet are dropped.
    void load();
    QCoro::Task<> awaitLoad();
    void toggle(const File &file);
    // One grant per newly ticked file (ascending ids), then one revoke per unticked one; a failed call never
    // stops the others. True when every call succeeded or there was nothing to do (or a save is running).
    QCoro::Task<bool> awaitSave();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void availableChanged();
    void selectedChanged();
    // Either set changed: what a save would do changed.
    void selectionChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void errorMessageChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<bool> doSave(CancelToken cancel);
    void handle(const Failure &failure);

    void setAvailable(QList<File> available);
    void setGranted(QSet<QString> granted, bool always = false);
    void setSelected(QSet<QString> selected, bool always = false);
    void setIsLoading(bool loading);
    void setIsSaving(bool saving);
    void setErrorMessage(const QString &message);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    QList<File> m_available;
    QSet<QString> m_granted;
    QSet<QString> m_selected;
    bool m_isLoading = false;
    bool m_isSaving = false;
    QString m_errorMessage;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
