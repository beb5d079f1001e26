#include "core/pbkdf2lanes.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <cstring>

#include <openssl/crypto.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define ZELTO_SHA_LANES 1
#endif

namespace Pbkdf2Lanes {
namespace {

constexpr int kMostLanes = 4;

// A password's job: its key's states, U1, the count of rounds, where the sum goes.
struct Job
{
    const std::uint32_t *inner;
    const std::uint32_t *outer;
    const unsigned char *first;
    int iterations;
    unsigned char *sum;
};

#if defined(ZELTO_SHA_LANES)

#define ZELTO_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

alignas(16) const std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

bool processorHasShaInstructions()
{
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & (1u << 29)) != 0;
}

// The instructions keep SHA-256's state as the words ABEF and CDGH.
ZELTO_SHA_TARGET inline void toShaState(const std::uint32_t *words, __m128i &abef, __m128i &cdgh)
{
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(words)), 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(words + 4)), 0x1B);
    abef = _mm_alignr_epi8(dcba, efgh, 8);
    cdgh = _mm_blend_epi16(efgh, dcba, 0xF0);
}

// The digest's words in order (a b c d, e f g h): the next round's message as it stands.
ZELTO_SHA_TARGET inline void toWords(__m128i abef, __m128i cdgh, __m128i &abcd, __m128i &efgh)
{
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    abcd = _mm_blend_epi16(feba, dchg, 0xF0);
    efgh = _mm_alignr_epi8(dchg, feba, 8);
}

// One compression for each of the N lanes, interleaved step by step.
template <int N> ZELTO_SHA_TARGET inline void compress(__m128i *abef, __m128i *cdgh, const __m128i (*message)[4])
{
    __m128i schedule[N][16];
    __m128i state0[N];
    __m128i state1[N];
    for (int j = 0; j < N; ++j) {
        state0[j] = abef[j];
        state1[j] = cdgh[j];
    }
    for (int i = 0; i < 16; ++i) {
        const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(kRoundConstants + 4 * i));
        for (int j = 0; j < N; ++j) {
            __m128i *w = schedule[j];
            if (i < 4)
                w[i] = message[j][i];
            else
                w[i] = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(w[i - 4], w[i - 3]), _mm_alignr_epi8(w[i - 1], w[i - 2], 4)), w[i - 1]);
            __m128i words = _mm_add_epi32(w[i], k);
            state1[j] = _mm_sha256rnds2_epu32(state1[j], state0[j], words);
            words = _mm_shuffle_epi32(words, 0x0E);
            state0[j] = _mm_sha256rnds2_epu32(state0[j], state1[j], words);
        }
    }
    for (int j = 0; j < N; ++j) {
        abef[j] = _mm_add_epi32(abef[j], state0[j]);
        cdgh[j] = _mm_add_epi32(cdgh[j], state1[j]);
    }
}

template <int N> ZELTO_SHA_TARGET void computeLanes(Job *const *jobs)
{
    // Big-endian bytes to words and back.
    const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // A round's message after the key's block: the digest, then SHA-256's padding for a message
    // of one block and a digest (768 bits).
    const __m128i padding0 = _mm_set_epi32(0, 0, 0, int(0x80000000u));
    const __m128i padding1 = _mm_set_epi32(768, 0, 0, 0);
    __m128i innerAbef[N], innerCdgh[N], outerAbef[N], outerCdgh[N];
    __m128i message[N][4];
    __m128i sum0[N], sum1[N];
    int iterations = jobs[0]->iterations;
    for (int j = 0; j < N; ++j) {
        toShaState(jobs[j]->inner, innerAbef[j], innerCdgh[j]);
        toShaState(jobs[j]->outer, outerAbef[j], outerCdgh[j]);
        message[j][0] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(jobs[j]->first)), byteOrder);
        message[j][1] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(jobs[j]->first + 16)), byteOrder);
        message[j][2] = padding0;
        message[j][3] = padding1;
        sum0[j] = message[j][0];
        sum1[j] = message[j][1];
    }
    for (int round = 1; round < iterations; ++round) {
        __m128i abef[N], cdgh[N];
        for (int j = 0; j < N; ++j) {
            abef[j] = innerAbef[j];
            cdgh[j] = innerCdgh[j];
        }
        compress<N>(abef, cdgh, message);
        for (int j = 0; j < N; ++j) {
            toWords(abef[j], cdgh[j], message[j][0], message[j][1]);
            abef[j] = outerAbef[j];
            cdgh[j] = outerCdgh[j];
        }
        compress<N>(abef, cdgh, message);
        for (int j = 0; j < N; ++j) {
            toWords(abef[j], cdgh[j], message[j][0], message[j][1]);
            sum0[j] = _mm_xor_si128(sum0[j], message[j][0]);
            sum1[j] = _mm_xor_si128(sum1[j], message[j][1]);
        }
    }
    for (int j = 0; j < N; ++j) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(jobs[j]->sum), _mm_shuffle_epi8(sum0[j], byteOrder));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(jobs[j]->sum + 16), _mm_shuffle_epi8(sum1[j], byteOrder));
    }
    // What the rounds leave in these locals is as secret as the key's states.
    OPENSSL_cleanse(innerAbef, sizeof innerAbef);
    OPENSSL_cleanse(innerCdgh, sizeof innerCdgh);
    OPENSSL_cleanse(outerAbef, sizeof outerAbef);
    OPENSSL_cleanse(outerCdgh, sizeof outerCdgh);
    OPENSSL_cleanse(message, sizeof message);
    OPENSSL_cleanse(sum0, sizeof sum0);
    OPENSSL_cleanse(sum1, sizeof sum1);
}

