#include "core/async.h"
#include "networking/apierror.h"
#include "networking/outcome.h"
#include "records/routine.h"
#include "testmain.h"

#include <QTest>

#include <stdexcept>

namespace kov::tst_errormessages {

using namespace Qt::StringLiterals;

namespace {

APIError serverError(APIErrorCode code, QString message = u"Request failed."_s,
                     std::optional<QString> reason = std::nullopt, std::optional<qint64> retryAfter = std::nullopt,
                     int status = 400)
{
    return APIError::server(code, std::move(message), retryAfter, u"req"_s, status, std::move(reason));
}

APIError validation(const QString &message)
{
    return serverError(APIErrorCode::validationFailed, message);
}

} // namespace

class TestErrorMessages : public QObject
{
    Q_OBJECT

private slots:
    void sentenceOfEachError_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("sentence");

        const QString unexpected = u"The server sent an unexpected response. Try again later."_s;
        const QString expired = u"Your session expired. Sign in again."_s;
        const QString unavailable = u"This item is not available."_s;
        const QString serverWrong = u"Something went wrong on the server. Try again."_s;
        const auto unauthorized = [](const char *reason) {
            return serverError(APIErrorCode::unauthorized, u"Unauthorized."_s, QString::fromLatin1(reason), {}, 401);
        };

        QTest::newRow("decoding") << APIError::decoding(u"key x"_s) << unexpected;
        QTest::newRow("invalid response") << APIError::invalidResponse() << unexpected;
        QTest::newRow("token kept from an insecure address")
            << APIError::insecureTransport()
            << u"The app is set to reach the service without a secure connection (https), so it does not send "
               u"sign-in details there. Check the service address the app is configured with."_s;
        QTest::newRow("network") << APIError::network(u"Host not found"_s)
                                 << u"You appear to be offline. Check your connection and try again."_s;

        QTest::newRow("invalid_token") << unauthorized("invalid_token")
                                       << u"The sign-in could not be verified. Try again."_s;
        QTest::newRow("wrong_code") << unauthorized("wrong_code")
                                    << u"That code is not right. Check the email and try again."_s;
        QTest::newRow("flow_expired") << unauthorized("flow_expired")
                                      << u"This code and link expired. Ask for a new email."_s;
        QTest::newRow("flow_used") << unauthorized("flow_used")
                                   << u"This code and link were already used. Ask for a new email."_s;
        QTest::newRow("too_many_attempts")
            << unauthorized("too_many_attempts") << u"Too many wrong codes. Ask for a new email to try again."_s;
        QTest::newRow("identity_in_use")
            << unauthorized("identity_in_use")
            << u"That sign-in already belongs to another account, so it cannot be added here. Nothing changed."_s;
        QTest::newRow("last_method")
            << unauthorized("last_method")
            << u"You need at least one way to sign in. Add another method before you remove this one."_s;
        QTest::newRow("invalid_code")
            << unauthorized("invalid_code")
            << u"That invite code did not work. Check it for typing mistakes. A code works once, expires after a "
               u"while, and the owner can cancel it. Ask for a new code if it still fails."_s;
        QTest::newRow("unauthorized, no reason")
            << serverError(APIErrorCode::unauthorized, u"x"_s, std::nullopt, {}, 401) << expired;
        QTest::newRow("unauthorized, other reason") << unauthorized("revoked") << expired;
        QTest::newRow("unauthorized, reason in capitals") << unauthorized("IDENTITY_IN_USE") << expired;

