#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// The wrapping every frame body passes through. The client scrambles what it sends
// ("__ENCRYPTED" + each byte XOR 0x0B); the server answers scrambled, DES- or AES-encrypted
// as the session's mode says, optionally compressed ("__COMPRESSED" + zlib) inside that.

inline constexpr QByteArrayView kEncryptedMarker = "__ENCRYPTED";
inline constexpr QByteArrayView kCompressedMarker = "__COMPRESSED";
inline constexpr char kScrambleKey = 0x0B;
// The most an incoming compressed payload may inflate to; a larger one is an error.
inline constexpr qsizetype kDefaultMaxInflatedSize = 256 * 1024 * 1024;

// How incoming "__ENCRYPTED" payloads are opened.
enum EncryptionMode : int {
    EncryptionNone = 0,
    EncryptionScrambled = 1,
    EncryptionDes = 2,
    EncryptionAes = 3,
};

bool isValidEncryptionMode(int mode);

// The DES and AES-256 keys of one session, derived from the connect time, the program's name
// and version and the login user name; built at run time and never stored.
struct SessionKeys
{
    QByteArray des; // 8 bytes, empty until built
    QByteArray aes; // 32 bytes, empty until built

    // The 8 bytes of connectTime (IEEE double, little-endian) XOR the first up to 8 bytes of
    // the upper-cased application name, the version without its last three characters and
    // the upper-cased user name, in turn.
    static QByteArray desKey(double connectTime, QStringView appName, QStringView version, QStringView userName);
    // The first 32 bytes, zero-filled, of connectTime as "zzzssnnhh" followed by the
    // application name, the version without its last three characters and the user name,
    // all upper-cased.
    static QByteArray aesKey(double connectTime, QStringView appName, QStringView version, QStringView userName);
    static SessionKeys build(double connectTime, QStringView appName, QStringView version, QStringView userName);
};

// Each byte XOR 0x0B; its own inverse.
QByteArray scramble(QByteArrayView data);

// zlib stream in and out; inflate raises ProtocolError for a damaged stream or one that
// would inflate beyond maxSize.
QByteArray deflatePayload(QByteArrayView data);
QByteArray inflatePayload(QByteArrayView data, qsizetype maxSize = kDefaultMaxInflatedSize);

// Cipher text: a u32 little-endian plain length, then the plain text zero-padded to whole
// blocks and encrypted block by block (ECB; 8-byte blocks for DES, 16 for AES-256).
// Decrypting a block part that is not a whole number of blocks (or too short for its plain
// length) raises ProtocolError "Invalid buffer size for decryption".
QByteArray EncryptStringDES(QByteArrayView plain, QByteArrayView desKey);
QByteArray DecryptStringDES(QByteArrayView payload, QByteArrayView desKey);
QByteArray EncryptStringAES(QByteArrayView plain, QByteArrayView aesKey);
QByteArray DecryptStringAES(QByteArrayView payload, QByteArrayView aesKey);

// Client side. Outgoing: XOR 0x0B behind "__ENCRYPTED" (an empty payload gives the marker
// alone). Incoming: first "__ENCRYPTED" is opened as mode says (mode 0 leaves it as it is),
// then "__COMPRESSED" is inflated; anything else passes unchanged.
QByteArray wrapOutgoing(QByteArrayView payload);
QByteArray unwrapIncoming(const QByteArray &payload, int mode, const SessionKeys &keys,
                          qsizetype maxInflatedSize = kDefaultMaxInflatedSize);

// Server side, the mirror of the two above. A plain payload that begins with one of the
// markers is compressed even when compression is off, so that it cannot be misread.
QByteArray serverUnwrapIncoming(const QByteArray &payload);
QByteArray serverWrapOutgoing(const QByteArray &plain, int mode, bool compress, const SessionKeys &keys);

// What one connection has agreed on about wrapping. Until the client has acknowledged the
// session settings (its coded list 4001) the server sends every payload plain, so the two
// sides never disagree about a mode; the client applies a new mode and keys as soon as the
// settings arrive, and keeps them across a reconnect until new settings come.
struct PayloadState
{
    int mode = EncryptionNone;
    bool compression = false;
    SessionKeys keys;
    bool acknowledged = false;

    QByteArray clientWrap(QByteArrayView plain) const { return wrapOutgoing(plain); }
    QByteArray clientUnwrap(const QByteArray &payload) const { return unwrapIncoming(payload, mode, keys); }
    QByteArray serverWrap(const QByteArray &plain) const
    {
        return acknowledged ? serverWrapOutgoing(plain, mode, compression, keys)
                            : serverWrapOutgoing(plain, EncryptionNone, false, keys);
    }
    QByteArray serverUnwrap(const QByteArray &payload) const { return serverUnwrapIncoming(payload); }
};
