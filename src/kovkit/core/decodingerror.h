#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <exception>

namespace kov {

// A record or value that could not be read. The coding path names the failing value from the top of the
// document (object keys and list positions), so an error in a deep record still says where it was.
class DecodingError : public std::exception
{
public:
    enum class Kind { missingKey, missingValue, typeMismatch, corruptedData };

    DecodingError(Kind kind, QString debugText, QStringList codingPath = {});

    static DecodingError missingKey(const QString &key);
    static DecodingError missingValue(const QString &key);
    static DecodingError typeMismatch(const QString &expected, const QJsonValue &found);
    static DecodingError corruptedData(const QString &debugText);

    Kind kind() const { return m_kind; }
    const QStringList &codingPath() const { return m_path; }
    QString codingPathText() const { return m_path.join(u'.'); }
    const QString &debugText() const { return m_debugText; }

    // The decoders catch a failure one level up, name that level and rethrow.
    void prependPath(const QString &component);

    const char *what() const noexcept override { return m_what.constData(); }

private:
    void updateWhat();

    Kind m_kind;
    QString m_debugText;
    QStringList m_path;
    QByteArray m_what;
};

// Encoding fails only for a number that JSON cannot express.
class EncodingError : public std::exception
{
public:
    explicit EncodingError(QString debugText);
    const QString &debugText() const { return m_debugText; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_debugText;
    QByteArray m_what;
};

QString jsonKindName(const QJsonValue &value);

} // namespace kov
