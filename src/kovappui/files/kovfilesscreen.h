#pragma once

#include "files/filerowlistmodel.h"
#include "files/kovfilesmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class FilesFeature;
class PanelRouter;

// The per-Kov files panel over its access model.
class KovFilesScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesfeature.h")
    Q_MOC_INCLUDE("files/kovfilesmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::KovFilesModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString kovName READ kovName WRITE setKovName NOTIFY kovNameChanged FINAL)
    Q_PROPERTY(kov::FileRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY stateChanged FINAL)
    // The files and the Kov's access to them have loaded (or failed to).
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString footerNote READ footerNote NOTIFY kovNameChanged FINAL)
    Q_PROPERTY(QString rowHint READ rowHint NOTIFY kovNameChanged FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT FINAL)
    Q_PROPERTY(QString save READ saveTitle CONSTANT FINAL)
    Q_PROPERTY(QString retry READ retryTitle CONSTANT FINAL)

public:
    explicit KovFilesScreen(QObject *parent = nullptr);
    ~KovFilesScreen() override;

    static QString footerNote(const QString &kovName);
    static QString rowHint(const QString &kovName);
    // "No files" only for a list that loaded empty: an error says why there is nothing instead.
    static bool showsEmptyState(bool hasFiles, bool isLoading, bool hasError);
    // A load that failed with nothing to show offers to load again.
    static bool showsRetry(bool hasFiles, bool isLoading, bool hasError);
    static bool canSave(bool hasChanges, bool isSaving);

    KovFilesModel *model() const { return m_model; }
    void setModel(KovFilesModel *model);
    // Makes the panel's own model for the Kov of the router's shown panel.
    Q_INVOKABLE void open(kov::FilesFeature *feature, kov::PanelRouter *panels);
    QString kovName() const { return m_kovName; }
    void setKovName(const QString &name);
    FileRowListModel *rows() const { return m_rows; }

    bool showsEmptyState() const;
    bool showsRetry() const;
    bool hasLoaded() const { return m_model && !m_model->isLoading(); }
    QString errorMessage() const { return m_model ? m_model->errorMessage() : QString(); }
    bool isSaving() const { return m_model && m_model->isSaving(); }
    bool canSave() const;
    QString footerNote() const { return footerNote(m_kovName); }
    QString rowHint() const { return rowHint(m_kovName); }
    static QString emptyTitle() { return tr("No files"); }
    static QString emptyDescription() { return tr("Upload a file first."); }
    static QString saveTitle() { return tr("Save"); }
    static QString retryTitle() { return tr("Try again"); }

    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(const QString &fileId);
    // Saves; closes the panel when every change was saved.
    Q_INVOKABLE void saveAndClose(kov::PanelRouter *panels);

Q_SIGNALS:
    void modelChanged();
    void kovNameChanged();
    void stateChanged();

private:
    void refresh();

    QPointer<KovFilesModel> m_model;
    bool m_ownsModel = false;
    QString m_kovName;
    FileRowListModel *m_rows; // a child
};

} // namespace kov
