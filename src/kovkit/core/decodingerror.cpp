#include "core/decodingerror.h"

using namespace Qt::StringLiterals;

namespace kov {

DecodingError::DecodingError(Kind kind, QString debugText, QStringList codingPath)
    : m_kind(kind)
    , m_debugText(std::move(debugText))
    , m_path(std::move(codingPath))
{
    updateWhat();
}

DecodingError DecodingError::missingKey(const QString &key)
{
    return DecodingError(Kind::missingKey, u"No value associated with key \"%1\"."_s.arg(key));
}

DecodingError DecodingError::missingValue(const QString &key)
{
    return DecodingError(Kind::missingValue, u"Expected a value for key \"%1\" but found null."_s.arg(key));
}

DecodingError DecodingError::typeMismatch(const QString &expected, const QJsonValue &found)
{
    return DecodingError(Kind::typeMismatch,
                         u"Expected to decode %1 but found %2 instead."_s.arg(expected, jsonKindName(found)));
}

DecodingError DecodingError::corruptedData(const QString &debugText)
{
    return DecodingError(Kind::corruptedData, debugText);
}

void DecodingError::prependPath(const QString &component)
{
    m_path.prepend(component);
    updateWhat();
}

void DecodingError::updateWhat()
{
    const QString path = m_path.isEmpty() ? u"(top)"_s : codingPathText();
    m_what = (path + u": "_s + m_debugText).toUtf8();
}

EncodingError::EncodingError(QString debugText)
    : m_debugText(std::move(debugText))
    , m_what(m_debugText.toUtf8())
{}

QString jsonKindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return u"null"_s;
    case QJsonValue::Bool: return u"a boolean"_s;
    case QJsonValue::Double: return u"a number"_s;
    case QJsonValue::String: return u"a text"_s;
    case QJsonValue::Array: return u"a list"_s;
    case QJsonValue::Object: return u"an object"_s;
    case QJsonValue::Undefined: break;
    }
    return u"nothing"_s;
}

} // namespace kov
