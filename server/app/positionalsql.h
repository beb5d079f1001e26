#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A statement whose ":name" parameters became "$1", "$2", ... in the order of their first
// appearance; the same name (in any case) shares one number.
struct PositionalSql
{
    QString sql;
    QStringList names; // names.at(i) is bound to $(i + 1)

    bool operator==(const PositionalSql &other) const = default;
};

// Rewrites the ":name" placeholders that PostgreSQL's own lexer finds (outside literals, quoted
// identifiers, comments and dollar-quoted bodies, read exactly as the database reads them;
// "::" casts and ":=" stay as they are). A text the lexer cannot read stays as it is.
PositionalSql toPositionalParameters(QStringView sql);
