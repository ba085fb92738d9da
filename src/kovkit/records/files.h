#pragma once

#include "core/coding.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kov {

enum class FileStatus { processing, ready, failed, deleted, unknown };
template <>
struct EnumTraits<FileStatus>
{
    static constexpr std::array cases{WireCase{FileStatus::processing, "processing"},
                                      WireCase{FileStatus::ready, "ready"}, WireCase{FileStatus::failed, "failed"},
                                      WireCase{FileStatus::deleted, "deleted"},
                                      WireCase{FileStatus::unknown, "unknown"}};
    static constexpr FileStatus fallback = FileStatus::unknown;
};

enum class ExtractionStatus { pending, ready, failed, unsupported, notApplicable, unknown };
template <>
struct EnumTraits<ExtractionStatus>
{
    static constexpr std::array cases{WireCase{ExtractionStatus::pending, "pending"},
                                      WireCase{ExtractionStatus::ready, "ready"},
                                      WireCase{ExtractionStatus::failed, "failed"},
                                      WireCase{ExtractionStatus::unsupported, "unsupported"},
                                      WireCase{ExtractionStatus::notApplicable, "not_applicable"},
                                      WireCase{ExtractionStatus::unknown, "unknown"}};
    static constexpr ExtractionStatus fallback = ExtractionStatus::unknown;
};

enum class FileOrigin { upload, generated, unknown };
template <>
struct EnumTraits<FileOrigin>
{
    static constexpr std::array cases{WireCase{FileOrigin::upload, "upload"},
                                      WireCase{FileOrigin::generated, "generated"},
                                      WireCase{FileOrigin::unknown, "unknown"}};
    static constexpr FileOrigin fallback = FileOrigin::unknown;
};

// Why text extraction failed. The service may add reasons; an unknown one is kept and written back.
enum class ExtractionErrorCase { ocrNotSupported, encrypted, malformed, tooLarge, unsupportedType, other };
template <>
struct EnumTraits<ExtractionErrorCase>
{
    static constexpr std::array cases{WireCase{ExtractionErrorCase::ocrNotSupported, "ocr_not_supported"},
                                      WireCase{ExtractionErrorCase::encrypted, "encrypted"},
                                      WireCase{ExtractionErrorCase::malformed, "malformed"},
                                      WireCase{ExtractionErrorCase::tooLarge, "too_large"},
                                      WireCase{ExtractionErrorCase::unsupportedType, "unsupported_type"}};
};
using ExtractionError = Open<ExtractionErrorCase>;

// One version of a file, as a message's attachment or artifact or a run's attachment.
struct FileRef
{
    QString fileId;
    QString name;
    QString mediaType;
    qint64 byteSize = 0;
    qint64 version = 0;
    friend bool operator==(const FileRef &, const FileRef &) = default;
};
KOV_DECLARE_RECORD(FileRef);

// A passage of a file quoted in a reply.
struct Citation
{
    QString fileId;
    qint64 version = 0;
    std::optional<qint64> page;
    std::optional<QString> section;
    QString quote;
    friend bool operator==(const Citation &, const Citation &) = default;
};
KOV_DECLARE_RECORD(Citation);

// One uploaded or generated file of the workspace.
struct File
{
    QString id;
    QString workspaceId;
    QString originalName;
    QString mediaType;
    qint64 byteSize = 0;
    QString sha256;
    qint64 version = 1;
    FileStatus status = FileStatus::processing;
    ExtractionStatus extractionStatus = ExtractionStatus::pending;
    std::optional<ExtractionError> extractionError;
    std::optional<qint64> extractedChars;
    bool truncated = false;
    FileOrigin origin = FileOrigin::upload;
    std::optional<QString> sourceRunId;
    QDateTime createdAt;

    bool isReady() const;
    bool isFailed() const;
    bool isProcessing() const;
    FileRef ref() const;

    friend bool operator==(const File &, const File &) = default;
};
KOV_DECLARE_RECORD(File);

// The payload of the event that announces a file a reply produced.
struct ArtifactCreated
{
    QString messageId;
    FileRef file;
    friend bool operator==(const ArtifactCreated &, const ArtifactCreated &) = default;
};
KOV_DECLARE_RECORD(ArtifactCreated);

} // namespace kov
