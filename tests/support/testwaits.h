#pragma once

// How long a test waits for an event it needs (a reply, a process ending, a window changing, a
// server starting) before it calls the wait a hang. A wait ends as soon as its event comes, so
// the limit costs nothing when all is well; it is long because a loaded machine (a parallel test
// run beside other builds) can take many seconds for what takes milliseconds alone. A test that
// checks that something does not happen waits for a later event instead of for a fixed time.
inline constexpr int kHangMs = 120'000;
