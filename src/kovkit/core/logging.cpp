#include "core/logging.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kov {

// Qt shows a category's debug lines unless told otherwise: ours show from info up, and their debug lines only
// when QT_LOGGING_RULES asks for them ("kovs.screens.debug=true").
Q_LOGGING_CATEGORY(logCore, "kovs.core", QtInfoMsg)
Q_LOGGING_CATEGORY(logRecords, "kovs.records", QtInfoMsg)
Q_LOGGING_CATEGORY(logNetworking, "kovs.networking", QtInfoMsg)
Q_LOGGING_CATEGORY(logStorage, "kovs.storage", QtInfoMsg)
Q_LOGGING_CATEGORY(logAccount, "kovs.account", QtInfoMsg)
Q_LOGGING_CATEGORY(logFeatures, "kovs.features", QtInfoMsg)
Q_LOGGING_CATEGORY(logConversation, "kovs.conversation", QtInfoMsg)
Q_LOGGING_CATEGORY(logApp, "kovs.app", QtInfoMsg)
Q_LOGGING_CATEGORY(logScreens, "kovs.screens", QtInfoMsg)
Q_LOGGING_CATEGORY(logMain, "kovs.main", QtInfoMsg)

QString forLog(QString text)
{
    // scheme://[user@]host/path[?query][#fragment]: the user information, query and fragment go.
    static const QRegularExpression address(uR"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s?#]*)[?#]\S*)"_s);
    static const QRegularExpression userInfo(uR"(([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/?#@]*@)"_s);
    // Unicode white space too: a no-break space after "Bearer" hides the token as well.
    static const QRegularExpression bearer(uR"(\b(Bearer)\s+\S+)"_s,
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression secret(
        uR"(\b(code|state|token|access_token|id_token|refresh_token|session_token|signature|sig|x-amz-signature|x-goog-signature)=[^\s&]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    text.replace(userInfo, u"\\1"_s);
    text.replace(address, u"\\1"_s);
    text.replace(bearer, u"\\1 <hidden>"_s);
    text.replace(secret, u"\\1=<hidden>"_s);
    // The same values as JSON members or "name: value" pairs.
    static const QRegularExpression pair(
        uR"re(\b((?:code|state|token|access_token|id_token|refresh_token|session_token|signature|sig)"?\s*:\s*)("[^"]*"|[^\s,;&}]+))re"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    text.replace(pair, u"\\1<hidden>"_s);
    return text;
}

} // namespace kov
