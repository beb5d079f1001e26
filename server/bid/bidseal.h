#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

#include <openssl/ssl.h>

// The application data records of one TLS 1.3 connection, sealed by the bid server itself once
// the handshake is done. OpenSSL's own write path costs more than the cipher for the small records
// an event makes (its record layer, buffers taken and given back, parameter look-ups per record);
// here the cipher's context is set up once and each record is one nonce, the data and the tag,
// written straight into the I/O thread's buffer from the frames' pieces.
//
// From the moment a sealer exists OpenSSL must write nothing more for the connection: its own
// sequence number would fall behind this one and a nonce would be used twice. The I/O thread's
// BIO refuses such writes and ends the connection.
class BidRecordSealer
{
public:
    // Content types of a record's inner plaintext.
    static constexpr uchar kAlert = 21;
    static constexpr uchar kApplicationData = 23;
    // Bytes a record adds to its plaintext: header, inner content type, tag.
    static constexpr qsizetype kOverhead = 5 + 1 + 16;

    // A sealer for ssl's writes from the server's application traffic secret (as the key log
    // gives it), or null where the connection is not TLS 1.3 with one of the AEAD ciphers sealed
    // here (it then stays with OpenSSL's writes).
    static std::unique_ptr<BidRecordSealer> make(const SSL *ssl, QByteArrayView secret);

    ~BidRecordSealer();
    BidRecordSealer(const BidRecordSealer &) = delete;
    BidRecordSealer &operator=(const BidRecordSealer &) = delete;

    // The most plaintext one record takes (16 KB, or the fragment length the client asked for).
    qsizetype maxPlaintext() const { return m_maxPlaintext; }

    // One record of plaintextSize bytes: begin() appends its header to out and leaves room for
    // the rest, add() seals the pieces in order (their sizes adding up to plaintextSize), finish()
    // closes it. False when the cipher fails; the connection cannot go on then.
    bool begin(QByteArray &out, qsizetype plaintextSize);
    bool add(QByteArrayView piece);
    bool finish(uchar contentType);

private:
    BidRecordSealer() = default;

    EVP_CIPHER_CTX *m_cipher = nullptr;
    uchar m_iv[12] = {};
    quint64 m_sequence = 0;
    qsizetype m_maxPlaintext = 16 * 1024;
    // The record being sealed: its buffer, where the next sealed byte goes and where it ends.
    QByteArray *m_out = nullptr;
    qsizetype m_next = 0;
    qsizetype m_plaintextEnd = 0;
};
