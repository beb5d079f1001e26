#pragma once

#include "common/paramlist.h"

#include <optional>

class Session;

// The most database sessions one request 9998/9999 may hold, and the longest it may hold them.
inline constexpr int kMaxBurnerSessions = 10;
inline constexpr int kMaxBurnerDelaySeconds = 30;

// The server test's "session burner" (requests 9998 and 9999, positions 0 and 1: sessions and
// delay in seconds): opens that many database sessions as the user, holds them for the delay,
// closes them and answers. Administrators only, one at a time per session, capped.
std::optional<ParamList> sessionBurner(Session &session, qint32 number, quint32 requestId, const ParamList &params);
