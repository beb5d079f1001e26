#pragma once

#include <QString>

constexpr int ExecuteNoTimeout = -1;
// Starts an executable (params split like a shell command line, working folder = its folder) or
// opens any other existing file, an http(s) or a mailto address with the desktop. With wait, an
// executable is waited for up to timeoutMs (ExecuteNoTimeout: no limit) while events are
// processed, and false means the time ran out. A refused start beeps, shows "Unable to start
// program " + file and returns false. showMode takes the callers' window show codes (1 normal,
// 3 maximised, 7 minimised); started programs here choose their own window state, so it is unused.
bool ExecuteFile(const QString &file, const QString &params, bool wait, int showMode, int timeoutMs);

// Asks every running program of this user whose file name is programName (a script counts by
// its own name, not its interpreter's) to end, as a window is asked to close: the signal is
// sent, nothing waits for it. Returns how many were asked.
int QuitRunningProgram(const QString &programName);
