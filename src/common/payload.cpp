/*
 * Wraps frame bodies for the wire and opens them again, using text markers, an XOR scramble, DES
 * or AES, and zlib. serverWrapOutgoing compresses first and encrypts second, and unwrapIncoming
 * undoes the two steps in the opposite order; the way from client to server is scrambled and
 * nothing more. Both ciphers share one layout, which paddedPlain lays out and cipherBlocks takes
 * apart, and they transform a buffer in place. The keys come from SessionKeys and have to turn out
 * the same on both sides, so a change to their derivation must be made at both ends together.
 * Nothing is kept between calls.
 */
#include "common/payload.h"

#include "common/daycount.h"
#include "common/protocolerror.h"

#include <QString>
#include <QtEndian>

#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <memory>

// Single DES is only in OpenSSL 3's legacy provider when used through EVP; the low-level
// DES_* functions still work without it and are used here, with their deprecation silenced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/des.h>
#pragma GCC diagnostic pop

namespace {

constexpr qsizetype kDesBlock = 8;
constexpr qsizetype kAesBlock = 16;

[[noreturn]] void invalidBufferSize()
{
    throw ProtocolError(QStringLiteral("Invalid buffer size for decryption"));
}

// "1.2.345" gives "1.2."; a version of three characters or fewer gives an empty array and so adds
// nothing to either key.
QByteArray versionWithoutLastThree(QStringView version)
{
    return version.size() > 3 ? version.chopped(3).toUtf8() : QByteArray();
}

// Splits a cipher payload into its plain length and its whole blocks.
QByteArrayView cipherBlocks(QByteArrayView payload, qsizetype blockSize, quint32 *plainLength)
{
    if (payload.size() < 4)
        invalidBufferSize();
    *plainLength = qFromLittleEndian<quint32>(payload.data());
    // What follows the length may be empty: a payload of just four zero bytes is the encrypted
    // form of an empty text.
    const QByteArrayView blocks = payload.sliced(4);
    // Ten bytes under DES arrive as a length of 10 and 16 bytes of blocks, which passes. A length
    // above the block bytes is refused here, because the decrypting functions later cut their
    // output to it.
    if (blocks.size() % blockSize != 0 || qsizetype(*plainLength) > blocks.size())
        invalidBufferSize();
    return blocks;
}

// The plain length followed by the plain text zero-padded to whole blocks; the blocks are then
// encrypted in place.
QByteArray paddedPlain(QByteArrayView plain, qsizetype blockSize)
{
    // The length must fit the 32-bit prefix, also after rounding up to a whole block.
    if (plain.size() > qsizetype(std::numeric_limits<quint32>::max()) - blockSize)
        throw ProtocolError(QStringLiteral("A payload of %1 bytes is too large to encrypt").arg(plain.size()));
    // Rounds up: with 8-byte blocks 10 becomes (10 + 7) / 8 * 8 = 16, while 16 stays 16 and 0
    // stays 0, so no extra block is added to a text that already fits.
    const qsizetype padded = (plain.size() + blockSize - 1) / blockSize * blockSize;
    QByteArray out(4 + padded, '\0');
    qToLittleEndian(quint32(plain.size()), out.data());
    if (!plain.isEmpty())
        std::memcpy(out.data() + 4, plain.data(), size_t(plain.size()));
    return out;
}

// Encrypts or decrypts in place. The size must be a multiple of eight, since the loop handles a
// full block at every step; paddedPlain and cipherBlocks see to that for the two callers.
void desBlocks(char *data, qsizetype size, QByteArrayView key, int direction)
{
    // Keys are empty until SessionKeys::build has run, so this also catches a cipher mode used
    // before there are keys.
    if (key.size() != kDesBlock)
        throw ProtocolError(QStringLiteral("No DES session key"));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key.data(), kDesBlock);
    DES_key_schedule schedule;
    // The unchecked variant takes the key bytes as they are. A derived key has arbitrary parity
    // bits, which the checking variant would reject.
    DES_set_key_unchecked(&keyBlock, &schedule);
    for (qsizetype offset = 0; offset < size; offset += kDesBlock) {
        auto *block = reinterpret_cast<DES_cblock *>(data + offset);
        DES_ecb_encrypt(block, block, &schedule, direction);
    }
#pragma GCC diagnostic pop
}

