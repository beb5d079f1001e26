#include "bid/webpassword.h"

#include "core/passwordhash.h"

#include <openssl/crypto.h>

#include <crypt.h>

#include <memory>

bool verifyWebPassword(const QString &password, const QString &stored)
{
    if (!stored.startsWith(QLatin1String("$2")))
        return verifyPassword(password, stored);
    const QByteArray setting = stored.toLatin1();
    auto data = std::make_unique<crypt_data>();
    const char *hashed = crypt_r(password.toUtf8().constData(), setting.constData(), data.get());
    // An unusable setting gives a text starting with '*' (or nothing), never the stored hash.
    if (!hashed || qstrlen(hashed) != size_t(setting.size()))
        return false;
    return CRYPTO_memcmp(hashed, setting.constData(), size_t(setting.size())) == 0;
}
