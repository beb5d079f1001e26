#include "core/passwordhash.h"

#include "core/pbkdf2lanes.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

namespace {

constexpr QLatin1StringView kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored hash may not ask for more work than this; a larger count would let one row stall
// every login attempt.
constexpr int kMaxIterations = 10'000'000;

// PBKDF2-HMAC-SHA256 as RFC 8018 defines it, the same bytes as OpenSSL's PKCS5_PBKDF2_HMAC
// (the tests hold them to it), at half its cost: the key's inner and outer HMAC states are
// made once, and each of the rounds is then two runs of SHA-256's compression over one block
// already padded, where the general routine sets up, pads and finishes an HMAC per round. A
// morning's logins are these rounds on shared cores; the rounds themselves stay as many.
// The compression is OpenSSL's own (with the processor's SHA instructions where it has them).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
void storeDigest(const SHA256_CTX &state, unsigned char *out)
{
    for (int i = 0; i < 8; ++i) {
        const unsigned int word = state.h[i];
        out[4 * i] = static_cast<unsigned char>(word >> 24);
        out[4 * i + 1] = static_cast<unsigned char>(word >> 16);
        out[4 * i + 2] = static_cast<unsigned char>(word >> 8);
        out[4 * i + 3] = static_cast<unsigned char>(word);
    }
}

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    if (iterations < 1 || length < 1)
        return {};
    // The HMAC key: the password, or its digest when it is longer than a block.
    unsigned char key[SHA256_CBLOCK] = {};
    if (password.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char *>(password.constData()), size_t(password.size()), key);
    else
        memcpy(key, password.constData(), size_t(password.size()));
    unsigned char pad[SHA256_CBLOCK];
    SHA256_CTX inner;
    SHA256_CTX outer;
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA256_Init(&inner);
    SHA256_Update(&inner, pad, SHA256_CBLOCK);
    for (int i = 0; i < SHA256_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA256_Init(&outer);
    SHA256_Update(&outer, pad, SHA256_CBLOCK);
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);

    // A round's message after the key's block: a digest, then SHA-256's padding for a message of
    // one block and a digest (768 bits).
    unsigned char block[SHA256_CBLOCK] = {};
    block[SHA256_DIGEST_LENGTH] = 0x80;
    block[SHA256_CBLOCK - 2] = 0x03;
    QByteArray out(length, '\0');
    unsigned char sum[SHA256_DIGEST_LENGTH];
    for (quint32 index = 1; (index - 1) * SHA256_DIGEST_LENGTH < quint32(length); ++index) {
        const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
                                          static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
        SHA256_CTX state = inner;
        SHA256_Update(&state, salt.constData(), size_t(salt.size()));
        SHA256_Update(&state, counter, sizeof counter);
        SHA256_Final(block, &state);
        state = outer;
        SHA256_Update(&state, block, SHA256_DIGEST_LENGTH);
        SHA256_Final(block, &state);
        memcpy(sum, block, SHA256_DIGEST_LENGTH);
        // A stored hash is one block: its rounds run beside other logins' on the same core
        // when others are being checked at the same moment.
        if (!(length <= SHA256_DIGEST_LENGTH && iterations > 1 && Pbkdf2Lanes::lanes() > 1 &&
              Pbkdf2Lanes::rounds(inner.h, outer.h, block, iterations, sum))) {
            for (int round = 1; round < iterations; ++round) {
                state = inner;
                SHA256_Transform(&state, block);
                storeDigest(state, block);
                state = outer;
                SHA256_Transform(&state, block);
                storeDigest(state, block);
                for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
                    sum[i] ^= block[i];
            }
        }
        const int offset = int(index - 1) * SHA256_DIGEST_LENGTH;
        memcpy(out.data() + offset, sum, size_t(qMin(SHA256_DIGEST_LENGTH, length - offset)));
    }
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(sum, sizeof sum);
    OPENSSL_cleanse(block, sizeof block);
    return out;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

QByteArray fromBase64Strict(const QString &text)
{
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return result ? result.decoded : QByteArray();
}

} // namespace

QString hashPassword(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray hash = derive(password.toUtf8(), salt, iterations, kHashBytes);
    if (hash.isEmpty())
        return {};
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

namespace {

// The stored value split into its parts; false for anything not of the scheme's form.
bool parseStored(const QString &stored, int *iterations, QByteArray *salt, QByteArray *hash)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    *iterations = parts.at(1).toInt(&ok);
    if (!ok || *iterations < 1 || *iterations > kMaxIterations)
        return false;
    *salt = fromBase64Strict(parts.at(2));
    *hash = fromBase64Strict(parts.at(3));
    return !salt->isEmpty() && hash->size() == kHashBytes;
}

bool matches(const QString &password, int iterations, const QByteArray &salt, const QByteArray &expected)
{
    const QByteArray actual = derive(password.toUtf8(), salt, iterations, kHashBytes);
    return actual.size() == kHashBytes && CRYPTO_memcmp(actual.constData(), expected.constData(), kHashBytes) == 0;
}

} // namespace

bool verifyPassword(const QString &password, const QString &stored)
{
    int iterations = 0;
    QByteArray salt;
    QByteArray expected;
    if (!parseStored(stored, &iterations, &salt, &expected)) {
        spendPasswordCheckTime(password);
        return false;
    }
    return matches(password, iterations, salt, expected);
}

void spendPasswordCheckTime(const QString &password)
{
    // The check of a stored hash of the usual rounds and sizes, of a random salt. Its result is
    // not read, so the expected value need not be a real hash: deriving one would cost a whole
    // check more, at every server's start.
    static const QByteArray salt = [] {
        QByteArray random(kSaltBytes, '\0');
        RAND_bytes(reinterpret_cast<unsigned char *>(random.data()), kSaltBytes);
        return random;
    }();
    static const QByteArray expected(kHashBytes, '\0');
    matches(password, kPasswordHashIterations, salt, expected);
}
