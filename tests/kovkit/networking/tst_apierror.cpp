#include "networking/apierror.h"
#include "testmain.h"

#include <QTest>

namespace kov::tst_apierror {

using namespace Qt::StringLiterals;

namespace {

APIError serverError(APIErrorCode code, QString message = u"Request failed."_s, int status = 400,
                     std::optional<QString> reason = std::nullopt, std::optional<qint64> retryAfter = std::nullopt)
{
    return APIError::server(code, std::move(message), retryAfter, std::nullopt, status, std::move(reason));
}

} // namespace

class TestAPIError : public QObject
{
    Q_OBJECT

private slots:
    void mapsAnErrorAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("retryAfterHeader");
        QTest::addColumn<APIError>("expected");

        const QByteArray none; // no header at all
        const auto limit = [](std::optional<qint64> retry) {
            return APIError::server(APIErrorCode::limitReached, u"Request failed."_s, retry, std::nullopt, 429,
                                    std::nullopt);
        };
        const QByteArray limitBody = R"({"error":{"code":"limit_reached"}})";

        QTest::newRow("every key")
            << 409
            << QByteArray(
                   R"({"error":{"code":"conflict","message":"Changed.","retryAfter":7,"requestId":"r1","reason":"x"}})")
            << none << APIError::server(APIErrorCode::conflict, u"Changed."_s, 7, u"r1"_s, 409, u"x"_s);
        QTest::newRow("unknown code, no message") << 418 << QByteArray(R"({"error":{"code":"teapot"}})") << none
                                                  << APIError::server(APIErrorCode::unknown, u"Request failed."_s,
                                                                      std::nullopt, std::nullopt, 418, std::nullopt);
        QTest::newRow("code in capitals is unknown")
            << 401 << QByteArray(R"({"error":{"code":"Unauthorized"}})") << none
            << APIError::server(APIErrorCode::unknown, u"Request failed."_s, std::nullopt, std::nullopt, 401,
                                std::nullopt);
        QTest::newRow("empty message stays empty")
            << 400 << QByteArray(R"({"error":{"code":"validation_failed","message":""}})") << none
            << APIError::server(APIErrorCode::validationFailed, QString(), std::nullopt, std::nullopt, 400,
                                std::nullopt);
        QTest::newRow("other keys and nulls ignored")
            << 404
            << QByteArray(R"({"other":1,"error":{"code":"not_found","message":null,"requestId":null,"extra":true}})")
            << none
            << APIError::server(APIErrorCode::notFound, u"Request failed."_s, std::nullopt, std::nullopt, 404,
                                std::nullopt);
        QTest::newRow("negative retry in the body")
            << 429 << QByteArray(R"({"error":{"code":"limit_reached","retryAfter":-3}})") << none << limit(-3);
        QTest::newRow("body retry wins over the header")
            << 429 << QByteArray(R"({"error":{"code":"limit_reached","retryAfter":10}})") << QByteArray("99")
            << limit(10);
        QTest::newRow("null retry reads the header")
            << 429 << QByteArray(R"({"error":{"code":"limit_reached","retryAfter":null}})") << QByteArray("12")
            << limit(12);

        QTest::newRow("header 120") << 429 << limitBody << QByteArray("120") << limit(120);
        QTest::newRow("header 0") << 429 << limitBody << QByteArray("0") << limit(0);
        QTest::newRow("header +5") << 429 << limitBody << QByteArray("+5") << limit(5);
        QTest::newRow("header -5") << 429 << limitBody << QByteArray("-5") << limit(-5);
        QTest::newRow("header 64-bit max")
            << 429 << limitBody << QByteArray("9223372036854775807") << limit(std::numeric_limits<qint64>::max());
        QTest::newRow("header 64-bit min")
            << 429 << limitBody << QByteArray("-9223372036854775808") << limit(std::numeric_limits<qint64>::min());
        QTest::newRow("header past 64 bits") << 429 << limitBody << QByteArray("9223372036854775808") << limit({});
        QTest::newRow("header leading space") << 429 << limitBody << QByteArray(" 5") << limit({});
        QTest::newRow("header trailing space") << 429 << limitBody << QByteArray("5 ") << limit({});
        QTest::newRow("header with unit") << 429 << limitBody << QByteArray("2m") << limit({});
        QTest::newRow("header sign only") << 429 << limitBody << QByteArray("+") << limit({});
        QTest::newRow("header empty") << 429 << limitBody << QByteArray("") << limit({});
        QTest::newRow("header HTTP date")
            << 429 << limitBody << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << limit({});