// Deleter for unique_ptr, so that the context is also released when aesBlocks throws.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// Works in place on whole 16-byte blocks, like desBlocks. The key is checked before the size, so a
// missing key is reported even for an empty text.
void aesBlocks(char *data, qsizetype size, QByteArrayView key, bool encrypt)
{
    if (key.size() != 32)
        throw ProtocolError(QStringLiteral("No AES session key"));
    if (size == 0)
        return;
    // EVP takes the length as an int, so larger sizes are refused before the cast further down.
    if (size > qsizetype(std::numeric_limits<int>::max()) - kAesBlock)
        throw ProtocolError(QStringLiteral("A payload of %1 bytes is too large to encrypt").arg(size));
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.data());
    auto *bytes = reinterpret_cast<unsigned char *>(data);
    int written = 0;
    // Padding is switched off because paddedPlain has already filled the last block. With it on,
    // decryption would hold back the final block and written would fall short of size. Whole
    // blocks without padding leave nothing over, hence no final call.
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
        || EVP_CipherUpdate(context.get(), bytes, &written, bytes, int(size)) != 1 || written != int(size))
        throw ProtocolError(QStringLiteral("AES cipher failure"));
}

struct InflateEnd
{
    void operator()(z_stream *stream) const { inflateEnd(stream); }
};

} // namespace

// Takes a plain int so that a value can be tested before it is used as a mode. It relies on the
// modes being consecutive from 0 to 3; one added after EncryptionAes must move the upper bound.
bool isValidEncryptionMode(int mode)
{
    return mode >= EncryptionNone && mode <= EncryptionAes;
}

QByteArray SessionKeys::desKey(double connectTime, QStringView appName, QStringView version, QStringView userName)
{
    QByteArray key(kDesBlock, '\0');
    quint64 bits;
    std::memcpy(&bits, &connectTime, sizeof bits);
    // Fixes the byte order, so that machines of either endianness derive the same key.
    qToLittleEndian(bits, key.data());
    // A short part changes just the leading bytes: "AB" XORs 0x41 into byte 0 and 0x42 into byte
    // 1. Bytes of a part beyond the eighth are ignored.
    const auto mix = [&key](const QByteArray &part) {
        for (qsizetype i = 0; i < qMin<qsizetype>(kDesBlock, part.size()); ++i)
            key[i] = char(key.at(i) ^ part.at(i));
    };
    mix(appName.toString().toUpper().toUtf8());
    // The version goes in with its case unchanged here, whereas aesKey upper-cases it with the
    // rest.
    mix(versionWithoutLastThree(version));
    mix(userName.toString().toUpper().toUtf8());
    return key;
}

QByteArray SessionKeys::aesKey(double connectTime, QStringView appName, QStringView version, QStringView userName)
{
    const qint64 ms = msecsOfDay(connectTime);
    // 45296789 ms after midnight is 12:34:56.789 and gives "789563412": milliseconds, seconds,
    // minutes, hours.
    const QString time = QString::asprintf("%03d%02d%02d%02d", int(ms % 1000), int(ms / 1000 % 60),
                                           int(ms / 60000 % 60), int(ms / 3600000));
    const QByteArray text = (time + appName + QString::fromUtf8(versionWithoutLastThree(version)) + userName)
                                .toUpper()
                                .toUtf8();
    QByteArray key(32, '\0');
    // The cut is made on UTF-8 bytes, not characters. A shorter text leaves the zeros of the fill
    // in place.
    std::memcpy(key.data(), text.constData(), size_t(qMin<qsizetype>(32, text.size())));
    return key;
}

// Builds both keys from the same inputs, so the mode can be chosen separately from the keys.
SessionKeys SessionKeys::build(double connectTime, QStringView appName, QStringView version, QStringView userName)
{
    return {desKey(connectTime, appName, version, userName), aesKey(connectTime, appName, version, userName)};
}

