#pragma once

// Inflates a body sent with Content-Encoding gzip or deflate, bit by bit as it arrives, and tells a
// compressed stream that reached its end from one that was cut short: a compressed stream says where it ends,
// whatever the HTTP framing around it claimed.

#include <QByteArrayView>

#include <functional>
#include <limits>
#include <memory>

namespace kov {

class Inflater
{
public:
    static constexpr qint64 noLimit = std::numeric_limits<qint64>::max();

    // The encodings the transport asks for: "gzip" (or "x-gzip") and "deflate"; nothing for any other. A gzip
    // body may hold several members, one after another, and zero bytes after the last (as gzip itself takes
    // them). A "deflate" body is a zlib stream, or, as many servers send it, a raw deflate stream without the
    // zlib header; its first two bytes tell which. At most `limit` bytes are inflated.
    static std::unique_ptr<Inflater> forEncoding(QByteArrayView contentEncoding, qint64 limit = noLimit);

    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    ~Inflater();

    // Inflates the next compressed bytes and hands what they give to `out` in chunks. False when `out` wanted
    // no more, the bytes are no stream of the encoding (broken() then says so), or they inflate past the limit
    // (tooLarge() then says so, and nothing past the limit was handed on).
    bool feed(QByteArrayView compressed, const std::function<bool(QByteArrayView)> &out);
    // The bytes fed so far end exactly where a compressed stream ends, or with zero bytes after that end.
    bool ended() const { return m_ended; }
    bool broken() const { return m_broken; }
    bool tooLarge() const { return m_tooLarge; }
    qint64 inflatedBytes() const { return m_inflated; }

private:
    struct Stream;
    explicit Inflater(qint64 limit);
    // Opens the stream once the first bytes of a "deflate" body say whether a zlib header leads it.
    bool open(QByteArrayView start);
    // Takes bytes after the end of a stream: zero bytes, or the next gzip member.
    qsizetype skipPadding(QByteArrayView rest);

    std::unique_ptr<Stream> m_stream;
    qint64 m_limit;
    bool m_ended = false;
    bool m_broken = false;
    bool m_tooLarge = false;
    qint64 m_inflated = 0;
};

} // namespace kov
