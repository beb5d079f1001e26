#pragma once

#include "app/positionalsql.h"

#include <QSet>
#include <QString>
#include <QStringView>

// Decides which SQL texts a client may run, by PostgreSQL's own grammar: exactly one statement
// that is a query (without INTO), VALUES, INSERT, UPDATE, DELETE, MERGE or CALL. Every function
// the statement names, anywhere in it (common table expressions, sub-queries, arguments,
// defaults), must be allowed: a reviewed built-in (PostgreSQL's or orafce's, by name) or one of
// the application's own that the session roles may execute; anything else is refused, however
// harmless. The server's own statements do not pass through here. Texts are read with
// standard_conforming_strings on, as every session runs. Returns the reason for a refusal
// (naming the statement kind or the function), or an empty string when the text may run.
QString statementRefusal(QStringView sql);

// The functions a client's text may name. Set when the server first needs them (before the
// first session runs a statement); until then every text that names a function is refused.
struct SessionFunctions
{
    QSet<QString> builtins; // lower case names, valid in PostgreSQL's and orafce's schemas
    QSet<QString> own;      // lower case "schema.name", and "name" alone for the owner schema
};
void setSessionFunctions(const SessionFunctions &functions);
bool sessionFunctionsSet();
// The server's query for them: rows of a kind ('b' built-in, 'o' own) and a name; $1 and $2
// are the login roles of ordinary and administrators' sessions.
QString sessionFunctionsSql();
// Collects the rows of that query.
void addSessionFunction(SessionFunctions &functions, QStringView kind, const QString &name);

// A client's text as the database gets it (placeholders numbered) with the gate's verdict on
// that text. Clients send the same texts again and again: the answers for recent texts are kept
// (bounded), as the verdict depends on nothing but the text.
struct GatedStatement
{
    PositionalSql positional;
    QString refusal;
};
GatedStatement gateClientStatement(QStringView sql);