        QTest::newRow("forbidden") << serverError(APIErrorCode::forbidden) << unavailable;
        QTest::newRow("not found") << serverError(APIErrorCode::notFound) << unavailable;
        QTest::newRow("validation: message as it came")
            << validation(u"  Name is too long. "_s) << u"  Name is too long. "_s;
        QTest::newRow("validation ignores a sign-in reason")
            << serverError(APIErrorCode::validationFailed, u"model_unavailable"_s, u"wrong_code"_s)
            << u"That model is not available now. Choose another model, or use Automatic. The Kov keeps its "
               u"history, memory and skills."_s;
        QTest::newRow("conflict: the message")
            << serverError(APIErrorCode::conflict, u"Renamed elsewhere."_s) << u"Renamed elsewhere."_s;
        QTest::newRow("conflict from an undecodable body")
            << mapError("<html/>", 409, {}) << u"Request failed (HTTP 409)."_s;
        QTest::newRow("conflict without a message")
            << mapError(R"({"error":{"code":"conflict"}})", 409, {}) << u"Request failed."_s;
        QTest::newRow("limit, no wait") << serverError(APIErrorCode::limitReached)
                                        << u"Usage limit reached. Try again later."_s;
        QTest::newRow("limit, queue full, no wait")
            << serverError(APIErrorCode::limitReached, u"Queue full."_s, std::nullopt, std::nullopt, 409)
            << u"Usage limit reached. Try again later."_s;
        QTest::newRow("limit, 90 s") << serverError(APIErrorCode::limitReached, {}, std::nullopt, 90)
                                     << u"Usage limit reached. Try again in 2 minutes."_s;
        QTest::newRow("limit, 3601 s") << serverError(APIErrorCode::limitReached, {}, std::nullopt, 3601)
                                       << u"Usage limit reached. Try again in 2 hours."_s;
        QTest::newRow("limit, 1 s") << serverError(APIErrorCode::limitReached, {}, std::nullopt, 1)
                                    << u"Usage limit reached. Try again in 1 second."_s;
        QTest::newRow("run active") << serverError(APIErrorCode::runActive)
                                    << u"The Kov is still answering. Your message could not be queued. Try again."_s;
        QTest::newRow("kov archived") << serverError(APIErrorCode::kovArchived)
                                      << u"This Kov is archived. Restore it to send messages."_s;
        QTest::newRow("provider unavailable") << serverError(APIErrorCode::providerUnavailable)
                                              << u"The AI service is unavailable right now. Try again in a moment."_s;
        QTest::newRow("internal") << serverError(APIErrorCode::internal) << serverWrong;
        QTest::newRow("unknown") << serverError(APIErrorCode::unknown) << serverWrong;
        QTest::newRow("forbidden ignores a sign-in reason")
            << serverError(APIErrorCode::forbidden, {}, u"wrong_code"_s) << unavailable;
    }

    void sentenceOfEachError()
    {
        QFETCH(APIError, error);
        QFETCH(QString, sentence);
        QCOMPARE(error.userMessage(), sentence);
        QCOMPARE(userMessage(error), sentence);
        // Worded from the failure captured where it was caught, as a model does.
        QCOMPARE(userMessage(Failure::of(error)), sentence);
        QCOMPARE(failureSentence(Failure::of(error)), sentence);
    }

    void validationSentences_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sentence");

