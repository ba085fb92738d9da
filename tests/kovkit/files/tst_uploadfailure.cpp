#include "files/uploadfailure.h"
#include "networking/apierror.h"
#include "testmain.h"

#include <QTest>

namespace tst_uploadfailure {

using namespace Qt::StringLiterals;
using namespace kov;

namespace {

using Kind = UploadFailureKind;

const QString unsupported = u"This file type is not supported. Use TXT, Markdown, CSV, JSON or PDF."_s;
const QString tooLarge =
    u"This file is too large. The limit is 20 MB per file. Split it or remove content, then attach it again."_s;
const QString encrypted =
    u"This file is encrypted or password-protected. Remove the protection, then attach it again."_s;
const QString damaged =
    u"This file is damaged or not valid for its type. Re-export it from its source app, then attach it again."_s;
const QString noTextLayer = u"This PDF has no selectable text. Scanned pages need OCR, which is not supported. Use a "
                            u"PDF with real text, or paste the text into a .txt file."_s;
const QString checksum = u"The file changed or was damaged during upload. Retry, or attach it again."_s;
const QString unreadable = u"The file could not be read. Remove it and try another file."_s;
const QString serverGeneric = u"Something went wrong on the server. Try again."_s;

APIError server(APIErrorCode code, const QString &message, int status = 400,
                std::optional<qint64> retryAfter = std::nullopt)
{
    return APIError::server(code, message, retryAfter, std::nullopt, status, std::nullopt);
}

} // namespace

class TestUploadFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sentence of a file whose text could not be extracted, by the service's reason.
    void extractionErrorMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("ocr") << u"ocr_not_supported"_s
                             << u"This PDF has no selectable text. Scanned pages need OCR, which is not supported. "
                                u"Use a PDF with real text, or paste the text into a .txt file."_s;
        QTest::newRow("encrypted")
            << u"encrypted"_s
            << u"This file is encrypted or password-protected. Remove the protection, then attach it again."_s;
        QTest::newRow("malformed") << u"malformed"_s
                                   << u"This file is damaged or not valid for its type. Re-export it from its source "
                                      u"app, then attach it again."_s;
        QTest::newRow("too large") << u"too_large"_s
                                   << u"This file is too large. The limit is 20 MB per file. Split it or remove "
                                      u"content, then attach it again."_s;
        QTest::newRow("unsupported") << u"unsupported_type"_s
                                     << u"This file type is not supported. Use TXT, Markdown, CSV, JSON or PDF."_s;
        QTest::newRow("unknown reason is not shown")
            << u"virus <b>found</b>"_s << u"The file could not be read. Remove it and try another file."_s;
        QTest::newRow("empty reason") << QString() << u"The file could not be read. Remove it and try another file."_s;
    }

    void extractionErrorMessages()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const ExtractionError error = ExtractionError::fromRawValue(text);
        QCOMPARE(userMessage(error), message);
        QCOMPARE(error.rawValue(), text);
    }

    void retryable_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("retryable");
        QTest::newRow("unsupportedType") << Kind::unsupportedType << false;
        QTest::newRow("tooLarge") << Kind::tooLarge << false;
        QTest::newRow("encrypted") << Kind::encrypted << false;
        QTest::newRow("malformed") << Kind::malformed << false;
        QTest::newRow("ocrNotSupported") << Kind::ocrNotSupported << false;
        QTest::newRow("storageFull") << Kind::storageFull << true;
        QTest::newRow("network") << Kind::network << true;
        QTest::newRow("expired") << Kind::expired << true;
        QTest::newRow("checksum") << Kind::checksum << true;
        QTest::newRow("timeout") << Kind::timeout << true;
        QTest::newRow("unreadable") << Kind::unreadable << true;
        QTest::newRow("server") << Kind::server << true;
    }
    void retryable()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, retryable);
        QCOMPARE((UploadFailure{kind, u"x"_s}.isRetryable()), retryable);
    }

    void prechecks()
    {
        QCOMPARE(UploadFailure::unsupportedTypePrecheck(), (UploadFailure{Kind::unsupportedType, unsupported}));
        QCOMPARE(UploadFailure::tooLargePrecheck(), (UploadFailure{Kind::tooLarge, tooLarge}));
        QVERIFY((UploadFailure{Kind::server, u"a"_s} != UploadFailure{Kind::server, u"b"_s}));
    }

    void extraction_data()
    {
        QTest::addColumn<std::optional<ExtractionError>>("error");
        QTest::addColumn<ExtractionStatus>("status");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");

        using E = ExtractionErrorCase;
        const auto known = [](E c) { return std::optional<ExtractionError>(ExtractionError(c)); };
        QTest::newRow("ocr") << known(E::ocrNotSupported) << ExtractionStatus::failed << Kind::ocrNotSupported
                             << noTextLayer;
        QTest::newRow("encrypted") << known(E::encrypted) << ExtractionStatus::failed << Kind::encrypted << encrypted;
        QTest::newRow("malformed") << known(E::malformed) << ExtractionStatus::failed << Kind::malformed << damaged;
        QTest::newRow("too large") << known(E::tooLarge) << ExtractionStatus::failed << Kind::tooLarge << tooLarge;
        QTest::newRow("unsupported type")
            << known(E::unsupportedType) << ExtractionStatus::failed << Kind::unsupportedType << unsupported;
        QTest::newRow("a known error wins over the status")
            << known(E::encrypted) << ExtractionStatus::unsupported << Kind::encrypted << encrypted;
        QTest::newRow("other, unsupported") << std::optional(ExtractionError::fromRawValue(u"weird text"_s))
                                            << ExtractionStatus::unsupported << Kind::unsupportedType << unsupported;
        QTest::newRow("other, failed: its text never shown")
            << std::optional(ExtractionError::fromRawValue(u"weird text"_s)) << ExtractionStatus::failed
            << Kind::malformed << unreadable;
        QTest::newRow("absent, unsupported") << std::optional<ExtractionError>() << ExtractionStatus::unsupported
                                             << Kind::unsupportedType << unsupported;
        QTest::newRow("absent, failed") << std::optional<ExtractionError>() << ExtractionStatus::failed
                                        << Kind::malformed << unreadable;
    }
    void extraction()
    {
        QFETCH(std::optional<ExtractionError>, error);
        QFETCH(ExtractionStatus, status);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        const UploadFailure failure = UploadFailure::extraction(error, status);
        QCOMPARE(failure.kind, kind);
        QCOMPARE(failure.message, message);
    }

    void mapper_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");

        using C = APIErrorCode;
        const QString unexpected = u"The server sent an unexpected response. Retry in a moment."_s;
        QTest::newRow("decoding") << APIError::decoding(u"bad"_s) << Kind::server << unexpected;
        QTest::newRow("invalid response") << APIError::invalidResponse() << Kind::server << unexpected;
        QTest::newRow("network") << APIError::network(u"reset"_s) << Kind::network
                                 << u"The upload was interrupted. Check your connection, then retry."_s;
        QTest::newRow("413 comes before the keywords")
            << server(C::validationFailed, u"File is encrypted"_s, 413) << Kind::tooLarge << tooLarge;
        QTest::newRow("413 whatever the code") << server(C::internal, QString(), 413) << Kind::tooLarge << tooLarge;

        const QString gone = u"The upload expired or is no longer available. Retry to start it again."_s;
        QTest::newRow("forbidden never reads the message")
            << server(C::forbidden, u"too large"_s, 403) << Kind::expired << gone;
        QTest::newRow("not found") << server(C::notFound, QString(), 404) << Kind::expired << gone;

        QTest::newRow("encrypt before unsupported")
            << server(C::validationFailed, u"Unsupported: the file is encrypted"_s) << Kind::encrypted << encrypted;
        QTest::newRow("ocr inside a word")
            << server(C::validationFailed, u"needs procrastination"_s) << Kind::ocrNotSupported << noTextLayer;
        QTest::newRow("malformed") << server(C::validationFailed, u"malformed PDF"_s) << Kind::malformed << damaged;
        QTest::newRow("corrupt") << server(C::validationFailed, u"Corrupted"_s) << Kind::malformed << damaged;
        QTest::newRow("unsupported") << server(C::validationFailed, u"unsupported"_s) << Kind::unsupportedType
                                     << unsupported;
        QTest::newRow("media type") << server(C::validationFailed, u"bad Media Type"_s) << Kind::unsupportedType
                                    << unsupported;
        QTest::newRow("not supported") << server(C::validationFailed, u"format not supported"_s)
                                       << Kind::unsupportedType << unsupported;
        QTest::newRow("too large") << server(C::validationFailed, u"Too Large"_s) << Kind::tooLarge << tooLarge;
        QTest::newRow("exceeds") << server(C::validationFailed, u"exceeds it"_s) << Kind::tooLarge << tooLarge;
        QTest::newRow("byte and limit") << server(C::validationFailed, u"byte count over limit"_s) << Kind::tooLarge
                                        << tooLarge;
        QTest::newRow("byte without limit, then sha")
            << server(C::validationFailed, u"byte mismatch in SHA"_s) << Kind::checksum << checksum;
        QTest::newRow("byte without limit, no more keywords")
            << server(C::validationFailed, u"Byte order Mark"_s) << Kind::server << u"Byte order Mark"_s;
        QTest::newRow("sha inside a word")
            << server(C::validationFailed, u"a shared thing"_s) << Kind::checksum << checksum;
        QTest::newRow("checksum") << server(C::validationFailed, u"CHECKSUM"_s) << Kind::checksum << checksum;
        QTest::newRow("no keyword keeps the message as sent")
            << server(C::validationFailed, u"Name Is Empty"_s) << Kind::server << u"Name Is Empty"_s;
        QTest::newRow("validation with an empty message")
            << server(C::validationFailed, QString()) << Kind::server << serverGeneric;
        QTest::newRow("validation with a blank message")
            << server(C::validationFailed, u"  "_s) << Kind::server << serverGeneric;

        QTest::newRow("conflict that expired") << server(C::conflict, u"Upload EXPIRED"_s, 409) << Kind::expired
                                               << u"The upload expired. Retry to start it again."_s;
        QTest::newRow("other conflict") << server(C::conflict, u"Already Finalized"_s, 409) << Kind::server
                                        << u"Already Finalized"_s;
        QTest::newRow("conflict with an empty message")
            << server(C::conflict, QString(), 409) << Kind::server << serverGeneric;

        const QString full = u"Your file storage is full."_s;
        QTest::newRow("limit: storage") << server(C::limitReached, u"storage quota"_s, 429) << Kind::storageFull
                                        << full;
        QTest::newRow("limit: size") << server(C::limitReached, u"file size"_s, 429) << Kind::tooLarge << tooLarge;
        QTest::newRow("limit: storage and size")
            << server(C::limitReached, u"storage size"_s, 429) << Kind::storageFull << full;
        QTest::newRow("limit: large wins")
            << server(C::limitReached, u"storage too large"_s, 429) << Kind::tooLarge << tooLarge;
        QTest::newRow("limit: empty") << server(C::limitReached, QString(), 429) << Kind::storageFull << full;
        const APIError usage = server(C::limitReached, u"storage"_s, 429, 120);
        QTest::newRow("limit with a retry time") << usage << Kind::server << usage.userMessage();

        for (const C code :
             {C::unauthorized, C::runActive, C::kovArchived, C::providerUnavailable, C::internal, C::unknown}) {
            const APIError error = server(code, u"too large storage"_s, 500);
            QTest::addRow("code %d", int(code)) << error << Kind::server << error.userMessage();
        }
    }
    void mapper()
    {
        QFETCH(APIError, error);
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        const UploadFailure failure = UploadFailureMapper::map(error);
        QCOMPARE(failure.kind, kind);
        QCOMPARE(failure.message, message);
        QVERIFY(!failure.message.isEmpty());
    }
};

} // namespace tst_uploadfailure

KOVS_TEST_GUILESS_MAIN(tst_uploadfailure::TestUploadFailure);
#include "tst_uploadfailure.moc"
