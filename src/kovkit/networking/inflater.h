#pragma once

// Inflates a body sent with Content-Encoding gzip or deflate, bit by bit as it arrives, and tells a
// compressed stream that reached its end from one that was cut short: a compressed stream says where it ends,
// whatever the HTTP framing around it claimed.

#include <QByteArrayView>

#include <functional>
#include <memory>

namespace kov {

class Inflater
{
public:
    // The encodings the transport asks for: "gzip" (or "x-gzip") and "deflate"; nothing for any other.
    static std::unique_ptr<Inflater> forEncoding(QByteArrayView contentEncoding);

    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;
    ~Inflater();

    // Inflates the next compressed bytes and hands what they give to `out` in chunks. False when `out` wanted
    // no more or the bytes are no stream of the encoding (broken() then says so).
    bool feed(QByteArrayView compressed, const std::function<bool(QByteArrayView)> &out);
    // The bytes fed so far end exactly where a compressed stream ends.
    bool ended() const { return m_ended; }
    bool broken() const { return m_broken; }
    qint64 inflatedBytes() const { return m_inflated; }

private:
    struct Stream;
    Inflater();

    std::unique_ptr<Stream> m_stream;
    bool m_ended = false;
    bool m_broken = false;
    qint64 m_inflated = 0;
};

} // namespace kov
