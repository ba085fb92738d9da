#include "account/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtGlobal>

#include <cstring>
#include <vector>

namespace kov {

QString Base64URL::encode(QByteArrayView bytes)
{
    return QString::fromLatin1(QByteArray(bytes.data(), bytes.size())
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray SecureRandom::bytes(qsizetype count)
{
    Q_ASSERT_X(count >= 0, "SecureRandom::bytes", "negative count");
    if (count <= 0)
        return {};
    // The generator fills whole 32-bit words; the surplus of the last word is dropped.
    std::vector<quint32> words((count + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray out(count, Qt::Uninitialized);
    std::memcpy(out.data(), words.data(), size_t(count));
    return out;
}

QString SecureRandom::urlSafe(qsizetype count)
{
    return Base64URL::encode(bytes(count));
}

QString PKCE::makeVerifier()
{
    return SecureRandom::urlSafe(32);
}

QString PKCE::challenge(const QString &verifier)
{
    return Base64URL::encode(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace kov
