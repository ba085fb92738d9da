#include "records/files.h"

using namespace Qt::StringLiterals;

namespace kov {

QString userMessage(const ExtractionError &error)
{
    switch (error.value()) {
    case ExtractionErrorCase::ocrNotSupported:
        return u"This PDF has no selectable text. Scanned pages need OCR, which is not supported. Use a PDF with "
               u"real text, or paste the text into a .txt file."_s;
    case ExtractionErrorCase::encrypted:
        return u"This file is encrypted or password-protected. Remove the protection, then attach it again."_s;
    case ExtractionErrorCase::malformed:
        return u"This file is damaged or not valid for its type. Re-export it from its source app, then attach it "
               u"again."_s;
    case ExtractionErrorCase::tooLarge:
        return u"This file is too large. The limit is 20 MB per file. Split it or remove content, then attach it "
               u"again."_s;
    case ExtractionErrorCase::unsupportedType:
        return u"This file type is not supported. Use TXT, Markdown, CSV, JSON or PDF."_s;
    case ExtractionErrorCase::other: break;
    }
    return u"The file could not be read. Remove it and try another file."_s;
}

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

} // namespace kov
