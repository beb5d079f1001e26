/*
 * Unpacks a ZIP archive held in memory into a list of named entries. ReadZipArchive searches
 * backwards for the end record, follows it to the central directory and takes each entry's sizes,
 * CRC and position from there; the local header serves to find where the data begins. read16 and
 * read32 check each offset against the archive's length before reading. A problem found anywhere
 * throws, so the caller gets the whole list or nothing.
 */
#include "frame/update/zipfile.h"

#include "common/zexception.h"

#include <zlib.h>

namespace {

constexpr quint32 kLocalHeader = 0x04034b50;
constexpr quint32 kCentralHeader = 0x02014b50;
constexpr quint32 kEndOfDirectory = 0x06054b50;

[[noreturn]] void damaged(const QString &why)
{
    throw ZException(QStringLiteral("The ZIP archive is damaged: ") + why);
}

// Puts the bytes together lowest first, so neither alignment nor the machine's byte order matters:
// 50 4B 03 04 reads as 0x04034b50. Offsets are 64-bit, so a 32-bit position taken from the archive
// cannot wrap before the check.
quint32 read32(const QByteArray &bytes, qint64 at)
{
    if (at < 0 || at + 4 > bytes.size())
        damaged(QStringLiteral("it ends too early"));
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 read16(const QByteArray &bytes, qint64 at)
{
    if (at < 0 || at + 2 > bytes.size())
        damaged(QStringLiteral("it ends too early"));
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

QByteArray inflateRaw(const QByteArray &packed, qint64 size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits make zlib expect bare deflate data without its own header and checksum,
    // which is how ZIP stores it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        damaged(QStringLiteral("cannot unpack"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // Input and output are both complete buffers, so one call must finish the job. An entry that
    // needs more room than its stated size does not reach Z_STREAM_END; one that yields less fails
    // the count.
    const int result = inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size)
        damaged(QStringLiteral("an entry does not unpack to its size"));
    return out;
}

} // namespace

bool IsZipArchive(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

QList<ZipEntry> ReadZipArchive(const QByteArray &archive, qint64 maxBytes)
{
    // The end-of-directory record lies in the last 64 KiB + 22 bytes (after a comment).
    qint64 end = -1;
    for (qint64 at = archive.size() - 22; at >= 0 && at >= archive.size() - 22 - 0xFFFF; --at) {
        if (read32(archive, at) == kEndOfDirectory) {
            end = at;
            break;
        }
    }
    // An archive shorter than 22 bytes skips the loop and ends here too.
    if (end < 0)
        damaged(QStringLiteral("no directory"));
    const int count = read16(archive, end + 10);
    qint64 at = read32(archive, end + 16);
    QList<ZipEntry> entries;
    qint64 total = 0;
    for (int i = 0; i < count; ++i) {
        if (read32(archive, at) != kCentralHeader)
            damaged(QStringLiteral("a broken directory"));
        const quint16 flags = read16(archive, at + 8);
        const quint16 method = read16(archive, at + 10);
        const quint32 crc = read32(archive, at + 16);
        const qint64 packedSize = read32(archive, at + 20);
        const qint64 size = read32(archive, at + 24);
        const int nameLength = read16(archive, at + 28);
        const int extraLength = read16(archive, at + 30);
        const int commentLength = read16(archive, at + 32);
        const qint64 local = read32(archive, at + 42);
        // mid() would silently shorten a name that runs past the end, so the bounds are checked
        // first.
        if (at + 46 + nameLength > archive.size())
            damaged(QStringLiteral("it ends too early"));
        const QByteArray rawName = archive.mid(at + 46, nameLength);
        const QString name = (flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        // Moves on to the next directory record before the folder test, whose continue would
        // otherwise read the same record again.
        at += 46 + nameLength + extraLength + commentLength;
        if (name.endsWith(u'/'))
            continue;
        if (flags & 0x1)
            throw ZException(QStringLiteral("The ZIP archive holds an encrypted entry: ") + name);
        // Counts the stated sizes before the entry is unpacked, and inflateRaw holds it to that
        // size, so the limit is met before memory is taken.
        total += size;
        if (total > maxBytes)
            throw ZException(QStringLiteral("The ZIP archive unpacks to more than %1 bytes").arg(maxBytes));
        if (read32(archive, local) != kLocalHeader)
            damaged(QStringLiteral("a broken entry"));
        // The local header's own name and extra lengths are used, because its extra field may
        // differ in length from the directory's.
        const qint64 data = local + 30 + read16(archive, local + 26) + read16(archive, local + 28);
        if (data + packedSize > archive.size())
            damaged(QStringLiteral("it ends too early"));
        const QByteArray packed = archive.mid(data, packedSize);
        ZipEntry entry{name, {}};
        // A stored entry must have equal packed and unpacked sizes; otherwise it falls through to
        // the refusal below.
        if (method == 0 && packedSize == size)
            entry.data = packed;
        else if (method == 8)
            entry.data = inflateRaw(packed, size);
        else
            throw ZException(QStringLiteral("The ZIP archive uses an unknown compression for ") + name);
        if (quint32(crc32(0L, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size()))) != crc)
            damaged(QStringLiteral("the CRC of %1 does not match").arg(name));
        entries.append(entry);
    }
    return entries;
}
