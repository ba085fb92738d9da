#include "networking/inflater.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>

namespace kov {

namespace {

constexpr uInt chunkSize = 64 * 1024;

} // namespace

struct Inflater::Stream
{
    z_stream z{};
    bool open = false;
    QByteArray buffer{qsizetype(chunkSize), Qt::Uninitialized};
};

Inflater::Inflater()
    : m_stream(std::make_unique<Stream>())
{}

Inflater::~Inflater()
{
    if (m_stream->open)
        inflateEnd(&m_stream->z);
}

std::unique_ptr<Inflater> Inflater::forEncoding(QByteArrayView contentEncoding)
{
    const QByteArray name = contentEncoding.trimmed().toByteArray().toLower();
    if (name != "gzip" && name != "x-gzip" && name != "deflate")
        return nullptr;
    std::unique_ptr<Inflater> inflater(new Inflater);
    // 32 more window bits: zlib reads a gzip header or a zlib one, which is what a "deflate" body carries.
    inflater->m_stream->open = inflateInit2(&inflater->m_stream->z, MAX_WBITS + 32) == Z_OK;
    inflater->m_broken = !inflater->m_stream->open;
    return inflater;
}

bool Inflater::feed(QByteArrayView compressed, const std::function<bool(QByteArrayView)> &out)
{
    if (m_broken)
        return false;
    z_stream &z = m_stream->z;
    const char *next = compressed.data();
    qsizetype left = compressed.size();
    while (left > 0) {
        // More after the end of a stream: a gzip body may hold several, one after another.
        if (m_ended) {
            if (inflateReset(&z) != Z_OK) {
                m_broken = true;
                return false;
            }
            m_ended = false;
        }
        const uInt taken = uInt(std::min<qsizetype>(left, qsizetype(1) << 30));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
        z.avail_in = taken;
        while (true) {
            const uInt inBefore = z.avail_in;
            z.next_out = reinterpret_cast<Bytef *>(m_stream->buffer.data());
            z.avail_out = chunkSize;
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                m_broken = true;
                return false;
            }
            const uInt produced = chunkSize - z.avail_out;
            if (produced > 0) {
                m_inflated += produced;
                if (!out(QByteArrayView(m_stream->buffer.constData(), produced)))
                    return false;
            }
            if (result == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            if (z.avail_in == 0 && z.avail_out > 0)
                break; // everything given is taken in: the rest of the stream is still to come
            if (produced == 0 && z.avail_in == inBefore) {
                // No step forward with bytes still to read: nothing valid follows.
                m_broken = true;
                return false;
            }
        }
        const qsizetype used = taken - z.avail_in;
        next += used;
        left -= used;
    }
    return true;
}

} // namespace kov
