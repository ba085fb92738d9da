#pragma once

#include <QString>

namespace kov::Nonce {

// 32 bytes from the system's secure random source as 64 lower-case hexadecimal characters. Cannot fail:
// QRandomGenerator::system() has no failure path.
QString random();

// The SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal characters.
QString sha256Hex(const QString &text);

} // namespace kov::Nonce
