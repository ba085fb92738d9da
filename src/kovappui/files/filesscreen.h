#pragma once

#include "files/filerowlistmodel.h"
#include "files/filesmodel.h"
#include "files/filespresentation.h"
#include "theme/theme.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class PanelRouter;

// The Files panel over the account's files model.
class FilesScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("files/filesmodel.h")
    Q_MOC_INCLUDE("shell/panelrouter.h")
    Q_PROPERTY(kov::FilesModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::FileRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY stateChanged FINAL)
    Q_PROPERTY(double gaugeFraction READ gaugeFraction NOTIFY stateChanged FINAL)
    Q_PROPERTY(kov::BarStyle::Style gaugeStyle READ gaugeStyle NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isStorageFull READ isStorageFull NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool noticeIsAlert READ noticeIsAlert NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool showsLoadMore READ showsLoadMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString loadMoreTitle READ loadMoreTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString storageHeader READ storageHeader CONSTANT FINAL)
    Q_PROPERTY(QString storageLabel READ storageLabel CONSTANT FINAL)
    Q_PROPERTY(QString storageFullText READ storageFullText CONSTANT FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT FINAL)
    Q_PROPERTY(QString emptyDescription READ emptyDescription CONSTANT FINAL)
    Q_PROPERTY(QString deleteAction READ deleteAction CONSTANT FINAL)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT FINAL)
    Q_PROPERTY(QString cancel READ cancel CONSTANT FINAL)

public:
    explicit FilesScreen(QObject *parent = nullptr);

    // The storage gauge for `used` of `limit` bytes.
    static double gaugeFraction(qint64 used, qint64 limit);
    static BarStyle::Style gaugeStyle(qint64 used, qint64 limit);
    static bool isFull(qint64 used, qint64 limit);
    // The one notice above the list: the error, else the offline note, else nothing.
    struct Notice
    {
        QString text;
        QString symbol;
        bool isAlert = false;
        friend bool operator==(const Notice &, const Notice &) = default;
    };
    static Notice notice(const QString &errorMessage, bool isShowingCache);
    // "No files" only for a list that loaded empty: an error says why there is nothing instead.
    static bool showsEmptyState(bool hasFiles, bool isLoading, bool hasError);
    static QString loadMoreTitle(bool isLoadingMore);

    FilesModel *model() const { return m_model; }
    void setModel(FilesModel *model);
    FileRowListModel *rows() const { return m_rows; }

    bool hasUsage() const;
    double gaugeFraction() const;
    BarStyle::Style gaugeStyle() const;
    bool isStorageFull() const;
    QString noticeText() const { return notice().text; }
    QString noticeSymbol() const { return notice().symbol; }
    bool noticeIsAlert() const { return notice().isAlert; }
    bool showsEmptyState() const;
    bool showsLoadMore() const;
    bool canLoadMore() const;
    QString loadMoreTitle() const;

    static QString storageHeader() { return tr("Storage"); }
    static QString storageLabel() { return tr("Storage used"); }
    static QString storageFullText() { return tr("Storage is full. Delete files to upload more."); }
    static QString emptyTitle() { return tr("No files"); }
    static QString emptyDescription() { return tr("Attach a file in a conversation to add it here."); }
    static QString deleteAction() { return tr("Delete"); }
    static QString deleteTitle() { return FileTexts::deleteTitle(); }
    static QString cancel() { return tr("Cancel"); }
    Q_INVOKABLE QString deleteMessage(const QString &fileId) const;
    Q_INVOKABLE QString deleteButton(const QString &fileId) const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void loadMore();
    // Deletes the file; failures show as the model's notice.
    Q_INVOKABLE void remove(const QString &fileId);
    // Opens the file's detail panel on top.
    Q_INVOKABLE void openFile(kov::PanelRouter *panels, const QString &fileId) const;

Q_SIGNALS:
    void modelChanged();
    void stateChanged();

private:
    Notice notice() const;
    void refresh();

    QPointer<FilesModel> m_model;
    FileRowListModel *m_rows; // a child
};

} // namespace kov