        QTest::newRow("secret_rejected, detail dropped")
            << u"secret_rejected: looks like a key"_s
            << u"That looks like a password, token or key. A Kov never stores secrets as memory. To let a Kov use an "
               u"account, connect it in Connections settings."_s;
        QTest::newRow("skill_unavailable alone")
            << u"skill_unavailable"_s
            << u"This skill cannot be used. It may be archived or not assigned to this Kov."_s;
        QTest::newRow("skill_unavailable with detail")
            << u"skill_unavailable - archived"_s
            << u"This skill cannot be used. It may be archived or not assigned to this Kov. archived"_s;
        QTest::newRow("skill_inputs_invalid with detail")
            << u"  skill_inputs_invalid: city is missing.\n"_s
            << u"Some skill inputs are missing or not valid. city is missing"_s;
        QTest::newRow("skill_inputs_invalid, separators only")
            << u"skill_inputs_invalid: ."_s << u"Some skill inputs are missing or not valid."_s;
        QTest::newRow("skill_missing_capability with detail")
            << u"skill_missing_capability: web"_s
            << u"This Kov lacks something the skill needs. Grant it in the Kov's settings first. A skill never grants "
               u"access itself. web"_s;
        QTest::newRow("model_unavailable")
            << u"model_unavailable"_s
            << u"That model is not available now. Choose another model, or use Automatic. The Kov keeps its history, "
               u"memory and skills."_s;
        QTest::newRow("mcp_url_refused")
            << u"mcp_url_refused"_s
            << u"This address is not allowed. Kovs can connect only to public servers over HTTPS. Private, local and "
               u"plain http addresses are refused, and custom addresses can be switched off for this account."_s;
        QTest::newRow("mcp_unreachable") << u"mcp_unreachable: timeout"_s
                                         << u"The server did not answer. Check the address, then try again."_s;
        QTest::newRow("mcp_protocol")
            << u"mcp_protocol"_s
            << u"This address is not an MCP server, or it uses a version this service does not support."_s;
        QTest::newRow("mcp_auth_required")
            << u"mcp_auth_required"_s << u"The server needs a sign-in first. Connect it again and sign in."_s;
        QTest::newRow("mcp_too_many_tools, detail dropped")
            << u"mcp_too_many_tools: 55 tools, at most 12"_s
            << u"A Kov can use at most 40 MCP tools. Turn some off, then save again."_s;
        QTest::newRow("no code, untrimmed") << u"  Name is required.\n"_s << u"  Name is required.\n"_s;
    }

    void validationSentences()
    {
        QFETCH(QString, message);
        QFETCH(QString, sentence);
        QCOMPARE(APIError::friendlyValidation(message), sentence);
        QCOMPARE(validation(message).userMessage(), sentence);
    }

    void detailFollowsTheCode()
    {
        using Code = APIError::ValidationCode;
        QCOMPARE(APIError::detail(u" skill_inputs_invalid: city is missing.\n"_s, Code::skillInputsInvalid),
                 u"city is missing"_s);
        QCOMPARE(APIError::detail(u"skill_unavailable"_s, Code::skillUnavailable), QString());
        QCOMPARE(APIError::detail(u"skill_unavailable:-. x-y .:-"_s, Code::skillUnavailable), u"x-y"_s);
    }

    void formatSeconds_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        const std::pair<qint64, const char *> rows[] = {
            {-5, "1 second"},   {0, "1 second"},      {1, "1 second"},   {2, "2 seconds"},
            {59, "59 seconds"}, {60, "1 minute"},     {61, "2 minutes"}, {120, "2 minutes"},
            {121, "3 minutes"}, {3540, "59 minutes"}, {3541, "1 hour"},  {3600, "1 hour"},
            {3601, "2 hours"},  {7200, "2 hours"},    {7201, "3 hours"}, {86400, "24 hours"},
        };
        for (const auto &[seconds, text] : rows)
            QTest::addRow("%lld", static_cast<long long>(seconds)) << seconds << QString::fromLatin1(text);
    }

    void formatSeconds()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(APIError::format(seconds), text);
    }

    void sentenceOfOtherErrors()
    {
        const QString generic = u"Something went wrong. Try again."_s;
        QCOMPARE(userMessage(CancelledError()), generic);
        QCOMPARE(userMessage(std::runtime_error("boom")), generic);
        // A caught value that is no std::exception (a memory conflict, a number).
        QCOMPARE(userMessage(Failure::unknown()), generic);
        QCOMPARE(Failure::unknown().kind(), FailureKind::other);
        QCOMPARE(userMessage(Failure{}), generic);

        const RoutineConflictError conflict(std::nullopt, u"The routine changed."_s);
        QCOMPARE(userMessage(conflict), u"The routine changed."_s);
        QCOMPARE(userMessage(Failure::of(conflict)), u"The routine changed."_s);
    }
};

} // namespace kov::tst_errormessages

KOVS_TEST_GUILESS_MAIN(kov::tst_errormessages::TestErrorMessages);
#include "tst_errormessages.moc"
