#pragma once

// The memory of one Kov: its records (its own and the workspace's) within the budget, whether it remembers,
// the records the service flags as contradicting each other, and the editing of one record with the
// conflict a change elsewhere opens.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/memory.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace kov {

class SkillsMemoryAPI;

class KovMemoryModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(bool isTogglingEnabled READ isTogglingEnabled NOTIFY enabledChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString usageText READ usageText NOTIFY recordsChanged FINAL)
    Q_PROPERTY(QString injectedCharsText READ injectedCharsText NOTIFY recordsChanged FINAL)
    Q_PROPERTY(bool hasEditConflict READ hasEditConflict NOTIFY editConflictChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;
    };

    // An edit the service did not take: the user's text beside the service's copy (none when the record
    // is gone there).
    struct EditConflict
    {
        QString recordId;
        std::optional<MemoryRecord> server;
        QString mineContent;
        std::optional<QDateTime> mineExpiresAt;
        // The record's scope when the user edited it.
        MemoryScope scope = MemoryScope::kov;
        bool isDeletedOnServer() const { return !server.has_value(); }
        friend bool operator==(const EditConflict &, const EditConflict &) = default;
    };

    // One group of records the service flags as contradicting each other.
    struct ConflictItem
    {
        QString id;
        QString reason;
        QList<MemoryRecord> records;
        QList<QString> missingIds;
        friend bool operator==(const ConflictItem &, const ConflictItem &) = default;
    };

    // How the user settles an edit conflict.
    struct Resolution
    {
        struct UseServer
        {
            friend bool operator==(const UseServer &, const UseServer &) = default;
        };
        struct KeepMine
        {
            friend bool operator==(const KeepMine &, const KeepMine &) = default;
        };
        struct Merged
        {
            QString text;
            friend bool operator==(const Merged &, const Merged &) = default;
        };
        static Resolution useServer() { return {UseServer{}}; }
        static Resolution keepMine() { return {KeepMine{}}; }
        static Resolution merged(QString text) { return {Merged{std::move(text)}}; }
        std::variant<UseServer, KeepMine, Merged> value;
        friend bool operator==(const Resolution &, const Resolution &) = default;
    };

    KovMemoryModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~KovMemoryModel() override;

    QString kovId() const { return m_kovId; }
    // The Kov's name as the panel was opened, for the panel's own words.
    QString kovName;
    bool enabled() const { return m_enabled; }
    // In display order: this Kov's records, then the workspace's, then any of a scope not known; newest
    // first within one scope, then by id.
    QList<MemoryRecord> records() const { return m_records; }
    MemoryBudget budget() const { return m_budget; }
    QList<MemoryConflict> conflicts() const { return m_conflicts; }
    bool isLoading() const { return m_isLoading; }
    bool isTogglingEnabled() const { return m_isTogglingEnabled; }
    QSet<QString> savingIds() const { return m_savingIds; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    std::optional<EditConflict> editConflict() const { return m_editConflict; }
    bool hasEditConflict() const { return m_editConflict.has_value(); }

    std::optional<MemoryRecord> record(const QString &id) const;
    QList<ConflictItem> conflictItems() const;
    // "3 of 50 records"
    QString usageText() const;
    // "Up to 8000 characters of memory are sent with each reply. …"
    QString injectedCharsText() const;
    // The problem with a record's text, or nothing.
    std::optional<QString> validate(const QString &content) const;
    // Under "Save as a new record" for a record that was shared with the workspace; empty otherwise.
    QString recreateNote() const;
    // A "Save as a new record" is running.

    // Sorts into display order (stable).
    static QList<MemoryRecord> sorted(QList<MemoryRecord> records);

    QCoro::Task<> awaitLoad();
    Q_INVOKABLE void reload();
    void setEnabled(bool value);
    QCoro::Task<> awaitSetEnabled(bool value);
    // True when the record is gone.
    void remove(MemoryRecord record);
    QCoro::Task<bool> awaitRemove(MemoryRecord record);
    // Saves the record's new text; true (updateEnded() with true) when the service took it. On false the
    // reason is in errorMessage(), or an edit conflict opened that keeps the text.
    void update(const MemoryRecord &record, const QString &content);
    QCoro::Task<bool> awaitUpdate(MemoryRecord record, QString content, std::optional<QDateTime> expiresAt = {});
    // True (resolveEnded() with true) when the open edit conflict is settled.
    void resolveConflict(const Resolution &resolution);
    QCoro::Task<bool> awaitResolveConflict(Resolution resolution);
    Q_INVOKABLE void dismissConflict();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void enabledChanged();
    void recordsChanged();
    void conflictsChanged();
    void isLoadingChanged();
    void savingIdsChanged();
    void errorMessageChanged();
    void editConflictChanged();
    // An update() or a resolveConflict() ended, as its awaited form would have returned; not after a cancel.
    void updateEnded(const QString &recordId, bool saved);
    void resolveEnded(bool settled);

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> loadConflicts(CancelToken cancel);
    QCoro::Task<> doSetEnabled(bool value, CancelToken cancel);
    QCoro::Task<bool> doRemove(MemoryRecord record, CancelToken cancel);
    QCoro::Task<bool> send(QString recordId, qint64 expectedVersion, QString content,
                           std::optional<QDateTime> expiresAt, MemoryScope scope, CancelToken cancel);
    QCoro::Task<> showConflict(QString recordId, QString mine, std::optional<QDateTime> mineExpiresAt,
                               std::optional<MemoryRecord> server, MemoryScope scope, CancelToken cancel);
    QCoro::Task<bool> recreate(EditConflict conflict, QString content, CancelToken cancel);
    QCoro::Task<bool> doResolve(Resolution resolution, CancelToken cancel);
    QCoro::Task<> updateAndReport(MemoryRecord record, QString content, CancelToken cancel);
    QCoro::Task<> resolveAndReport(Resolution resolution, CancelToken cancel);

    void replace(const MemoryRecord &record);
    void setRecords(QList<MemoryRecord> records);
    void removeRecords(const QString &id);
    void setSaving(const QString &id, bool saving);
    void setIsLoading(bool value);
    void setErrorMessage(const std::optional<QString> &message);
    void setEditConflict(const std::optional<EditConflict> &conflict);
    void closeConflictOf(const QString &recordId);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;
    bool m_enabled = true;
    QList<MemoryRecord> m_records;
    MemoryBudget m_budget = MemoryBudget::standard;
    QList<MemoryConflict> m_conflicts;
    bool m_isLoading = false;
    bool m_isTogglingEnabled = false;
    QSet<QString> m_savingIds;
    // Records with a delete running (a subset of m_savingIds).
    QSet<QString> m_deletingIds;
    std::optional<QString> m_errorMessage;
    std::optional<EditConflict> m_editConflict;
    // "Save as a new record": one at a time, and one operation id per kept text, so a retry after a
    // failure makes the same record.
    bool m_isRecreating = false;
    struct Recreation
    {
        QString recordId;
        QString content;
        QString operationId;
    };
    std::optional<Recreation> m_recreation;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
