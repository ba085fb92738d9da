#include "records/transfer.h"

#include <algorithm>

namespace kov {

double StorageUsage::fraction() const
{
    if (bytesLimit < 1)
        return 0.0;
    return std::min(double(bytesUsed) / double(bytesLimit), 1.0);
}

template <>
struct Fields<UploadIntent>
{
    static constexpr auto list = std::tuple{
        required("id", &UploadIntent::id),
        required("fileName", &UploadIntent::fileName),
        required("mediaType", &UploadIntent::mediaType),
        required("byteSize", &UploadIntent::byteSize),
        required("expiresAt", &UploadIntent::expiresAt),
    };
};
KOV_DEFINE_RECORD(UploadIntent);

template <>
struct Fields<DownloadLink>
{
    static constexpr auto list = std::tuple{
        required("url", &DownloadLink::url),
        optional("expiresAt", &DownloadLink::expiresAt),
    };
};
KOV_DEFINE_RECORD(DownloadLink);

template <>
struct Fields<FilePreview>
{
    static constexpr auto list = std::tuple{
        required("mediaType", &FilePreview::mediaType),
        required("text", &FilePreview::text),
        defaulted("truncated", &FilePreview::truncated, false),
        defaulted("formulaWarning", &FilePreview::formulaWarning, false),
    };
};
KOV_DEFINE_RECORD(FilePreview);

template <>
struct Fields<StorageUsage>
{
    static constexpr auto list = std::tuple{
        required("bytesUsed", &StorageUsage::bytesUsed),
        required("bytesLimit", &StorageUsage::bytesLimit),
    };
};
KOV_DEFINE_RECORD(StorageUsage);

template <>
struct Fields<FileList>
{
    static constexpr auto list = std::tuple{
        required("files", &FileList::files),
        optional("nextCursor", &FileList::nextCursor),
        optional("usage", &FileList::usage),
    };
};
KOV_DEFINE_RECORD(FileList);

template <>
struct Fields<KovFilesResponse>
{
    static constexpr auto list = std::tuple{required("files", &KovFilesResponse::files)};
};
KOV_DEFINE_RECORD(KovFilesResponse);

} // namespace kov
