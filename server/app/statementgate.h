#pragma once

#include "positionalsql.h"

#include <QString>
#include <QStringView>

// Decides which SQL texts a client may run, by PostgreSQL's own grammar: exactly one statement
// that is a query (without INTO), VALUES, INSERT, UPDATE, DELETE, MERGE or CALL. Every function
// the statement names, anywhere in it (common table expressions, sub-queries, arguments,
// defaults), must lie in the application's schemas or PostgreSQL's and orafce's plain ones, and
// must not be one that changes settings, signals, sleeps, locks by number, reaches files, large
// objects or other backends, or runs SQL text of its own. The server's own statements do not
// pass through here. Texts are read with standard_conforming_strings on, as every session runs.
// Returns the reason for a refusal (naming the statement kind or the function), or an empty
// string when the text may run.
QString statementRefusal(QStringView sql);

// A client's text as the database gets it (placeholders numbered) with the gate's verdict on
// that text. Clients send the same texts again and again: the answers for recent texts are kept
// (bounded), as the verdict depends on nothing but the text.
struct GatedStatement
{
    PositionalSql positional;
    QString refusal;
};
GatedStatement gateClientStatement(QStringView sql);
