#include "records/files.h"

namespace kov {

namespace {

bool extractionBroke(ExtractionStatus status)
{
    return status == ExtractionStatus::failed || status == ExtractionStatus::unsupported;
}

} // namespace

bool File::isReady() const
{
    return status == FileStatus::ready && !extractionBroke(extractionStatus);
}

bool File::isFailed() const
{
    return status == FileStatus::failed || (status != FileStatus::deleted && extractionBroke(extractionStatus));
}

bool File::isProcessing() const
{
    return status != FileStatus::deleted && !isReady() && !isFailed();
}

FileRef File::ref() const
{
    return FileRef{id, originalName, mediaType, byteSize, version};
}

template <>
struct Fields<FileRef>
{
    static constexpr auto list = std::tuple{
        required("fileId", &FileRef::fileId),       required("name", &FileRef::name),
        required("mediaType", &FileRef::mediaType), required("byteSize", &FileRef::byteSize),
        required("version", &FileRef::version),
    };
};
KOV_DEFINE_RECORD(FileRef);

template <>
struct Fields<Citation>
{
    static constexpr auto list = std::tuple{
        required("fileId", &Citation::fileId), required("version", &Citation::version),
        optional("page", &Citation::page),     optional("section", &Citation::section),
        required("quote", &Citation::quote),
    };
};
KOV_DEFINE_RECORD(Citation);

template <>
struct Fields<File>
{
    static constexpr auto list = std::tuple{
        required("id", &File::id),
        defaulted("workspaceId", &File::workspaceId),
        required("originalName", &File::originalName),
        required("mediaType", &File::mediaType),
        required("byteSize", &File::byteSize),
        defaulted("sha256", &File::sha256),
        defaulted("version", &File::version, qint64(1)),
        required("status", &File::status),
        defaulted("extractionStatus", &File::extractionStatus, ExtractionStatus::pending),
        optional("extractionError", &File::extractionError),
        optional("extractedChars", &File::extractedChars),
        defaulted("truncated", &File::truncated, false),
        defaulted("origin", &File::origin, FileOrigin::upload),
        optional("sourceRunId", &File::sourceRunId),
        required("createdAt", &File::createdAt),
    };
};
KOV_DEFINE_RECORD(File);

template <>
struct Fields<ArtifactCreated>
{
    static constexpr auto list = std::tuple{
        required("messageId", &ArtifactCreated::messageId),
        required("file", &ArtifactCreated::file),
    };
};
KOV_DEFINE_RECORD(ArtifactCreated);

} // namespace kov
