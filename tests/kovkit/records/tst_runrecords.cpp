#include "fixtures.h"
#include "records/run.h"
#include "roundtrip.h"
#include "testmain.h"

#include <QTest>

namespace tst_runrecords {

using namespace Qt::StringLiterals;
using namespace kov;
using kov::test::fixtureBytes;
using kov::test::json;
using kov::test::roundTrip;
using kov::test::with;

namespace {

QJsonObject minimalRun()
{
    return json(fixtureBytes(u"records/run-minimal.json"_s)).toObject();
}

} // namespace

class TestRunRecords : public QObject
{
    Q_OBJECT

private slots:
    void fullAndMinimalFixtures()
    {
        const Run full = roundTrip<Run>(fixtureBytes(u"records/run-full.json"_s));
        QCOMPARE(full.status, RunStatus::awaitingApproval);
        QCOMPARE(full.usage, std::optional(Usage{120, 45}));
        QCOMPARE(full.failureCategory, std::optional(u"provider"_s));
        QCOMPARE(full.finishedAt->time().msec(), 125);
        QCOMPARE(full.recoveryAttempts, std::optional<qint64>(2));
        QCOMPARE(full.retryOfRunId, std::optional(u"run_0"_s));
        QCOMPARE(full.models, std::optional(QList<QString>{u"vendor/model-small"_s, u"vendor/model-large"_s}));
        QCOMPARE(encode(full).toObject().value("status"_L1).toString(), u"awaiting_approval"_s);

        const Run minimal = roundTrip<Run>(fixtureBytes(u"records/run-minimal.json"_s));
        QCOMPARE(minimal.status, RunStatus::queued);
        QCOMPARE(minimal.usage, std::nullopt);
        QCOMPARE(minimal.heartbeatAt, std::nullopt);
        QCOMPARE(minimal.models, std::nullopt);
        QCOMPARE(encode(minimal).toObject().keys(),
                 (QStringList{u"conversationId"_s, u"createdAt"_s, u"id"_s, u"kovConfigVersion"_s, u"model"_s,
                              u"operationId"_s, u"status"_s}));
    }

    void status_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RunStatus>("status");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("written");

        const auto row = [](const char *text, RunStatus status, bool active, bool terminal, const char *written) {
            QTest::newRow(text) << QString::fromLatin1(text) << status << active << terminal
                                << QString::fromLatin1(written);
        };
        row("queued", RunStatus::queued, false, false, "queued");
        row("accepted", RunStatus::accepted, true, false, "accepted");
        row("running", RunStatus::running, true, false, "running");
        row("cancelling", RunStatus::cancelling, true, false, "cancelling");
        row("completed", RunStatus::completed, false, true, "completed");
        row("failed", RunStatus::failed, false, true, "failed");
        row("cancelled", RunStatus::cancelled, false, true, "cancelled");
        row("interrupted", RunStatus::interrupted, false, true, "interrupted");
        row("unknown", RunStatus::unknown, false, false, "unknown");
        row("awaiting_approval", RunStatus::awaitingApproval, true, false, "awaiting_approval");
        // Matching is exact: the action status's spelling and other letter cases are not run states.
        row("awaitingApproval", RunStatus::unknown, false, false, "unknown");
        row("Running", RunStatus::unknown, false, false, "unknown");
        row("paused", RunStatus::unknown, false, false, "unknown");
        row("", RunStatus::unknown, false, false, "unknown");
    }

    void status()
    {
        QFETCH(QString, text);
        QFETCH(RunStatus, status);
        QFETCH(bool, active);
        QFETCH(bool, terminal);
        QFETCH(QString, written);
        const Run run = decode<Run>(with(minimalRun(), u"status"_s, Coding::toJsonBytes(text)));
        QCOMPARE(run.status, status);
        QCOMPARE(isActive(run.status), active);
        QCOMPARE(isTerminal(run.status), terminal);
        QCOMPARE(encode(run).toObject().value("status"_L1).toString(), written);
        QCOMPARE(enumFromWireText<RunStatus>(text).has_value(), text == written);
    }