        // Undecodable bodies: the status decides, and the header is not read.
        const auto fallback = [](APIErrorCode code, int status) {
            return APIError::server(code, u"Request failed (HTTP %1)."_s.arg(status), std::nullopt, std::nullopt,
                                    status, std::nullopt);
        };
        QTest::newRow("HTML with Retry-After") << 503 << QByteArray("<html>busy</html>") << QByteArray("30")
                                               << fallback(APIErrorCode::providerUnavailable, 503);
        QTest::newRow("retry as text") << 429 << QByteArray(R"({"error":{"code":"limit_reached","retryAfter":"30"}})")
                                       << QByteArray("30") << fallback(APIErrorCode::limitReached, 429);
        QTest::newRow("empty body") << 404 << QByteArray() << none << fallback(APIErrorCode::notFound, 404);
        QTest::newRow("no error key") << 409 << QByteArray("{}") << none << fallback(APIErrorCode::conflict, 409);
        QTest::newRow("null code") << 422 << QByteArray(R"({"error":{"code":null}})") << none
                                   << fallback(APIErrorCode::validationFailed, 422);
        QTest::newRow("code as number") << 403 << QByteArray(R"({"error":{"code":403}})") << none
                                        << fallback(APIErrorCode::forbidden, 403);
        QTest::newRow("message as number") << 500 << QByteArray(R"({"error":{"code":"internal","message":5}})") << none
                                           << fallback(APIErrorCode::internal, 500);
        QTest::newRow("a list") << 401 << QByteArray("[]") << none << fallback(APIErrorCode::unauthorized, 401);
    }

