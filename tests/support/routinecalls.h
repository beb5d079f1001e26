#pragma once

// The catalogue's calls between the project's own routines, for the tests that follow what a
// routine reaches through the routines it calls (the money writes of tst_settledmoney_db, the
// writes of BEFORE triggers of tst_sessionwrites_db). Header-only.
#include <QString>

// Two CTEs for a query that first defines "own" (oid, proname, prosrc, prosecdef, one row per own
// routine): "calls" (caller, callee), a routine naming another by name followed by "(", and
// "reach" (start, oid), every routine a start reaches through its calls, itself included. With
// sameRightsOnly, a callee of its owner's rights ends a chain (what it calls runs with the
// owner's rights whoever called it); else every callee is followed.
inline QString RoutineCallsCtes(bool sameRightsOnly)
{
    return QStringLiteral(R"sql(
calls AS (
    SELECT DISTINCT o.oid AS caller, g.oid AS callee
    FROM own o, regexp_matches(o.prosrc, '([A-Za-z_][A-Za-z0-9_]*)\s*\(', 'g') AS m
    JOIN own g ON g.proname = lower(m[1])
    WHERE g.oid <> o.oid),
reach(start, oid) AS (
    SELECT o.oid, o.oid FROM own o
    UNION
    SELECT r.start, c.callee FROM reach r JOIN calls c ON c.caller = r.oid JOIN own g ON g.oid = c.callee %1)
)sql")
        .arg(sameRightsOnly ? QStringLiteral("AND NOT g.prosecdef") : QString());
}
