#pragma once

// A download written to a file as it arrives: hashed on the way and stopped as soon as it passes its limit,
// so no file is ever held whole in memory.

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

class QFileDevice;

namespace kov {

struct SignedDownload
{
    enum class Stop {
        none,        // the whole body was written
        tooLarge,    // more bytes came than the limit allows; the load was stopped there
        writeFailed, // the file refused a write; the load was stopped there
    };

    qint64 byteCount = 0;
    QString sha256; // lower-case hexadecimal digest of the bytes written
    Stop stop = Stop::none;

    friend bool operator==(const SignedDownload &, const SignedDownload &) = default;
};

// Takes a body chunk by chunk into `destination` (open for writing, not owned).
class DownloadWriter
{
public:
    DownloadWriter(QFileDevice *destination, qint64 byteLimit);

    // A new attempt begins: what an earlier one wrote is dropped.
    void restart();
    // False once the download must stop (too large, or the file refused the bytes).
    bool take(QByteArrayView chunk);
    SignedDownload result() const;

private:
    QFileDevice *m_destination;
    qint64 m_byteLimit;
    qint64 m_byteCount = 0;
    SignedDownload::Stop m_stop = SignedDownload::Stop::none;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

} // namespace kov
