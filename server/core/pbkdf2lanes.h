#pragma once

#include <cstdint>

// The rounds of PBKDF2-HMAC-SHA256 (one 32-byte block) for several passwords at once, on one
// core. Each round is two SHA-256 compressions, each waiting on the one before it: a core with
// the processor's SHA instructions spends most of a round waiting for the previous
// instruction's result. Two to four independent passwords interleaved fill those waits, so a
// burst of logins costs the machine a third to a half of the CPU it did one at a time, with
// the same rounds and the same bytes.
//
// Checks that reach their rounds at about the same time (on the login check threads) are
// joined: the first waits for others of the same count of rounds while more are on their way,
// then computes them all while the others wait for their result.
namespace Pbkdf2Lanes {

// How many passwords one core works on at once: 4 with the SHA instructions, else 1 (and
// rounds() is not to be called).
int lanes();

// Rounds 2..iterations of the first block: inner and outer are the HMAC key's states after
// its block (SHA-256's eight words), first is U1; sum receives U1 ^ U2 ^ ... ^ Uc. Returns
// false, computing nothing, when no other check came to share the core: the caller computes
// a lone password's rounds itself.
bool rounds(const std::uint32_t inner[8], const std::uint32_t outer[8], const unsigned char first[32], int iterations,
            unsigned char sum[32]);

// Held by a thread while it checks a login that will soon reach its rounds (the user looked
// up first): a group's first waits for such checks rather than going alone.
class Expected
{
public:
    Expected();
    ~Expected();
    Expected(const Expected &) = delete;
    Expected &operator=(const Expected &) = delete;
};

// For tests: how long the first of a group waits for others that announced nothing (ms), and
// the most that join.
void setGatheringForTests(int waitMs, int most);

} // namespace Pbkdf2Lanes
