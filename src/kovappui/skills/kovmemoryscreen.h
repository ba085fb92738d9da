#pragma once

// The words and rules of a Kov's memory panel: the switch, the records with the budget, the flagged
// records, the edit sheet with its counter, and the conflict section of an edit another device overtook.

#include "memory/kovmemorymodel.h"
#include "records/memory.h"
#include "skills/flaggedgrouplistmodel.h"
#include "skills/memoryrowlistmodel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class KovMemoryScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::KovMemoryModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::MemoryRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(QString recordsHeader READ recordsHeader NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged FINAL)
    Q_PROPERTY(kov::FlaggedGroupListModel *flaggedGroups READ flaggedGroups CONSTANT FINAL)
    Q_PROPERTY(QString memoryFooter READ memoryFooter NOTIFY modelChanged FINAL)
    // The edit sheet: the record being edited and the text as typed.
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString counterText READ counterText NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString problemText READ problemText NOTIFY sheetChanged FINAL)
    Q_PROPERTY(bool canSaveDraft READ canSaveDraft NOTIFY sheetChanged FINAL)
    Q_PROPERTY(QString sheetError READ sheetError NOTIFY sheetChanged FINAL)
    // The conflict section.
    Q_PROPERTY(bool showsConflict READ showsConflict NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool conflictIsDeleted READ conflictIsDeleted NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString conflictText READ conflictText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString serverContent READ serverContent NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString mineContent READ mineContent NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString recreateNote READ recreateNote NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString merged READ merged WRITE setMerged NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canSaveMerged READ canSaveMerged NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isResolving READ isResolving NOTIFY stateChanged FINAL)

public:
    explicit KovMemoryScreen(QObject *parent = nullptr);

    KovMemoryModel *model() const { return m_model; }
    void setModel(KovMemoryModel *model);
    MemoryRowListModel *rows() const { return m_rows; }

    // "Records (3 of 50 records)"
    QString recordsHeader() const;
    bool showsEmptyState() const;
    // The flagged groups in the model's order, a group without a reason with the fixed one; a record that is
    // not loaded has no row.
    FlaggedGroupListModel *flaggedGroups() const { return m_flagged; }
    // The memory section's footer, with the Kov's name.
    QString memoryFooter() const;
    // A record's meta line: scope, version, last change and, when it expires, the expiry.
    static QString detailText(const MemoryRecord &record);

    bool isEditing() const { return !m_editingId.isEmpty(); }
    QString draft() const { return m_draft; }
    void setDraft(const QString &text);
    // "120 of 2000 characters", counted on the text as typed.
    QString counterText() const;
    // Why the sheet's text cannot be saved; empty when it can.
    QString problemText() const;
    bool canSaveDraft() const;
    // Why the sheet's last save failed, shown in the sheet itself (the panel's own error is behind it);
    // empty while none did.
    QString sheetError() const { return m_sheetError; }

    bool showsConflict() const;
    bool conflictIsDeleted() const;
    QString conflictText() const;
    QString serverContent() const;
    QString mineContent() const;
    QString recreateNote() const;
    // Starts as the user's unsaved text each time a conflict opens.
    QString merged() const { return m_merged; }
    void setMerged(const QString &text);
    bool canSaveMerged() const;
    bool isResolving() const { return m_resolving; }

    Q_INVOKABLE static QString text(const QString &key);

    Q_INVOKABLE void load();
    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void edit(const QString &recordId);
    Q_INVOKABLE void cancelEdit();
    // Saves the sheet's text. It closes on success or when a conflict opens (which keeps the text); on
    // any other failure it stays open with the text and the reason.
    Q_INVOKABLE void saveDraft();
    Q_INVOKABLE void remove(const QString &recordId);
    Q_INVOKABLE void useServer();
    Q_INVOKABLE void keepMine();
    Q_INVOKABLE void saveMerged();
    Q_INVOKABLE void discard();

Q_SIGNALS:
    void modelChanged();
    void stateChanged();
    void sheetChanged();

private:
    void refresh();
    void resolve(int how);
    void saveEnded(const QString &recordId, bool saved);
    void resolveEnded();

    QPointer<KovMemoryModel> m_model;
    MemoryRowListModel *m_rows;
    FlaggedGroupListModel *m_flagged; // a child
    QString m_editingId;
    // The record as it was when the sheet opened.
    std::optional<MemoryRecord> m_editing;
    QString m_draft;
    QString m_sheetError;
    QString m_merged;
    // The conflict the merged text was started from.
    std::optional<KovMemoryModel::EditConflict> m_mergedFrom;
    // A resolve sent from here has not ended yet.
    bool m_resolving = false;
    // Records whose save was sent from here and has not ended yet.
    QSet<QString> m_sent;
};

} // namespace kov