void compute(Job *const *jobs, int count)
{
    switch (count) {
    case 2:
        computeLanes<2>(jobs);
        break;
    case 3:
        computeLanes<3>(jobs);
        break;
    default:
        computeLanes<4>(jobs);
        break;
    }
}

const bool kAvailable = processorHasShaInstructions();

#else

constexpr bool kAvailable = false;

void compute(Job *const *, int) { }

#endif

// The group being gathered: its first job's thread waits for others, then computes them all.
struct Group
{
    Job *jobs[kMostLanes] = {};
    int count = 0;
    bool done = false;
    int waiting = 0; // joined threads that have not yet seen it done (the group lives on the first's stack)
};

QMutex gatherMutex;
QWaitCondition gatherChanged;
Group *gathering = nullptr; // under gatherMutex
// Checks on their way to their rounds (see Expected), under gatherMutex: while there are any,
// the first of a group waits for them, up to kMostGatherMs (a check thread's look-up can wait
// that long for a core on a busy machine; at 100 ms a fifth of a burst's rounds still went
// alone); when none is coming it starts at once. A fixed moment instead grouped few of a burst on a busy machine, whose user look-ups
// before the rounds spread the checks over tens of milliseconds.
int expected = 0;
thread_local bool expectedHere = false;
constexpr int kMostGatherMs = 300;
// Tests' groups: the first also waits this long for others that announced nothing.
int gatherWaitMs = 0;
int gatherMost = kMostLanes;

} // namespace

int lanes()
{
    return kAvailable ? kMostLanes : 1;
}

bool rounds(const std::uint32_t inner[8], const std::uint32_t outer[8], const unsigned char first[32], int iterations,
            unsigned char sum[32])
{
    Job job{inner, outer, first, iterations, sum};
    QMutexLocker lock(&gatherMutex);
    if (expectedHere) {
        expectedHere = false;
        --expected;
    }
    if (Group *group = gathering; group && group->count < gatherMost && group->jobs[0]->iterations == iterations) {
        group->jobs[group->count++] = &job;
        ++group->waiting;
        if (group->count == gatherMost)
            gathering = nullptr;
        gatherChanged.wakeAll();
        while (!group->done)
            gatherChanged.wait(&gatherMutex);
        --group->waiting;
        gatherChanged.wakeAll();
        return true;
    }
    // A group of another count of rounds still gathering goes ahead with what it has.
    Group group;
    group.jobs[group.count++] = &job;
    gathering = &group;
    gatherChanged.wakeAll();
    const QDeadlineTimer most(qMax(kMostGatherMs, gatherWaitMs));
    const QDeadlineTimer quiet(gatherWaitMs);
    while (gathering == &group && group.count < gatherMost && (expected > 0 || !quiet.hasExpired())) {
        if (!gatherChanged.wait(&gatherMutex, expected > 0 ? most : quiet))
            break;
    }
    if (gathering == &group)
        gathering = nullptr;
    // Alone, the general compression (tuned for one message) is the faster.
    if (group.count == 1)
        return false;
    lock.unlock();
    compute(group.jobs, group.count);
    lock.relock();
    group.done = true;
    gatherChanged.wakeAll();
    while (group.waiting > 0)
        gatherChanged.wait(&gatherMutex);
    return true;
}

Expected::Expected()
{
    const QMutexLocker lock(&gatherMutex);
    if (!expectedHere) {
        expectedHere = true;
        ++expected;
    }
}

Expected::~Expected()
{
    const QMutexLocker lock(&gatherMutex);
    if (expectedHere) {
        expectedHere = false;
        --expected;
        gatherChanged.wakeAll();
    }
}

void setGatheringForTests(int waitMs, int most)
{
    const QMutexLocker lock(&gatherMutex);
    gatherWaitMs = waitMs;
    gatherMost = qBound(1, most, kMostLanes);
}

} // namespace Pbkdf2Lanes
