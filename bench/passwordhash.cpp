// A login's password check: the CPU one check of the server's hash (its full rounds) takes,
// against OpenSSL's general PBKDF2 routine over the same password, salt and rounds. A morning's
// logins are mostly these checks: 500 of them on 8 cores take at least 500 x this / 8.
// Thread CPU time, not the clock's: the figure holds on a machine shared with other work.
// Checks that come together share a core's rounds: the CPU of a group of them, per check, is
// printed as well, and is what a burst of logins costs.
// Ends with "password-hash: X ms a check, Y ms each of N together (OpenSSL's PBKDF2: Z ms)".
#include "core/passwordhash.h"
#include "core/pbkdf2lanes.h"

#include <QThread>

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>

#include <openssl/evp.h>

namespace {

double threadCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double processCpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main()
{
    constexpr int kRuns = 10;
    const QString password = QStringLiteral("bench-password-1");
    const QString stored = hashPassword(password);
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts.value(2).toLatin1());
    const QByteArray utf8 = password.toUtf8();
    double serverMs = 0;
    double opensslMs = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double start = threadCpuMs();
        if (!verifyPassword(password, stored)) {
            std::fprintf(stderr, "bench password-hash: the server's check refused its own hash\n");
            return 1;
        }
        const double middle = threadCpuMs();
        unsigned char out[32];
        PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), kPasswordHashIterations, EVP_sha256(), int(sizeof out), out);
        serverMs += middle - start;
        opensslMs += threadCpuMs() - middle;
    }
    // As many checks as a core takes at once, started together and grouped (the first waits
    // for the others): the process's CPU for the group, per check.
    const int together = Pbkdf2Lanes::lanes();
    Pbkdf2Lanes::setGatheringForTests(60'000, together);
    double togetherMs = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<std::unique_ptr<QThread>> threads;
        const double start = processCpuMs();
        for (int i = 0; i < together; ++i) {
            threads.emplace_back(QThread::create([&] { verifyPassword(password, stored); }));
            threads.back()->start();
        }
        for (const auto &thread : threads)
            thread->wait();
        togetherMs += processCpuMs() - start;
    }
    const double eachMs = togetherMs / kRuns / together;
    std::printf("password-hash rounds: %d\n", kPasswordHashIterations);
    std::printf("password-hash OpenSSL's PBKDF2: %.1f ms a check\n", opensslMs / kRuns);
    std::printf("password-hash checks a core computes at once: %d\n", together);
    std::printf("password-hash 500 logins' checks on 8 cores: at least %.1f s\n", eachMs * 500 / 8 / 1000);
    std::printf("password-hash: %.1f ms a check, %.1f ms each of %d together (OpenSSL's PBKDF2: %.1f ms)\n", serverMs / kRuns,
                eachMs, together, opensslMs / kRuns);
    return 0;
}
