#include "files/uploadfailure.h"

#include "networking/apierror.h"

#include <QCoreApplication>

namespace kov {

QString userMessage(const ExtractionError &error)
{
    switch (error.value()) {
    case ExtractionErrorCase::ocrNotSupported:
        return QCoreApplication::translate(
            "Files", "This PDF has no selectable text. Scanned pages need OCR, which is not supported. Use a PDF with "
                     "real text, or paste the text into a .txt file.");
    case ExtractionErrorCase::encrypted:
        return QCoreApplication::translate(
            "Files", "This file is encrypted or password-protected. Remove the protection, then attach it again.");
    case ExtractionErrorCase::malformed:
        return QCoreApplication::translate(
            "Files", "This file is damaged or not valid for its type. Re-export it from its source app, then attach it "
                     "again.");
    case ExtractionErrorCase::tooLarge:
        return QCoreApplication::translate(
            "Files", "This file is too large. The limit is 20 MB per file. Split it or remove content, then attach it "
                     "again.");
    case ExtractionErrorCase::unsupportedType:
        return QCoreApplication::translate("Files",
                                           "This file type is not supported. Use TXT, Markdown, CSV, JSON or PDF.");
    case ExtractionErrorCase::other: break;
    }
    return QCoreApplication::translate("Files", "The file could not be read. Remove it and try another file.");
}

namespace {

using Kind = UploadFailureKind;

// The sentences a failed extraction also gives: one wording for the same fault, whoever finds it.
QString unsupportedSentence()
{
    return userMessage(ExtractionErrorCase::unsupportedType);
}
QString tooLargeSentence()
{
    return userMessage(ExtractionErrorCase::tooLarge);
}
QString encryptedSentence()
{
    return userMessage(ExtractionErrorCase::encrypted);
}
QString damagedSentence()
{
    return userMessage(ExtractionErrorCase::malformed);
}
QString noTextLayerSentence()
{
    return userMessage(ExtractionErrorCase::ocrNotSupported);
}
QString checksumSentence()
{
    return QCoreApplication::translate("UploadFailure",
                                       "The file changed or was damaged during upload. Retry, or attach it again.");
}

// The service's own words, unless it sent none: a failed chip always says something.
UploadFailure serverWords(const QString &message)
{
    if (message.trimmed().isEmpty())
        return {Kind::server,
                QCoreApplication::translate("UploadFailure", "Something went wrong on the server. Try again.")};
    return {Kind::server, message};
}

UploadFailure validationFailure(const QString &message)
{
    const QString lower = message.toLower();
    const auto has = [&lower](QStringView keyword) { return lower.contains(keyword); };
    if (has(u"encrypt"))
        return {Kind::encrypted, encryptedSentence()};
    if (has(u"ocr"))
        return {Kind::ocrNotSupported, noTextLayerSentence()};
    if (has(u"malformed") || has(u"corrupt"))
        return {Kind::malformed, damagedSentence()};
    if (has(u"unsupported") || has(u"media type") || has(u"not supported"))
        return {Kind::unsupportedType, unsupportedSentence()};
    if (has(u"too large") || has(u"exceeds") || (has(u"byte") && has(u"limit")))
        return {Kind::tooLarge, tooLargeSentence()};
    if (has(u"sha") || has(u"checksum"))
        return {Kind::checksum, checksumSentence()};
    return serverWords(message);
}

} // namespace

bool UploadFailure::isRetryable() const
{
    switch (kind) {
    case Kind::unsupportedType:
    case Kind::tooLarge:
    case Kind::encrypted:
    case Kind::malformed:
    case Kind::ocrNotSupported: return false;
    case Kind::storageFull:
    case Kind::network:
    case Kind::expired:
    case Kind::checksum:
    case Kind::timeout:
    case Kind::unreadable:
    case Kind::server: return true;
    }
    return false;
}

UploadFailure UploadFailure::unsupportedTypePrecheck()
{
    return {Kind::unsupportedType, unsupportedSentence()};
}

UploadFailure UploadFailure::tooLargePrecheck()
{
    return {Kind::tooLarge, tooLargeSentence()};
}

UploadFailure UploadFailure::extraction(const std::optional<ExtractionError> &error, ExtractionStatus status)
{
    if (error) {
        switch (error->value()) {
        case ExtractionErrorCase::ocrNotSupported: return {Kind::ocrNotSupported, noTextLayerSentence()};
        case ExtractionErrorCase::encrypted: return {Kind::encrypted, encryptedSentence()};
        case ExtractionErrorCase::malformed: return {Kind::malformed, damagedSentence()};
        case ExtractionErrorCase::tooLarge: return {Kind::tooLarge, tooLargeSentence()};
        case ExtractionErrorCase::unsupportedType: return {Kind::unsupportedType, unsupportedSentence()};
        case ExtractionErrorCase::other: break;
        }
    }
    if (status == ExtractionStatus::unsupported)
        return {Kind::unsupportedType, unsupportedSentence()};
    return {Kind::malformed, userMessage(ExtractionErrorCase::other)};
}

namespace UploadFailureMapper {

UploadFailure map(const APIError &error)
{
    switch (error.kind()) {
    case APIError::Kind::decoding:
    case APIError::Kind::invalidResponse:
        return {Kind::server, QCoreApplication::translate(
                                  "UploadFailure", "The server sent an unexpected response. Retry in a moment.")};
    case APIError::Kind::network:
        return {Kind::network, QCoreApplication::translate(
                                   "UploadFailure", "The upload was interrupted. Check your connection, then retry.")};
    case APIError::Kind::server: break;
    }
    if (error.status() == 413)
        return {Kind::tooLarge, tooLargeSentence()};

    const QString message = error.messageText();
    const QString lower = message.toLower();
    switch (error.code().value_or(APIErrorCode::unknown)) {
    case APIErrorCode::forbidden:
    case APIErrorCode::notFound:
        return {Kind::expired,
                QCoreApplication::translate("UploadFailure",
                                            "The upload expired or is no longer available. Retry to start it again.")};
    case APIErrorCode::validationFailed: return validationFailure(message);
    case APIErrorCode::conflict:
        if (lower.contains(u"expire"))
            return {Kind::expired,
                    QCoreApplication::translate("UploadFailure", "The upload expired. Retry to start it again.")};
        return serverWords(message);
    case APIErrorCode::limitReached:
        if (error.retryAfter())
            break;
        if (lower.contains(u"large") || (lower.contains(u"size") && !lower.contains(u"storage")))
            return {Kind::tooLarge, tooLargeSentence()};
        return {Kind::storageFull, QCoreApplication::translate("UploadFailure", "Your file storage is full.")};
    case APIErrorCode::unauthorized:
    case APIErrorCode::runActive:
    case APIErrorCode::kovArchived:
    case APIErrorCode::providerUnavailable:
    case APIErrorCode::internal:
    case APIErrorCode::unknown: break;
    }
    return {Kind::server, error.userMessage()};
}

} // namespace UploadFailureMapper

} // namespace kov
