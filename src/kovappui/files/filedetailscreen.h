#pragma once

#include "files/filesmodel.h"
#include "files/filespresentation.h"
#include "records/files.h"
#include "shell/labelvaluelistmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class PanelRouter;

// A file's detail panel: the File its panel carried when it was opened.
class FileDetailScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::PanelRouter *panels READ panels WRITE setPanels NOTIFY fileChanged FINAL)
    Q_PROPERTY(kov::FilesModel *files MEMBER m_files NOTIFY filesChanged FINAL)
    Q_PROPERTY(kov::LabelValueListModel *rows READ rowList CONSTANT FINAL)
    Q_PROPERTY(bool showsTruncated READ showsTruncated NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString failureText READ failureText NOTIFY fileChanged FINAL)
    Q_PROPERTY(bool canPreview READ canPreview NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString detailsHeader READ detailsHeader CONSTANT FINAL)
    Q_PROPERTY(QString truncatedText READ truncatedText CONSTANT FINAL)
    Q_PROPERTY(QString previewTitle READ previewTitle CONSTANT FINAL)
    Q_PROPERTY(QString deleteFileTitle READ deleteFileTitle CONSTANT FINAL)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT FINAL)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString deleteButton READ deleteButton NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)

public:
    explicit FileDetailScreen(QObject *parent = nullptr);

    static QList<LabelValueRow> rows(const File &file);
    // The failure sentence of a failed file; empty for any other.
    static QString failureText(const File &file);

    PanelRouter *panels() const;
    // Takes the File of the router's shown panel.
    void setPanels(PanelRouter *panels);
    void setFile(const File &file);
    std::optional<File> file() const { return m_file; }

    LabelValueListModel *rowList() const { return m_rows; }
    bool showsTruncated() const { return m_file && m_file->truncated; }
    QString failureText() const { return m_file ? failureText(*m_file) : QString(); }
    bool canPreview() const { return m_file && m_file->isReady(); }
    QString name() const;
    static QString detailsHeader() { return tr("Details"); }
    static QString truncatedText()
    {
        return tr("Only the first 200,000 characters are available to Kovs. The rest was cut off.");
    }
    static QString previewTitle() { return tr("Preview and export"); }
    static QString deleteFileTitle() { return tr("Delete File"); }
    static QString deleteTitle() { return FileTexts::deleteTitle(); }
    QString deleteMessage() const;
    QString deleteButton() const;
    static QString cancel() { return tr("Cancel"); }

    // Pushes a new preview panel of this file.
    Q_INVOKABLE void openPreview();
    // Starts the delete and closes the panel at once, without waiting for it.
    Q_INVOKABLE void confirmDelete();

Q_SIGNALS:
    void fileChanged();
    void filesChanged();

private:
    QPointer<PanelRouter> m_panels;
    QPointer<FilesModel> m_files;
    std::optional<File> m_file;
    LabelValueListModel *m_rows; // a child
};

} // namespace kov
