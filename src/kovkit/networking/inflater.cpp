#include "networking/inflater.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>

namespace kov {

namespace {

constexpr uInt chunkSize = 64 * 1024;

// The first two bytes of a zlib stream: deflate with a window of at most 32 KiB, no preset dictionary (which
// no HTTP body can name), and a check that makes them, read as one big-endian number, a multiple of 31.
bool isZlibHeader(uchar cmf, uchar flg)
{
    return (cmf & 0x0f) == Z_DEFLATED && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

bool isGzipMagic(uchar first, uchar second)
{
    return first == 0x1f && second == 0x8b;
}

} // namespace

struct Inflater::Stream
{
    z_stream z{};
    bool open = false;
    // A "deflate" body, whose first two bytes say how the stream opens; kept here until both came.
    bool deflate = false;
    QByteArray start;
    // Zero bytes came after the end of a stream: only more of them may follow.
    bool padding = false;
    QByteArray buffer{qsizetype(chunkSize), Qt::Uninitialized};
};

Inflater::Inflater(qint64 limit)
    : m_stream(std::make_unique<Stream>())
    , m_limit(std::max<qint64>(limit, 0))
{}

Inflater::~Inflater()
{
    if (m_stream->open)
        inflateEnd(&m_stream->z);
}

std::unique_ptr<Inflater> Inflater::forEncoding(QByteArrayView contentEncoding, qint64 limit)
{
    const QByteArray name = contentEncoding.trimmed().toByteArray().toLower();
    if (name != "gzip" && name != "x-gzip" && name != "deflate")
        return nullptr;
    std::unique_ptr<Inflater> inflater(new Inflater(limit));
    inflater->m_stream->deflate = name == "deflate";
    if (!inflater->m_stream->deflate)
        inflater->m_broken = !inflater->open({});
    return inflater;
}

bool Inflater::open(QByteArrayView start)
{
    // 32 more window bits: zlib reads a gzip header or a zlib one, and tells them apart itself.
    int windowBits = MAX_WBITS + 32;
    if (m_stream->deflate) {
        const auto first = uchar(start.at(0));
        const auto second = uchar(start.at(1));
        // Neither header: the raw deflate stream that many servers send for "deflate" (and browsers take).
        if (!isZlibHeader(first, second) && !isGzipMagic(first, second))
            windowBits = -MAX_WBITS;
    }
    m_stream->open = inflateInit2(&m_stream->z, windowBits) == Z_OK;
    return m_stream->open;
}

qsizetype Inflater::skipPadding(QByteArrayView rest)
{
    const qsizetype zeros = std::find_if(rest.begin(), rest.end(), [](char byte) { return byte != 0; }) - rest.begin();
    m_stream->padding = m_stream->padding || zeros > 0;
    // gzip takes zero bytes after its last member, and nothing after them.
    if (zeros < rest.size() && m_stream->padding)
        m_broken = true;
    return zeros;
}

bool Inflater::feed(QByteArrayView compressed, const std::function<bool(QByteArrayView)> &out)
{
    if (m_broken || m_tooLarge)
        return false;
    QByteArray joined;
    if (!m_stream->open) {
        if (m_stream->start.size() + compressed.size() < 2) {
            m_stream->start.append(compressed.data(), compressed.size());
            return true;
        }
        if (!m_stream->start.isEmpty()) {
            joined = m_stream->start;
            joined.append(compressed.data(), compressed.size());
            m_stream->start.clear();
            compressed = joined;
        }
        if (!open(compressed.first(2))) {
            m_broken = true;
            return false;
        }
    }
    z_stream &z = m_stream->z;
    const char *next = compressed.data();
    qsizetype left = compressed.size();
    while (left > 0) {
        if (m_ended) {
            const qsizetype skipped = skipPadding(QByteArrayView(next, left));
            if (m_broken)
                return false;
            next += skipped;
            left -= skipped;
            if (left == 0)
                break;
            // More after the end of a stream: a gzip body may hold several, one after another.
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
                if (produced > m_limit - m_inflated) {
                    m_tooLarge = true;
                    return false;
                }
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
