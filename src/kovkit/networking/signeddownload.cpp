#include "networking/signeddownload.h"

#include <QFileDevice>

namespace kov {

DownloadWriter::DownloadWriter(QFileDevice *destination, qint64 byteLimit)
    : m_destination(destination)
    , m_byteLimit(byteLimit)
{}

void DownloadWriter::restart()
{
    m_byteCount = 0;
    m_stop = SignedDownload::Stop::none;
    m_hash.reset();
    if (!m_destination->seek(0) || !m_destination->resize(0))
        m_stop = SignedDownload::Stop::writeFailed;
}

bool DownloadWriter::take(QByteArrayView chunk)
{
    if (m_stop != SignedDownload::Stop::none)
        return false;
    if (chunk.size() > m_byteLimit - m_byteCount) {
        m_stop = SignedDownload::Stop::tooLarge;
        return false;
    }
    if (m_destination->write(chunk.data(), chunk.size()) != chunk.size()) {
        m_stop = SignedDownload::Stop::writeFailed;
        return false;
    }
    m_byteCount += chunk.size();
    m_hash.addData(chunk);
    return true;
}

SignedDownload DownloadWriter::result() const
{
    SignedDownload result;
    result.byteCount = m_byteCount;
    result.stop = m_stop;
    if (m_stop == SignedDownload::Stop::none)
        result.sha256 = QString::fromLatin1(m_hash.result().toHex());
    return result;
}

} // namespace kov
