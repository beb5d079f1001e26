#include "frame/ucl/crc32.h"

#include <zlib.h>

#include <limits>

quint32 Crc32(QByteArrayView data, quint32 crc)
{
    auto bytes = reinterpret_cast<const Bytef *>(data.data());
    qsizetype left = data.size();
    uLong result = crc;
    // zlib takes the length as uInt; feed large buffers in pieces.
    while (left > 0) {
        const auto chunk = static_cast<uInt>(qMin<qsizetype>(left, std::numeric_limits<uInt>::max()));
        result = ::crc32(result, bytes, chunk);
        bytes += chunk;
        left -= chunk;
    }
    return static_cast<quint32>(result);
}
