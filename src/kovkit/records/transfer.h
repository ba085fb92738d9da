#pragma once

#include "core/coding.h"
#include "records/files.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace kov {

// The answer to creating an upload: the content and the finalising call go to this upload id.
struct UploadIntent
{
    QString id;
    QString fileName;
    QString mediaType;
    qint64 byteSize = 0;
    QDateTime expiresAt;
    friend bool operator==(const UploadIntent &, const UploadIntent &) = default;
};
KOV_DECLARE_RECORD(UploadIntent);

// A signed address of a file's content.
struct DownloadLink
{
    QString url;
    std::optional<QDateTime> expiresAt;
    friend bool operator==(const DownloadLink &, const DownloadLink &) = default;
};
KOV_DECLARE_RECORD(DownloadLink);

struct FilePreview
{
    QString mediaType;
    QString text;
    bool truncated = false;
    bool formulaWarning = false; // spreadsheet cells that start with a formula sign
    friend bool operator==(const FilePreview &, const FilePreview &) = default;
};
KOV_DECLARE_RECORD(FilePreview);

struct StorageUsage
{
    qint64 bytesUsed = 0;
    qint64 bytesLimit = 0;

    // The used share, at most 1; 0 when there is no limit to measure against.
    double fraction() const;
    bool isFull() const { return bytesLimit > 0 && bytesUsed >= bytesLimit; }

    friend bool operator==(const StorageUsage &, const StorageUsage &) = default;
};
KOV_DECLARE_RECORD(StorageUsage);

// One page of the workspace's files; no cursor means this is the last page.
struct FileList
{
    QList<File> files;
    std::optional<QString> nextCursor;
    std::optional<StorageUsage> usage;
    friend bool operator==(const FileList &, const FileList &) = default;
};
KOV_DECLARE_RECORD(FileList);

// The files that one Kov may read.
struct KovFilesResponse
{
    QList<File> files;
    friend bool operator==(const KovFilesResponse &, const KovFilesResponse &) = default;
};
KOV_DECLARE_RECORD(KovFilesResponse);

} // namespace kov
