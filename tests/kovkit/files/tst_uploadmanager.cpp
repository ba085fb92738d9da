#include "asynctest.h"
#include "core/limits.h"
#include "fakeclock.h"
#include "fakefilesapi.h"
#include "files/filetypes.h"
#include "files/uploadmanager.h"
#include "networking/workspaceevents.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_uploadmanager {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace kov;

namespace {

const QString timeoutSentence = u"Processing is taking too long. Retry to keep waiting, or remove the file."_s;
const QString networkSentence = u"The upload was interrupted. Check your connection, then retry."_s;
const QString storageAdvice = u" Delete files you no longer need in Files, then retry."_s;

File serviceFile(FileStatus status, ExtractionStatus extraction = ExtractionStatus::pending, qint64 version = 1)
{
    File f;
    f.id = u"file-1"_s;
    f.workspaceId = u"wsp_1"_s;
    f.originalName = u"notes.txt"_s;
    f.mediaType = u"text/plain"_s;
    f.byteSize = 5;
    f.version = version;
    f.status = status;
    f.extractionStatus = extraction;
    f.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    return f;
}
File processing()
{
    return serviceFile(FileStatus::processing);
}
File ready(qint64 version = 1)
{
    return serviceFile(FileStatus::ready, ExtractionStatus::ready, version);
}

APIError serverError(APIErrorCode code, const QString &message, int status)
{
    return APIError::server(code, message, std::nullopt, std::nullopt, status, std::nullopt);
}

// A manager over the fake service and a fake clock; operation ids "op-1", "op-2", … in the order made.
struct Fixture
{
    explicit Fixture(int maxPolls = 120)
    {
        AccountContext context = AccountContext::watchedBy(session);
        context.makeOperationId = [this] { return u"op-"_s + QString::number(++operations); };
        context.sleep = clock.sleepFunction();
        context.now = clock.nowFunction();
        context.events = &events;
        manager = std::make_unique<UploadManager>(std::move(context), UploadManager::Services{api, 1s, maxPolls});
    }
    ~Fixture()
    {
        manager.reset();
        test::drainEventLoop();
    }

    // The run up to finalising, answered.
    void scriptUpload(const File &finalised, QDateTime expiresAt = {})
    {
        UploadIntent intent{u"up-1"_s, u"notes.txt"_s, u"text/plain"_s, 5,
                            expiresAt.isValid() ? expiresAt : clock.now().addSecs(3600)};
        api->answer(u"createUpload"_s, intent);
        api->succeed(u"uploadContent"_s);
        api->answer(u"finalizeUpload"_s, finalised);
    }
    QString addNotes() { return manager->add("hello", u"notes.txt"_s).value_or(QString()); }
    const Attachment &item(int index = 0) const { return manager->items().at(index); }
    // Lets every poll that is due run: each advance resumes the one waiting sleep.
    void poll(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            clock.advance(1s);
    }

    std::shared_ptr<test::FakeFilesAPI> api = std::make_shared<test::FakeFilesAPI>();
    test::FakeClock clock;
    int unauthorized = 0;
    std::shared_ptr<SessionWatch> session = std::make_shared<SessionWatch>([this] { ++unauthorized; });
    int operations = 0;
    WorkspaceEvents events; // the account's
    std::unique_ptr<UploadManager> manager;
};

} // namespace

class TestUploadManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uploadsInOrderAndBecomesReady()
    {
        Fixture f;
        f.scriptUpload(ready(3));
        const QString id = f.addNotes();
        QCOMPARE(id, u"attachment-1"_s);
        QCOMPARE(f.item().phase, UploadPhase::preparing);
        QTRY_COMPARE(f.item().phase, UploadPhase::ready);

        QStringList order;
        for (const auto &call : f.api->calls())
            order.append(call.operation);
        QCOMPARE(order, (QStringList{u"createUpload"_s, u"uploadContent"_s, u"finalizeUpload"_s}));
        const QString sha = QString::fromLatin1(QCryptographicHash::hash("hello", QCryptographicHash::Sha256).toHex());
        const QJsonObject create = f.api->callsOf(u"createUpload"_s).at(0).arguments;
        QCOMPARE(create.value(u"operationId"_s).toString(), u"op-1"_s);
        QCOMPARE(create.value(u"fileName"_s).toString(), u"notes.txt"_s);
        QCOMPARE(create.value(u"mediaType"_s).toString(), u"text/plain"_s);
        QCOMPARE(create.value(u"byteSize"_s).toInteger(), 5);
        QCOMPARE(create.value(u"sha256"_s).toString(), sha);
        const QJsonObject content = f.api->callsOf(u"uploadContent"_s).at(0).arguments;
        QCOMPARE(content.value(u"uploadId"_s).toString(), u"up-1"_s);
        QCOMPARE(content.value(u"data"_s).toString(), QString::fromLatin1(QByteArray("hello").toBase64()));
        QCOMPARE(f.api->callsOf(u"finalizeUpload"_s).at(0).arguments.value(u"uploadId"_s).toString(), u"up-1"_s);

        QCOMPARE(f.item().sha256, sha);
        QCOMPARE(f.api->callCount(u"file"_s), 0);
        QCOMPARE(f.clock.requestedSleeps().size(), 0);
        QCOMPARE(f.manager->readyRefs(), (QList<FileRef>{FileRef{u"file-1"_s, u"notes.txt"_s, u"text/plain"_s, 5, 3}}));
        QVERIFY(f.manager->allReady());
        QCOMPARE(f.manager->blockReason(), std::nullopt);
    }

    // The file records the service answers while uploading (finalising, then each poll) reach the account's
    // workspace events as a live event would, so that the account's file list follows the upload.
    void theServicesAnswersReachTheAccountsEvents()
    {
        Fixture f;
        f.scriptUpload(processing());
        f.api->answer(u"file"_s, ready(2));
        QSignalSpy told(&f.events, &WorkspaceEvents::fileUpdated);
        f.addNotes();
        QTRY_COMPARE(f.item().phase, UploadPhase::processing);
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).value<File>(), processing());
        f.poll();
        QTRY_COMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(told.count(), 2);
        QCOMPARE(told.at(1).at(0).value<File>(), ready(2));
    }

    // What add(data:fileName:) refuses, and in which order it looks.
    void addChecks_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<UploadPhase>("phase");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<qint64>("byteSize");
        QTest::addColumn<QString>("status");

        const QString unsupported = UploadFailure::unsupportedTypePrecheck().message;
        const QString tooLarge = UploadFailure::tooLargePrecheck().message;
        const qint64 max = Limits::maxFileBytes;
        QTest::newRow("the limit itself")
            << u"a.txt"_s << max << UploadPhase::preparing << u"text/plain"_s << max << u"Preparing"_s;
        QTest::newRow("one byte over") << u"a.txt"_s << max + 1 << UploadPhase::failed << u"text/plain"_s << max + 1
                                       << tooLarge;
        QTest::newRow("unsupported") << u"a.zzz"_s << qint64(10) << UploadPhase::failed << QString() << qint64(0)
                                     << unsupported;
        QTest::newRow("the type is looked at first")
            << u"a.zzz"_s << max + 1 << UploadPhase::failed << QString() << qint64(0) << unsupported;
        QTest::newRow("no extension") << u"Makefile"_s << qint64(10) << UploadPhase::failed << QString() << qint64(0)
                                      << unsupported;
    }
    void addChecks()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, size);
        QFETCH(UploadPhase, phase);
        QFETCH(QString, mediaType);
        QFETCH(qint64, byteSize);
        QFETCH(QString, status);
        Fixture f;
        f.api->hold(u"createUpload"_s);
        QCOMPARE(f.manager->add(QByteArray(size, 'a'), fileName), u"attachment-1"_s);
        QCOMPARE(f.item().phase, phase);
        QCOMPARE(f.item().mediaType, mediaType);
        QCOMPARE(f.item().byteSize, byteSize);
        QCOMPARE(f.item().statusText(), status);
        QCOMPARE(f.item().operationId, u"op-1"_s);
        QCOMPARE(f.api->calls().size(), 0);
    }

    void slotLimit()
    {
        Fixture f;
        f.api->hold(u"createUpload"_s);
        QVERIFY(f.manager->add("x", u"a.zzz"_s)); // failed: takes no slot
        for (int i = 0; i < 5; ++i)
            QVERIFY(f.manager->add("x", u"a.txt"_s));
        QCOMPARE(f.manager->remainingSlots(), 0);
        QCOMPARE(f.manager->add("x", u"b.txt"_s), std::nullopt);
        QCOMPARE(f.manager->notice(), u"You can attach at most 5 files to one message."_s);
        QCOMPARE(f.manager->items().size(), 6);

        // A file that fails its checks is added whatever the slots, and takes none.
        QCOMPARE(f.manager->add("x", u"b.zzz"_s), u"attachment-7"_s);
        QCOMPARE(f.manager->notice(), std::nullopt);

        f.manager->remove(u"attachment-2"_s);
        QCOMPARE(f.manager->add("x", u"c.txt"_s), u"attachment-8"_s);

        f.manager->clear();
        QVERIFY(f.manager->isEmpty());
        QVERIFY(f.manager->allReady());
        QCOMPARE(f.manager->add("x", u"d.zzz"_s), u"attachment-9"_s); // numbered on after clear
    }

    void derivedValues()
    {
        Fixture f;
        QVERIFY(f.manager->allReady());
        QVERIFY(!f.manager->isBusy());
        f.api->hold(u"createUpload"_s);
        f.addNotes();
        QCOMPARE(f.manager->blockReason(), u"Waiting for attachments to finish."_s);
        f.manager->add("x", u"a.zzz"_s);
        QVERIFY(f.manager->isBusy());
        QVERIFY(f.manager->hasFailed());
        QCOMPARE(f.manager->blockReason(), u"Remove the failed attachment to send."_s);
        QVERIFY(!f.manager->allReady());
        QCOMPARE(f.manager->readyRefs(), QList<FileRef>());
    }

    // readyAt: the poll whose answer is ready; 0 for never.
    void pollingBudget_data()
    {
        QTest::addColumn<int>("maxPolls");
        QTest::addColumn<int>("readyAt");
        QTest::addColumn<int>("requests");
        QTest::addColumn<UploadPhase>("phase");

        QTest::newRow("never ready") << 120 << 0 << 120 << UploadPhase::failed;
        QTest::newRow("ready on the last poll") << 120 << 120 << 120 << UploadPhase::ready;
        QTest::newRow("ready on the third") << 120 << 3 << 3 << UploadPhase::ready;
        QTest::newRow("no polls allowed") << 0 << 0 << 0 << UploadPhase::failed;
    }
    void pollingBudget()
    {
        QFETCH(int, maxPolls);
        QFETCH(int, readyAt);
        QFETCH(int, requests);
        QFETCH(UploadPhase, phase);
        Fixture f(maxPolls);
        f.scriptUpload(processing());
        for (int i = 1; i <= 130; ++i)
            f.api->answer(u"file"_s, i == readyAt ? ready() : processing());
        f.addNotes();
        QTRY_VERIFY(f.api->callCount(u"finalizeUpload"_s) == 1 && f.item().phase != UploadPhase::uploading);
        f.poll(130);

        QCOMPARE(f.api->callCount(u"file"_s), requests);
        QCOMPARE(f.clock.requestedSleeps(), QList<std::chrono::milliseconds>(requests, 1s));
        for (const auto &call : f.api->callsOf(u"file"_s))
            QCOMPARE(call.arguments.value(u"id"_s).toString(), u"file-1"_s);
        QCOMPARE(f.item().phase, phase);
        if (phase == UploadPhase::failed)
            QCOMPARE(f.item().failure, (UploadFailure{UploadFailureKind::timeout, timeoutSentence}));
    }

    // Answers to the polls, in order: "n" a network error, "p" processing, "r" ready, "s" a server error.
    void pollErrors_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<UploadPhase>("phase");
        QTest::addColumn<QString>("status");

        QTest::newRow("four network errors") << u"nnnnr"_s << UploadPhase::ready << u"Ready"_s;
        QTest::newRow("five network errors") << u"nnnnnr"_s << UploadPhase::ready << u"Ready"_s;
        QTest::newRow("six network errors") << u"nnnnnnr"_s << UploadPhase::failed << networkSentence;
        QTest::newRow("six, not in a row") << u"npnnpnnnr"_s << UploadPhase::failed << networkSentence;
        QTest::newRow("a server error is not absorbed")
            << u"sr"_s << UploadPhase::failed << serverError(APIErrorCode::internal, {}, 500).userMessage();
    }
    void pollErrors()
    {
        QFETCH(QString, answers);
        QFETCH(UploadPhase, phase);
        QFETCH(QString, status);
        Fixture f;
        f.scriptUpload(processing());
        for (const QChar answer : answers) {
            if (answer == u'n')
                f.api->fail(u"file"_s, APIError::network(u"reset"_s));
            else if (answer == u's')
                f.api->fail(u"file"_s, serverError(APIErrorCode::internal, {}, 500));
            else
                f.api->answer(u"file"_s, answer == u'r' ? ready() : processing());
        }
        f.addNotes();
        QTRY_COMPARE(f.clock.pendingSleeps(), 1);
        f.poll(int(answers.size()) + 2);
        QCOMPARE(f.item().phase, phase);
        QCOMPARE(f.item().statusText(), status);
    }

    void liveEventEndsTheWait()
    {
        Fixture f;
        f.scriptUpload(processing());
        f.addNotes();
        QTRY_COMPARE(f.clock.pendingSleeps(), 1);
        f.manager->apply(ready(2));
        QCOMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(f.item().version, 2);
        f.poll(3);
        QCOMPARE(f.api->callCount(u"file"_s), 0);
        QCOMPARE(f.clock.pendingSleeps(), 0);

        File other = ready();
        other.id = u"file-9"_s;
        const QList<Attachment> before = f.manager->items();
        f.manager->apply(other);
        QCOMPARE(f.manager->items(), before);
    }

    void liveEventsAfterFailures()
    {
        Fixture f(1);
        f.scriptUpload(processing());
        f.api->answer(u"file"_s, processing());
        f.addNotes();
        QTRY_COMPARE(f.clock.pendingSleeps(), 1);
        f.poll();
        QCOMPARE(f.item().failure->kind, UploadFailureKind::timeout);

        // A time-out is overturned by a later report …
        f.manager->apply(ready());
        QCOMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(f.item().failure, std::nullopt);

        // … any other failure is final.
        f.manager->apply(serviceFile(FileStatus::failed, ExtractionStatus::failed));
        QCOMPARE(f.item().phase, UploadPhase::failed);
        QCOMPARE(f.item().failure->kind, UploadFailureKind::malformed);
        const QList<Attachment> before = f.manager->items();
        f.manager->apply(ready());
        QCOMPARE(f.manager->items(), before);
    }

    // An attachment reported as still processing waits again, with a fresh count of polls.
    void stillProcessingWaitsAgain_data()
    {
        QTest::addColumn<bool>("timedOutFirst");
        QTest::newRow("was ready") << false;
        QTest::newRow("had timed out") << true;
    }
    void stillProcessingWaitsAgain()
    {
        QFETCH(bool, timedOutFirst);
        Fixture f(2);
        f.scriptUpload(timedOutFirst ? processing() : ready());
        if (timedOutFirst) {
            f.api->answer(u"file"_s, processing());
            f.api->answer(u"file"_s, processing());
        }
        f.addNotes();
        if (timedOutFirst) {
            QTRY_COMPARE(f.clock.pendingSleeps(), 1);
            f.poll(2);
            QCOMPARE(f.item().failure->kind, UploadFailureKind::timeout);
        }
        QTRY_VERIFY(f.item().phase != UploadPhase::uploading && f.item().phase != UploadPhase::preparing);
        const qsizetype polled = f.api->callCount(u"file"_s);

        f.manager->apply(processing());
        QCOMPARE(f.item().phase, UploadPhase::processing);
        QCOMPARE(f.clock.pendingSleeps(), 1);
        f.api->answer(u"file"_s, processing());
        f.api->answer(u"file"_s, ready(4));
        f.poll(3);
        QCOMPARE(f.api->callCount(u"file"_s), polled + 2);
        QCOMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(f.item().version, 4);
    }

    void retryAfterTimeoutOnlyPolls()
    {
        Fixture f(2);
        f.scriptUpload(processing());
        f.api->answer(u"file"_s, processing());
        f.api->answer(u"file"_s, processing());
        f.addNotes();
        QTRY_COMPARE(f.clock.pendingSleeps(), 1);
        f.poll(2);
        QCOMPARE(f.item().failure->kind, UploadFailureKind::timeout);

        f.api->answer(u"file"_s, processing());
        f.api->answer(u"file"_s, ready());
        f.manager->retry(f.item().id);
        QCOMPARE(f.item().phase, UploadPhase::processing);
        f.poll(3);
        QCOMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(f.api->callCount(u"file"_s), 4);
        QCOMPARE(f.api->callCount(u"createUpload"_s), 1);
    }

    void retryAfterDeletedOnlyPolls()
    {
        Fixture f;
        f.scriptUpload(processing());
        f.api->answer(u"file"_s, serviceFile(FileStatus::deleted));
        f.addNotes();
        QTRY_COMPARE(f.clock.pendingSleeps(), 1);
        f.poll();
        QCOMPARE(f.item().failure, (UploadFailure{UploadFailureKind::expired,
                                                  u"This file was deleted. Remove it and attach it again."_s}));
        f.api->answer(u"file"_s, ready());
        f.manager->retry(f.item().id);
        f.poll();
        QCOMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(f.api->callsOf(u"file"_s).at(1).arguments.value(u"id"_s).toString(), u"file-1"_s);
        QCOMPARE(f.api->callCount(u"createUpload"_s), 1);
    }

    // Which operation id the second createUpload carries after the first attempt failed.
    void retryOperationId_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("operationId");

        QTest::newRow("storage full keeps the intent")
            << u"createUpload"_s << serverError(APIErrorCode::limitReached, u"storage"_s, 429) << u"op-1"_s;
        QTest::newRow("network keeps the intent") << u"uploadContent"_s << APIError::network(u"reset"_s) << u"op-1"_s;
        QTest::newRow("forbidden keeps the intent")
            << u"uploadContent"_s << serverError(APIErrorCode::forbidden, {}, 403) << u"op-1"_s;
        QTest::newRow("not found drops it")
            << u"uploadContent"_s << serverError(APIErrorCode::notFound, {}, 404) << u"op-2"_s;
        QTest::newRow("an expired conflict drops it")
            << u"finalizeUpload"_s << serverError(APIErrorCode::conflict, u"Upload expired"_s, 409) << u"op-2"_s;
    }
    void retryOperationId()
    {
        QFETCH(QString, failing);
        QFETCH(APIError, error);
        QFETCH(QString, operationId);
        Fixture g;
        const UploadIntent intent{u"up-1"_s, u"notes.txt"_s, u"text/plain"_s, 5, g.clock.now().addSecs(3600)};
        if (failing == u"createUpload"_s) {
            g.api->fail(u"createUpload"_s, error);
            g.api->fail(u"listFiles"_s, APIError::network(u"reset"_s));
        } else {
            g.api->answer(u"createUpload"_s, intent);
            if (failing == u"uploadContent"_s) {
                g.api->fail(u"uploadContent"_s, error);
            } else {
                g.api->succeed(u"uploadContent"_s);
                g.api->fail(u"finalizeUpload"_s, error);
            }
        }
        g.addNotes();
        QTRY_COMPARE(g.item().phase, UploadPhase::failed);
        QVERIFY(g.item().failure->isRetryable());
        const QString sha = *g.item().sha256;

        g.scriptUpload(ready());
        g.manager->retry(g.item().id);
        QTRY_COMPARE(g.item().phase, UploadPhase::ready);
        const auto creates = g.api->callsOf(u"createUpload"_s);
        QCOMPARE(creates.size(), 2);
        QCOMPARE(creates.at(1).arguments.value(u"operationId"_s).toString(), operationId);
        QCOMPARE(creates.at(1).arguments.value(u"sha256"_s).toString(), sha);
    }

    // A refusal says the upload expired only once there was an upload to expire; before that, the service's
    // own sentence says why it was refused.
    void refusedStepSentence_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<APIError>("error");
        QTest::addColumn<bool>("expired");

        QTest::newRow("creating, not found")
            << u"createUpload"_s << serverError(APIErrorCode::notFound, {}, 404) << false;
        QTest::newRow("creating, forbidden")
            << u"createUpload"_s << serverError(APIErrorCode::forbidden, {}, 403) << false;
        QTest::newRow("sending, not found")
            << u"uploadContent"_s << serverError(APIErrorCode::notFound, {}, 404) << true;
        QTest::newRow("finalising, forbidden")
            << u"finalizeUpload"_s << serverError(APIErrorCode::forbidden, {}, 403) << true;
    }
    void refusedStepSentence()
    {
        QFETCH(QString, failing);
        QFETCH(APIError, error);
        QFETCH(bool, expired);
        Fixture f;
        if (failing == u"createUpload"_s) {
            f.api->fail(u"createUpload"_s, error);
        } else {
            f.api->answer(u"createUpload"_s,
                          UploadIntent{u"up-1"_s, u"notes.txt"_s, u"text/plain"_s, 5, f.clock.now().addSecs(3600)});
            if (failing == u"uploadContent"_s) {
                f.api->fail(u"uploadContent"_s, error);
            } else {
                f.api->succeed(u"uploadContent"_s);
                f.api->fail(u"finalizeUpload"_s, error);
            }
        }
        f.addNotes();
        QTRY_COMPARE(f.item().phase, UploadPhase::failed);
        QVERIFY(f.item().failure->isRetryable());
        if (expired)
            QCOMPARE(f.item().failure, UploadFailureMapper::map(error));
        else
            QCOMPARE(f.item().failure, (UploadFailure{UploadFailureKind::server, error.userMessage()}));
    }

    void expiredIntentIsNotReused()
    {
        Fixture f;
        f.api->answer(u"createUpload"_s,
                      UploadIntent{u"up-1"_s, u"notes.txt"_s, u"text/plain"_s, 5, f.clock.now().addSecs(60)});
        f.api->fail(u"uploadContent"_s, APIError::network(u"reset"_s));
        f.addNotes();
        QTRY_COMPARE(f.item().phase, UploadPhase::failed);
        QCOMPARE(f.item().operationId, u"op-1"_s);
        f.clock.advance(60s);
        f.scriptUpload(ready());
        f.manager->retry(f.item().id);
        QTRY_COMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(f.api->callsOf(u"createUpload"_s).at(1).arguments.value(u"operationId"_s).toString(), u"op-2"_s);
    }

    void storageFullSentence_data()
    {
        QTest::addColumn<bool>("listAnswers");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("with the usage") << true
                                        << u"Your file storage is full: "_s + ByteFormat::text(20'000'000) + u" of "_s +
                                               ByteFormat::text(20'000'000) + u" used."_s + storageAdvice;
        QTest::newRow("the list fails") << false << u"Your file storage is full."_s + storageAdvice;
    }
    void storageFullSentence()
    {
        QFETCH(bool, listAnswers);
        QFETCH(QString, sentence);
        Fixture f;
        f.api->fail(u"createUpload"_s, serverError(APIErrorCode::limitReached, u"Storage quota"_s, 429));
        if (listAnswers)
            f.api->answer(u"listFiles"_s, FileList{{}, std::nullopt, StorageUsage{20'000'000, 20'000'000}});
        else
            f.api->fail(u"listFiles"_s, serverError(APIErrorCode::internal, {}, 500));
        f.addNotes();
        QTRY_COMPARE(f.item().phase, UploadPhase::failed);
        QCOMPARE(f.item().failure, (UploadFailure{UploadFailureKind::storageFull, sentence}));
        QCOMPARE(f.api->callsOf(u"listFiles"_s).at(0).arguments.value(u"cursor"_s), QJsonValue());
    }

    void retryIgnoresWhatCannotBeRetried()
    {
        Fixture f;
        f.api->hold(u"createUpload"_s);
        f.addNotes();                    // preparing
        f.manager->add("x", u"a.zzz"_s); // failed, not retryable
        const QList<Attachment> before = f.manager->items();
        f.manager->retry(u"attachment-1"_s);
        f.manager->retry(u"attachment-2"_s);
        f.manager->retry(u"attachment-99"_s);
        QCOMPARE(f.manager->items(), before);
    }

    void unauthorizedLeavesThePhase()
    {
        Fixture f;
        f.api->fail(u"createUpload"_s, serverError(APIErrorCode::unauthorized, {}, 401));
        f.addNotes();
        QTRY_COMPARE(f.unauthorized, 1);
        test::drainEventLoop();
        QCOMPARE(f.unauthorized, 1);
        QCOMPARE(f.item().phase, UploadPhase::uploading);
        QCOMPARE(f.item().failure, std::nullopt);
    }

    void removeCancelsTheUpload()
    {
        Fixture f;
        f.api->hold(u"uploadContent"_s);
        f.scriptUpload(ready());
        const QString id = f.addNotes();
        QTRY_COMPARE(f.api->callCount(u"uploadContent"_s), 1);
        f.manager->remove(id);
        QVERIFY(f.manager->isEmpty());
        f.api->release(u"uploadContent"_s);
        test::drainEventLoop();
        QVERIFY(f.manager->isEmpty());
        QCOMPARE(f.api->callCount(u"finalizeUpload"_s), 0);
    }

    void pickedFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&dir](const QString &name, qint64 size) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size));
        };
        write(u"big.zzz"_s, Limits::maxFileBytes + 1);
        write(u"ok.md"_s, 5);

        Fixture f;
        f.api->hold(u"createUpload"_s);
        f.manager->add({QUrl::fromLocalFile(dir.filePath(u"big.zzz"_s)),
                        QUrl::fromLocalFile(dir.filePath(u"gone.txt"_s)),
                        QUrl::fromLocalFile(dir.filePath(u"ok.md"_s))});
        QTRY_COMPARE(f.manager->items().size(), 3);
        // The size is asked before the type: too large, with nothing known of its type or bytes.
        QCOMPARE(f.item(0).fileName, u"big.zzz"_s);
        QCOMPARE(f.item(0).failure, UploadFailure::tooLargePrecheck());
        QCOMPARE(f.item(0).mediaType, QString());
        QCOMPARE(f.item(0).byteSize, 0);
        QCOMPARE(f.item(1).fileName, u"gone.txt"_s);
        QCOMPARE(f.item(1).failure->kind, UploadFailureKind::unreadable);
        QCOMPARE(f.item(1).statusText(),
                 u"This file could not be read. Check that it still exists and you can open it."_s);
        QCOMPARE(f.item(2).mediaType, u"text/markdown"_s);
        QCOMPARE(f.item(2).byteSize, 5);
        QVERIFY(f.item(2).phase != UploadPhase::failed);
    }

    // Retry of a file that could not be read reads it again.
    void retryReadsAnUnreadableFileAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture f;
        f.manager->add({QUrl::fromLocalFile(dir.filePath(u"notes.txt"_s))});
        QTRY_COMPARE(f.manager->items().size(), 1);
        QCOMPARE(f.item().failure->kind, UploadFailureKind::unreadable);

        // Still missing: it fails again, and stays retryable.
        f.manager->retry(f.item().id);
        QTRY_COMPARE(f.item().phase, UploadPhase::failed);
        QCOMPARE(f.item().failure->kind, UploadFailureKind::unreadable);

        QFile file(dir.filePath(u"notes.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("hello"), 5);
        file.close();
        f.scriptUpload(ready());
        f.manager->retry(f.item().id);
        QTRY_COMPARE(f.item().phase, UploadPhase::ready);
        QCOMPARE(f.item().mediaType, u"text/plain"_s);
        QCOMPARE(f.item().byteSize, 5);
        QCOMPARE(f.api->callsOf(u"uploadContent"_s).at(0).arguments.value(u"data"_s).toString(),
                 QString::fromLatin1(QByteArray("hello").toBase64()));
    }
};

} // namespace tst_uploadmanager

KOVS_TEST_GUILESS_MAIN(tst_uploadmanager::TestUploadManager);
#include "tst_uploadmanager.moc"
