#pragma once

// The small building blocks of the browser and e-mail sign-ins: URL-safe base64, secure random strings and
// the PKCE code verifier with its challenge (RFC 7636). No state, no storage.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kov {

namespace Base64URL {
// The base64url alphabet of RFC 4648 section 5, without padding: 1 byte gives 2 characters, 2 give 3.
QString encode(QByteArrayView bytes);
} // namespace Base64URL

namespace SecureRandom {
// `count` bytes from the system's cryptographically secure generator. A negative count is a programming
// error.
QByteArray bytes(qsizetype count);
// Base64URL::encode of `count` secure random bytes.
QString urlSafe(qsizetype count);
} // namespace SecureRandom

namespace PKCE {
// A fresh code verifier: 32 secure random bytes as 43 base64url characters.
QString makeVerifier();
// The "S256" challenge of a verifier: base64url of the SHA-256 of its UTF-8 bytes, 43 characters.
QString challenge(const QString &verifier);
} // namespace PKCE

} // namespace kov
