#pragma once

#include <QByteArray>

namespace kov::test {

// `bytes` as a server sends them with Content-Encoding gzip, or deflate (a zlib stream, or, as many servers
// send it, a raw deflate stream without the zlib header), whole.
QByteArray gzipped(const QByteArray &bytes);
QByteArray deflated(const QByteArray &bytes);
QByteArray rawDeflated(const QByteArray &bytes);

// Text that compresses to several kilobytes, so that cutting it in half leaves a stream without its end.
QByteArray sizeableJson();

} // namespace kov::test
