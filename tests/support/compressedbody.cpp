#include "compressedbody.h"

#include <zlib.h>

namespace kov::test {

namespace {

QByteArray compress(const QByteArray &bytes, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("compressedbody: deflateInit2 failed");
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        qFatal("compressedbody: deflate did not finish");
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray gzipped(const QByteArray &bytes)
{
    return compress(bytes, MAX_WBITS + 16);
}

QByteArray deflated(const QByteArray &bytes)
{
    return compress(bytes, MAX_WBITS);
}

QByteArray rawDeflated(const QByteArray &bytes)
{
    return compress(bytes, -MAX_WBITS);
}

QByteArray sizeableJson()
{
    QByteArray json = "{\"items\":[";
    for (int i = 0; i < 2000; ++i)
        json +=
            "{\"id\":" + QByteArray::number(i * 7919 % 10007) + ",\"name\":\"item " + QByteArray::number(i) + "\"},";
    json += "{}]}";
    return json;
}

} // namespace kov::test
