#pragma once

#include "core/failurekind.h"

// The private folder that downloaded files are written to before the preview shares them or saves a copy.
// Each write gets a fresh sub-folder, so two downloads of the same name never collide and the file keeps the
// name the user knows; everything goes at sign-out.
//
// The folder is the user's alone: its root is made 0700 (a root that exists is tightened to 0700), every
// sub-folder 0700 and every file 0600. A root that is a symbolic link, no folder, or owned by another user is
// refused, and deleting never follows a symbolic link, neither at the root nor inside it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace kov {

// A write that did not happen: the system's error (errno), or EINVAL for a name the store refuses.
class TempFileError : public KindedError
{
public:
    TempFileError(int code, QString description);

    int code() const { return m_code; }
    const QString &description() const { return m_description; }

    const char *what() const noexcept override { return m_what.constData(); }
    FailureKind failureKind() const noexcept override { return FailureKind::storage; }

private:
    int m_code;
    QString m_description;
    QByteArray m_what;
};

// A file being written in its own new sub-folder: it takes its name only at commit(), so a reader never sees
// a half-written file, and an uncommitted draft leaves nothing behind (file and sub-folder go with it).
class TempFileDraft
{
public:
    ~TempFileDraft();
    TempFileDraft(const TempFileDraft &) = delete;
    TempFileDraft &operator=(const TempFileDraft &) = delete;

    // Open for writing (0600), empty at first.
    QFile &file() { return m_file; }
    // Names the file and returns its path. Throws TempFileError; a failed commit leaves nothing behind.
    QString commit();

private:
    friend class TempFileStore;
    TempFileDraft(int rootFd, int folderFd, QString folderName, QString folderPath, QString fileName);
    void discard();

    int m_rootFd;
    int m_folderFd;
    QString m_folderName;
    QString m_folderPath;
    QString m_fileName;
    QFile m_file;
    bool m_committed = false;
};

// The folder itself (described at the top): it hands out drafts and clears everything at sign-out.
class TempFileStore
{
public:
    // Keeps the location; touches nothing on disk. The folder is made by the first write.
    explicit TempFileStore(QString directory);

    // $XDG_RUNTIME_DIR/kovs-downloads (a per-user tmpfs that the session removes at logout); without a usable
    // runtime folder, kovs/downloads under the user's cache folder. Never the shared /tmp.
    static QString defaultDirectory();

    QString directory() const { return m_directory; }

    // Writes `data` atomically under `fileName` in a new sub-folder (a random UUID in upper case) and returns
    // the file's path. `fileName` must be one plain path component, as the files' safe-name rule makes it
    // (no "/", no NUL, not starting with ".", at most 255 bytes in UTF-8); any other name is refused before
    // anything is touched. Throws TempFileError; after a failed file write the empty sub-folder stays.
    QString write(const QByteArray &data, const QString &fileName) const;

    // The same place and rules for a file written bit by bit (a download as it arrives). Refuses the name and
    // makes the folders as write() does; throws TempFileError.
    std::unique_ptr<TempFileDraft> begin(const QString &fileName) const;

    // Deletes the root with everything in it. Every failure is swallowed: a missing root, a root that is a
    // link or another user's folder (left as it is), an entry that cannot be removed.
    void removeAll() const;

private:
    struct NewFolder
    {
        int rootFd;
        int folderFd;
        QString name;
    };
    // The root made or tightened, and a new sub-folder in it; both descriptors belong to the caller.
    NewFolder makeFolder(const QString &fileName) const;

    QString m_directory;
};

} // namespace kov
