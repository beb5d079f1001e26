/*
 * Derives the write key and IV of a TLS 1.3 traffic secret and seals application records with them
 * through OpenSSL's EVP calls. make() checks the connection, derives both values and leaves the
 * key in a cipher context that serves every later record. A record then takes begin(), add() for
 * its pieces and finish(), which share the buffer and the offsets into it. Records are numbered
 * from 0 and the number goes into the nonce, so the secret must not have sealed anything before,
 * and records must reach the client in the order they were begun.
 */
#include "bidseal.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

namespace {

// HKDF-Expand-Label of TLS 1.3 with an empty context: the key and the IV of a traffic secret.
bool expandLabel(const EVP_MD *digest, QByteArrayView secret, QByteArrayView label, uchar *out, int length)
{
    // Fetched once and kept for the whole process, since a fetch is a costly look-up.
    static EVP_KDF *const hkdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!hkdf)
        return false;
    const QByteArray fullLabel = QByteArrayLiteral("tls13 ") + label;
    // Length in two bytes, then the label and the empty context, each behind its own length byte.
    // A 16-byte "key" gives 00 10, 09, "tls13 key", 00.
    QByteArray info;
    info.append(char(length >> 8)).append(char(length & 0xff));
    info.append(char(fullLabel.size())).append(fullLabel);
    info.append(char(0));
    EVP_KDF_CTX *context = EVP_KDF_CTX_new(hkdf);
    if (!context)
        return false;
    // The traffic secret is already a pseudorandom key, so an extract step would give keys the
    // client does not have.
    int mode = EVP_KDF_HKDF_MODE_EXPAND_ONLY;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char *>(EVP_MD_get0_name(digest)), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char *>(secret.data()), size_t(secret.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    const bool made = EVP_KDF_derive(context, out, size_t(length), params) == 1;
    EVP_KDF_CTX_free(context);
    return made;
}

// The ciphers sealed here: TLS 1.3's AEAD suites with a 12-byte nonce and a 16-byte tag.
const EVP_CIPHER *aeadOf(const SSL_CIPHER *cipher, int *keyLength)
{
    switch (SSL_CIPHER_get_protocol_id(cipher)) {
    case 0x1301: // TLS_AES_128_GCM_SHA256
        *keyLength = 16;
        return EVP_aes_128_gcm();
    case 0x1302: // TLS_AES_256_GCM_SHA384
        *keyLength = 32;
        return EVP_aes_256_gcm();
    case 0x1303: // TLS_CHACHA20_POLY1305_SHA256
        *keyLength = 32;
        return EVP_chacha20_poly1305();
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<BidRecordSealer> BidRecordSealer::make(const SSL *ssl, QByteArrayView secret)
{
    const SSL_CIPHER *cipher = SSL_get_current_cipher(ssl);
    if (SSL_version(ssl) != TLS1_3_VERSION || !cipher || secret.isEmpty())
        return nullptr;
    int keyLength = 0;
    const EVP_CIPHER *aead = aeadOf(cipher, &keyLength);
    const EVP_MD *digest = SSL_CIPHER_get_handshake_digest(cipher);
    // The secret is as long as the suite's hash: 32 bytes for SHA-256, 48 for SHA-384.
    if (!aead || !digest || secret.size() != EVP_MD_get_size(digest))
        return nullptr;
    std::unique_ptr<BidRecordSealer> sealer(new BidRecordSealer);
    uchar key[32];
    const bool keyed = expandLabel(digest, secret, "key", key, keyLength) && expandLabel(digest, secret, "iv", sealer->m_iv, 12);
    sealer->m_cipher = keyed ? EVP_CIPHER_CTX_new() : nullptr;
    // The nonce length can only be set once the cipher is chosen. The key goes in here and stays;
    // begin() supplies just the nonce.
    const bool ready = sealer->m_cipher && EVP_EncryptInit_ex(sealer->m_cipher, aead, nullptr, nullptr, nullptr) == 1
                       && EVP_CIPHER_CTX_ctrl(sealer->m_cipher, EVP_CTRL_AEAD_SET_IVLEN, 12, nullptr) == 1
                       && EVP_EncryptInit_ex(sealer->m_cipher, nullptr, nullptr, key, nullptr) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ready) {
        // Errors left in the thread's queue would mislead a later SSL_get_error() on any
        // connection.
        ERR_clear_error();
        return nullptr;
    }
    // A client that asked for smaller records gets them.
    const SSL_SESSION *session = SSL_get_session(ssl);
    const uint8_t fragment = session ? SSL_SESSION_get_max_fragment_length(session) : TLSEXT_max_fragment_length_DISABLED;
    // The codes run from 1 to 4, each doubling the size: 1 gives 512, 4 gives 512 << 3 = 4096.
    if (fragment >= TLSEXT_max_fragment_length_512 && fragment <= TLSEXT_max_fragment_length_4096)
        sealer->m_maxPlaintext = qsizetype(512) << (fragment - TLSEXT_max_fragment_length_512);
    return sealer;
}

BidRecordSealer::~BidRecordSealer()
{
    EVP_CIPHER_CTX_free(m_cipher);
    OPENSSL_cleanse(m_iv, sizeof m_iv);
}

bool BidRecordSealer::begin(QByteArray &out, qsizetype plaintextSize)
{
    // The last sequence number is given up so that the counter never wraps round to a used nonce.
    if (plaintextSize < 0 || plaintextSize > m_maxPlaintext || m_sequence == ~quint64(0))
        return false;
    const qsizetype start = out.size();
    out.resize(start + plaintextSize + kOverhead);
    uchar *header = reinterpret_cast<uchar *>(out.data()) + start;
    // For 100 bytes of plaintext this is 117, so the header ends in 00 75 and the record takes 122
    // bytes.
    const qsizetype length = plaintextSize + 1 + 16;
    header[0] = kApplicationData; // every TLS 1.3 record says so outside; the real type is inside
    header[1] = 0x03;
    header[2] = 0x03;
    header[3] = uchar(length >> 8);
    header[4] = uchar(length & 0xff);
    // The nonce: the IV with the record's sequence number in its last eight bytes.
    uchar nonce[12];
    std::copy(std::begin(m_iv), std::end(m_iv), nonce);
    // Big-endian: record 258 (0x0102) changes nonce[11] by 02 and nonce[10] by 01.
    for (int i = 0; i < 8; ++i)
        nonce[11 - i] ^= uchar(m_sequence >> (8 * i));
    // Counted before the cipher runs, so a failure cannot leave the number to be used again.
    ++m_sequence;
    int written = 0;
    // With no output buffer the header is only authenticated, as TLS 1.3 asks.
    if (EVP_EncryptInit_ex(m_cipher, nullptr, nullptr, nullptr, nonce) != 1 || EVP_EncryptUpdate(m_cipher, nullptr, &written, header, 5) != 1) {
        ERR_clear_error();
        return false;
    }
    // Only a pointer is kept: out must outlive the record.
    m_out = &out;
    m_next = start + 5;
    m_plaintextEnd = m_next + plaintextSize;
    return true;
}

bool BidRecordSealer::add(QByteArrayView piece)
{
    if (!m_out || m_next + piece.size() > m_plaintextEnd)
        return false;
    if (piece.isEmpty())
        return true;
    int written = 0;
    if (EVP_EncryptUpdate(m_cipher, reinterpret_cast<uchar *>(m_out->data()) + m_next, &written, reinterpret_cast<const uchar *>(piece.data()),
                          int(piece.size()))
        != 1) {
        ERR_clear_error();
        // Ends the record, so that further add() and finish() calls fail too.
        m_out = nullptr;
        return false;
    }
    m_next += written;
    return true;
}

bool BidRecordSealer::finish(uchar contentType)
{
    if (!m_out)
        return false;
    uchar *data = reinterpret_cast<uchar *>(m_out->data());
    int written = 0;
    int last = 0;
    // The content type is the last encrypted byte. The final call must come before the tag can be
    // read.
    const bool sealed = EVP_EncryptUpdate(m_cipher, data + m_next, &written, &contentType, 1) == 1
                        && EVP_EncryptFinal_ex(m_cipher, data + m_next + written, &last) == 1;
    m_next += written + last;
    // Every byte of the plaintext and its type sealed, then the tag behind them.
    const bool whole = sealed && m_next == m_plaintextEnd + 1
                       && EVP_CIPHER_CTX_ctrl(m_cipher, EVP_CTRL_AEAD_GET_TAG, 16, data + m_next) == 1;
    m_out = nullptr;
    if (!whole)
        ERR_clear_error();
    return whole;
}
