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

// Finds ":name" outside string literals, quoted identifiers, comments and dollar-quoted
// bodies; "::" casts and ":=" stay as they are. Names are a letter or underscore followed by
// letters, digits, "_" or "$".
PositionalSql toPositionalParameters(QStringView sql);

// Whether the statement starts or ends a transaction or works with savepoints (BEGIN, START
// TRANSACTION, COMMIT, END, ROLLBACK, ABORT, SAVEPOINT, RELEASE, PREPARE TRANSACTION).
bool isTransactionControl(QStringView sql);