QByteArray scramble(QByteArrayView data)
{
    QByteArray out(data.size(), Qt::Uninitialized);
    const char *in = data.data();
    char *to = out.data();
    for (qsizetype i = 0; i < data.size(); ++i)
        to[i] = char(in[i] ^ kScrambleKey);
    return out;
}

QByteArray deflatePayload(QByteArrayView data)
{
    // The fastest level: a long list's chunks are compressed as fast as the database gives the
    // rows, and they are mostly null bitmaps and repeated codes, which it packs nearly as well.
    uLongf size = compressBound(uLong(data.size()));
    // compressBound gives the worst case, so the output cannot run out of room. compress2 then
    // replaces size with the length really used, to which the buffer is cut.
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.data()),
                  uLong(data.size()), Z_BEST_SPEED)
        != Z_OK)
        throw ProtocolError(QStringLiteral("Compression failed"));
    out.truncate(qsizetype(size));
    return out;
}

QByteArray inflatePayload(QByteArrayView data, qsizetype maxSize)
{
    // The input is handed to zlib in one piece, and avail_in is a uInt.
    if (data.size() > qsizetype(std::numeric_limits<uInt>::max()))
        throw ProtocolError(QStringLiteral("Compressed payload too large"));
    // Zeroing the stream selects zlib's default allocator, which inflateInit looks at.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw ProtocolError(QStringLiteral("Cannot start decompression"));
    // Made after inflateInit has succeeded, so that inflateEnd runs on an initialised stream,
    // whichever way the function is left.
    const std::unique_ptr<z_stream, InflateEnd> guard(&stream);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());

    // One byte beyond the limit tells a payload of exactly maxSize from a larger one.
    const qsizetype limit = maxSize + 1;
    QByteArray out;
    qsizetype produced = 0;
    for (;;) {
        if (produced == out.size()) {
            // With 100 input bytes and maxSize 5000 the buffer is 4096 bytes first and then 5001,
            // as doubling to 8192 is capped by the limit.
            const qsizetype grown = qMin(limit, qMax<qsizetype>(4096, qMax(out.size() * 2, data.size() * 4)));
            if (grown <= out.size())
                throw ProtocolError(QStringLiteral("Compressed payload inflates beyond %1 bytes").arg(maxSize));
            out.resize(grown);
        }
        const qsizetype room = qMin<qsizetype>(out.size() - produced, std::numeric_limits<uInt>::max());
        // The address is taken anew on each pass, because resize may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        stream.avail_out = uInt(room);
        const int result = inflate(&stream, Z_NO_FLUSH);
        produced += room - qsizetype(stream.avail_out);
        // Tested before the end of the stream, so a stream that finishes exactly one byte over the
        // limit is refused too.
        if (produced > maxSize)
            throw ProtocolError(QStringLiteral("Compressed payload inflates beyond %1 bytes").arg(maxSize));
        if (result == Z_STREAM_END)
            break;
        // Z_BUF_ERROR means no progress was possible rather than bad data; the checks below find
        // out whether room or input was lacking.
        if (result != Z_OK && result != Z_BUF_ERROR)
            throw ProtocolError(QStringLiteral("Damaged compressed payload"));
        // Out of room: grow and go on. Room left but no progress: the input ran out.
        if (stream.avail_out == 0)
            continue;
        if (result == Z_BUF_ERROR || stream.avail_in == 0)
            throw ProtocolError(QStringLiteral("Truncated compressed payload"));
    }
    // The payload has to be one zlib stream and nothing else.
    if (stream.avail_in != 0)
        throw ProtocolError(QStringLiteral("Garbage after compressed payload"));
    out.truncate(produced);
    return out;
}

QByteArray EncryptStringDES(QByteArrayView plain, QByteArrayView desKey)
{
    QByteArray out = paddedPlain(plain, kDesBlock);
    // Skips the four length bytes, which stay readable because decryption needs them first.
    desBlocks(out.data() + 4, out.size() - 4, desKey, DES_ENCRYPT);
    return out;
}

