/*
 * Turns passwords into salted PBKDF2 hashes and checks passwords against them. A stored value is
 * four parts joined by dollar signs (scheme, iteration count, base64 salt, base64 hash);
 * hashPassword writes that form and parseStored reads it back. Both directions go through derive,
 * and a check takes its iteration count and salt from the stored value, so hashes made with
 * different counts can stand side by side.
 */
#include "passwordhash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr QLatin1StringView kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored hash may not ask for more work than this; a larger count would let one row stall
// every login attempt.
constexpr int kMaxIterations = 10'000'000;

// An empty array means the derivation failed; callers test the size before using the result.
QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return {};
    return out;
}

// Bad base64 and empty text both give an empty array, which parseStored refuses either way.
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
    // The base64 alphabet has no dollar sign, so a well-formed value splits into exactly four
    // parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    *iterations = parts.at(1).toInt(&ok);
    if (!ok || *iterations < 1 || *iterations > kMaxIterations)
        return false;
    *salt = fromBase64Strict(parts.at(2));
    *hash = fromBase64Strict(parts.at(3));
    // matches compares kHashBytes bytes without looking at the length of the expected hash, so the
    // length must be settled here.
    return !salt->isEmpty() && hash->size() == kHashBytes;
}

bool matches(const QString &password, int iterations, const QByteArray &salt, const QByteArray &expected)
{
    const QByteArray actual = derive(password.toUtf8(), salt, iterations, kHashBytes);
    // The size test catches a failed derivation. CRYPTO_memcmp takes the same time wherever the
    // first difference lies.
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
    // Made once, on the first call, and kept for the life of the process. The result of the
    // comparison is dropped, as only the work counts.
    static const QString reference = hashPassword(QStringLiteral("no user has this"));
    int iterations = 0;
    QByteArray salt;
    QByteArray expected;
    if (parseStored(reference, &iterations, &salt, &expected))
        matches(password, iterations, salt, expected);
}