    void optionalFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("expected"); // the re-encoded field, or empty when it is left out

        QTest::newRow("usage null") << u"usage"_s << QByteArray("null") << QByteArray();
        QTest::newRow("usage both counts") << u"usage"_s << QByteArray(R"({"inputTokens":120,"outputTokens":45})")
                                           << QByteArray(R"({"inputTokens":120,"outputTokens":45})");
        QTest::newRow("models empty is kept") << u"models"_s << QByteArray("[]") << QByteArray("[]");
        QTest::newRow("models null") << u"models"_s << QByteArray("null") << QByteArray();
        QTest::newRow("finished without fraction") << u"finishedAt"_s << QByteArray(R"("2026-10-01T08:00:00Z")")
                                                   << QByteArray(R"("2026-10-01T08:00:00.000Z")");
        QTest::newRow("recovery attempts zero") << u"recoveryAttempts"_s << QByteArray("0") << QByteArray("0");
    }

    void optionalFields()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, expected);
        const Run run = decode<Run>(with(minimalRun(), key, value));
        const QJsonObject encoded = encode(run).toObject();
        if (expected.isEmpty())
            QVERIFY2(!encoded.contains(key), qPrintable(key));
        else
            QCOMPARE(Coding::toJsonBytes(encoded.value(key)), expected);
        QCOMPARE(decode<Run>(encoded), run);
    }

    // Nothing in a run is lenient: a bad value anywhere fails the whole run.
    void failures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value"); // empty: the key is removed
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QString>("path");

        using K = DecodingError::Kind;
        QTest::newRow("status number") << u"status"_s << QByteArray("3") << K::typeMismatch << u"status"_s;
        QTest::newRow("status null") << u"status"_s << QByteArray("null") << K::missingValue << u"status"_s;
        QTest::newRow("operation id absent") << u"operationId"_s << QByteArray() << K::missingKey << u"operationId"_s;
        QTest::newRow("config version text")
            << u"kovConfigVersion"_s << QByteArray(R"("1")") << K::typeMismatch << u"kovConfigVersion"_s;
        QTest::newRow("usage missing a count")
            << u"usage"_s << QByteArray(R"({"inputTokens":120})") << K::missingKey << u"usage.outputTokens"_s;
        QTest::newRow("usage not an object") << u"usage"_s << QByteArray("120") << K::typeMismatch << u"usage"_s;
        QTest::newRow("models with a number")
            << u"models"_s << QByteArray(R"(["m",1])") << K::typeMismatch << u"models.1"_s;
        QTest::newRow("recovery attempts text")
            << u"recoveryAttempts"_s << QByteArray(R"("2")") << K::typeMismatch << u"recoveryAttempts"_s;
        QTest::newRow("heartbeat not a date")
            << u"heartbeatAt"_s << QByteArray(R"("soon")") << K::corruptedData << u"heartbeatAt"_s;
        QTest::newRow("failure category number")
            << u"failureCategory"_s << QByteArray("4") << K::typeMismatch << u"failureCategory"_s;
    }

    void failures()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QString, path);
        try {
            decode<Run>(with(minimalRun(), key, value));
            QFAIL("the run should not decode");
        } catch (const DecodingError &error) {
            QCOMPARE(error.kind(), kind);
            QCOMPARE(error.codingPathText(), path);
        }
    }

    void equalityCoversEveryField()
    {
        const Run run = Coding::decodeBytes<Run>(fixtureBytes(u"records/run-full.json"_s));
        Run later = run;
        later.heartbeatAt = later.heartbeatAt->addMSecs(1);
        QVERIFY(run != later);
        Run withoutModels = run;
        withoutModels.models = QList<QString>();
        QVERIFY(run != withoutModels);
        Run noModels = withoutModels;
        noModels.models.reset();
        QVERIFY(withoutModels != noModels); // an empty list is not the same as none
    }
};

} // namespace tst_runrecords

KOVS_TEST_GUILESS_MAIN(tst_runrecords::TestRunRecords);
#include "tst_runrecords.moc"