QByteArray DecryptStringDES(QByteArrayView payload, QByteArrayView desKey)
{
    quint32 plainLength = 0;
    const QByteArrayView blocks = cipherBlocks(payload, kDesBlock, &plainLength);
    // A copy, since the cipher works in place and the payload is a view of the caller's bytes.
    QByteArray out = blocks.toByteArray();
    desBlocks(out.data(), out.size(), desKey, DES_DECRYPT);
    // Cuts off the zero padding by the stored length; looking for trailing zeros instead would
    // damage a text that ends in zeros itself.
    out.truncate(qsizetype(plainLength));
    return out;
}

QByteArray EncryptStringAES(QByteArrayView plain, QByteArrayView aesKey)
{
    // Twenty bytes of text give 4 + 32 = 36 bytes.
    QByteArray out = paddedPlain(plain, kAesBlock);
    aesBlocks(out.data() + 4, out.size() - 4, aesKey, true);
    return out;
}

QByteArray DecryptStringAES(QByteArrayView payload, QByteArrayView aesKey)
{
    quint32 plainLength = 0;
    const QByteArrayView blocks = cipherBlocks(payload, kAesBlock, &plainLength);
    QByteArray out = blocks.toByteArray();
    aesBlocks(out.data(), out.size(), aesKey, false);
    out.truncate(qsizetype(plainLength));
    return out;
}

QByteArray wrapOutgoing(QByteArrayView payload)
{
    QByteArray out;
    out.reserve(kEncryptedMarker.size() + payload.size());
    out.append(kEncryptedMarker);
    out.append(scramble(payload));
    return out;
}

QByteArray unwrapIncoming(const QByteArray &payload, int mode, const SessionKeys &keys, qsizetype maxInflatedSize)
{
    QByteArray data = payload;
    // A payload without the marker is accepted in whatever mode is set, so one the server still
    // sent plain can be read after the client has taken on new settings.
    if (data.startsWith(kEncryptedMarker)) {
        const QByteArrayView sealed = QByteArrayView(payload).sliced(kEncryptedMarker.size());
        switch (mode) {
        case EncryptionNone:
            break;
        case EncryptionScrambled:
            data = scramble(sealed);
            break;
        case EncryptionDes:
            data = DecryptStringDES(sealed, keys.des);
            break;
        case EncryptionAes:
            data = DecryptStringAES(sealed, keys.aes);
            break;
        default:
            throw ProtocolError(QStringLiteral("Unknown encryption mode %1").arg(mode));
        }
    }
    // One layer is inflated and its result is not looked at again. serverWrapOutgoing depends on
    // this when it compresses a body that begins with a marker.
    if (data.startsWith(kCompressedMarker))
        data = inflatePayload(QByteArrayView(data).sliced(kCompressedMarker.size()), maxInflatedSize);
    return data;
}

// Needs neither mode nor keys, because wrapOutgoing scrambles whatever the session's mode is.
QByteArray serverUnwrapIncoming(const QByteArray &payload)
{
    if (!payload.startsWith(kEncryptedMarker))
        return payload;
    return scramble(QByteArrayView(payload).sliced(kEncryptedMarker.size()));
}

QByteArray serverWrapOutgoing(const QByteArray &plain, int mode, bool compress, const SessionKeys &keys)
{
    // A body that itself begins with a marker would be mistaken for a wrapped one; compressing
    // it puts a real marker in front, so the client gets back exactly what was sent.
    const bool startsWithMarker = plain.startsWith(kCompressedMarker) || plain.startsWith(kEncryptedMarker);
    const QByteArray inner = compress || startsWithMarker ? kCompressedMarker.toByteArray() + deflatePayload(plain) : plain;
    // A 5-byte body sent uncompressed under DES takes 11 marker bytes, 4 length bytes and one
    // block of 8, together 23.
    switch (mode) {
    case EncryptionNone:
        return inner;
    case EncryptionScrambled:
        return kEncryptedMarker.toByteArray() + scramble(inner);
    case EncryptionDes:
        return kEncryptedMarker.toByteArray() + EncryptStringDES(inner, keys.des);
    case EncryptionAes:
        return kEncryptedMarker.toByteArray() + EncryptStringAES(inner, keys.aes);
    default:
        throw ProtocolError(QStringLiteral("Unknown encryption mode %1").arg(mode));
    }
}
