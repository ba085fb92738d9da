#pragma once

// Why an attachment could not become usable: a kind, which decides whether Retry is offered, and the one
// sentence its chip shows.

#include "records/files.h"

#include <QString>

#include <optional>

namespace kov {

class APIError;

// The sentence shown for a file whose text could not be extracted; an unknown reason is never shown.
QString userMessage(const ExtractionError &error);

enum class UploadFailureKind {
    unsupportedType,
    tooLarge,
    encrypted,
    malformed,
    ocrNotSupported,
    storageFull,
    network,
    expired,
    checksum,
    timeout,
    unreadable,
    server,
};

struct UploadFailure
{
    UploadFailureKind kind = UploadFailureKind::server;
    QString message; // complete and final

    // Whether trying again can help: not for a file the service will never read as it is.
    bool isRetryable() const;

    // Found before anything is sent.
    static UploadFailure unsupportedTypePrecheck();
    static UploadFailure tooLargePrecheck();
    // The service could not read an uploaded file; the text of an unknown reason is never shown.
    static UploadFailure extraction(const std::optional<ExtractionError> &error, ExtractionStatus status);

    friend bool operator==(const UploadFailure &, const UploadFailure &) = default;
};

namespace UploadFailureMapper {

// The failure of an upload step that the service refused or never answered. An unauthorized answer is the
// caller's to handle before it gets here.
UploadFailure map(const APIError &error);

} // namespace UploadFailureMapper

} // namespace kov