    void mapsAnErrorAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, retryAfterHeader);
        QFETCH(APIError, expected);

        HTTPHeaders headers{{"Content-Type", "application/json"}};
        if (!retryAfterHeader.isNull())
            headers.append({"retry-after", retryAfterHeader}); // names compare without regard to case
        const APIError error = mapError(body, status, headers);
        QCOMPARE(error.kind(), APIError::Kind::server);
        QCOMPARE(error.code(), expected.code());
        QCOMPARE(error.messageText(), expected.messageText());
        QCOMPARE(error.retryAfter(), expected.retryAfter());
        QCOMPARE(error.requestId(), expected.requestId());
        QCOMPARE(error.status(), expected.status());
        QCOMPARE(error.reason(), expected.reason());
        QVERIFY(error == expected);
    }

    void fromStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<APIErrorCode>("code");
        const std::pair<int, APIErrorCode> rows[] = {
            {400, APIErrorCode::validationFailed},
            {422, APIErrorCode::validationFailed},
            {401, APIErrorCode::unauthorized},
            {403, APIErrorCode::forbidden},
            {404, APIErrorCode::notFound},
            {409, APIErrorCode::conflict},
            {429, APIErrorCode::limitReached},
            {502, APIErrorCode::providerUnavailable},
            {503, APIErrorCode::providerUnavailable},
            {504, APIErrorCode::providerUnavailable},
            {200, APIErrorCode::internal},
            {418, APIErrorCode::internal},
            {500, APIErrorCode::internal},
            {501, APIErrorCode::internal},
        };
        for (const auto &[status, code] : rows)
            QTest::addRow("%d", status) << status << code;
    }

    void fromStatus()
    {
        QFETCH(int, status);
        QFETCH(APIErrorCode, code);
        QCOMPARE(APIError::fromStatus(status), code);
    }

    void signInAccessors_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<bool>("unauthorized");
        QTest::addColumn<bool>("sessionExpiry");
        QTest::addColumn<std::optional<SignInFailureReason>>("reason");

        QTest::newRow("401 wrong_code") << serverError(APIErrorCode::unauthorized, {}, 401, u"wrong_code"_s) << true
                                        << false << std::optional(SignInFailureReason::wrongCode);
        QTest::newRow("401 no reason") << serverError(APIErrorCode::unauthorized, {}, 401) << true << true
                                       << std::optional<SignInFailureReason>();
        QTest::newRow("401 other reason") << serverError(APIErrorCode::unauthorized, {}, 401, u"revoked"_s) << true
                                          << true << std::optional<SignInFailureReason>();
        QTest::newRow("401 reason in capitals") << serverError(APIErrorCode::unauthorized, {}, 401, u"WRONG_CODE"_s)
                                                << true << true << std::optional<SignInFailureReason>();
        QTest::newRow("400 flow_used") << serverError(APIErrorCode::validationFailed, {}, 400, u"flow_used"_s) << false
                                       << false << std::optional(SignInFailureReason::flowUsed);
        QTest::newRow("network") << APIError::network(u"x"_s) << false << false << std::optional<SignInFailureReason>();
    }

    void signInAccessors()
    {
        QFETCH(APIError, error);
        QFETCH(bool, unauthorized);
        QFETCH(bool, sessionExpiry);
        QFETCH(std::optional<SignInFailureReason>, reason);
        QCOMPARE(error.isUnauthorized(), unauthorized);
        QCOMPARE(error.isSessionExpiry(), sessionExpiry);
        QCOMPARE(error.signInReason(), reason);
    }

    void signInFailureReasonsMatchExactly()
    {
        QCOMPARE(signInFailureReason(u"invalid_token"), SignInFailureReason::invalidToken);
        QCOMPARE(signInFailureReason(u"too_many_attempts"), SignInFailureReason::tooManyAttempts);
        QCOMPARE(signInFailureReason(u"invalid_code"), SignInFailureReason::invalidCode);
        QCOMPARE(signInFailureReason(u""), std::nullopt);
        QCOMPARE(signInFailureReason(u"wrong_code "), std::nullopt);
    }

    void queueFullIsLimitReachedWith409()
    {
        QVERIFY(serverError(APIErrorCode::limitReached, {}, 409).isQueueFull());
        QVERIFY(!serverError(APIErrorCode::limitReached, {}, 429).isQueueFull());
        QVERIFY(!serverError(APIErrorCode::conflict, {}, 409).isQueueFull());
    }

    void validationCode_data()
    {
        using Code = APIError::ValidationCode;
        QTest::addColumn<APIError>("error");
        QTest::addColumn<std::optional<Code>>("code");

        QTest::newRow("padded, with detail")
            << serverError(APIErrorCode::validationFailed, u"  skill_inputs_invalid: city is missing\n"_s)
            << std::optional(Code::skillInputsInvalid);
        QTest::newRow("capital first letter")
            << serverError(APIErrorCode::validationFailed, u"Skill_inputs_invalid: x"_s) << std::optional<Code>();
        QTest::newRow("no separator needed")
            << serverError(APIErrorCode::validationFailed, u"mcp_protocolish"_s) << std::optional(Code::mcpProtocol);
        QTest::newRow("every code: secret")
            << serverError(APIErrorCode::validationFailed, u"secret_rejected"_s) << std::optional(Code::secretRejected);
        QTest::newRow("every code: model") << serverError(APIErrorCode::validationFailed, u"model_unavailable"_s)
                                           << std::optional(Code::modelUnavailable);
        QTest::newRow("other code") << serverError(APIErrorCode::conflict, u"model_unavailable"_s)
                                    << std::optional<Code>();
        QTest::newRow("no code") << serverError(APIErrorCode::validationFailed, u"Name is too long."_s)
                                 << std::optional<Code>();
        QTest::newRow("not a server error") << APIError::decoding(u"secret_rejected"_s) << std::optional<Code>();
    }

    void validationCode()
    {
        using Code = APIError::ValidationCode;
        QFETCH(APIError, error);
        QFETCH(std::optional<Code>, code);
        QCOMPARE(error.validationCode(), code);
        QCOMPARE(error.isSecretRejected(), code == Code::secretRejected);
        QCOMPARE(error.isModelUnavailable(), code == Code::modelUnavailable);
    }

    void accessorsOfOtherKindsAreEmpty()
    {
        for (const APIError &error : {APIError::network(u"down"_s), APIError::decoding(u"bad"_s)}) {
            QCOMPARE(error.code(), std::nullopt);
            QCOMPARE(error.status(), std::nullopt);
            QCOMPARE(error.messageText(), QString());
            QCOMPARE(error.retryAfter(), std::nullopt);
            QCOMPARE(error.reason(), std::nullopt);
            QVERIFY(!error.isUnauthorized());
        }
        QVERIFY(APIError::network(u"down"_s).isNetwork());
        QCOMPARE(APIError::network(u"down"_s).description(), u"down"_s);
        QVERIFY(!APIError::invalidResponse().isNetwork());
    }

    void equality()
    {
        const auto withRequest = [](std::optional<QString> requestId) {
            return APIError::server(APIErrorCode::internal, u"m"_s, std::nullopt, std::move(requestId), 500,
                                    std::nullopt);
        };
        QVERIFY(withRequest(u"a"_s) == withRequest(u"a"_s));
        QVERIFY(!(withRequest(u"a"_s) == withRequest(u"b"_s)));
        QVERIFY(!(withRequest(u"a"_s) == withRequest(std::nullopt)));
        QVERIFY(!(APIError::network(u"x"_s) == APIError::decoding(u"x"_s)));
        QVERIFY(!(APIError::network(u"x"_s) == APIError::network(u"y"_s)));
        QVERIFY(APIError::invalidResponse() == APIError::invalidResponse());
    }
};

} // namespace kov::tst_apierror

KOVS_TEST_GUILESS_MAIN(kov::tst_apierror::TestAPIError);
#include "tst_apierror.moc"
