#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One ":name" placeholder in an SQL text: where it starts (at the colon) and its name.
struct SqlParamRef
{
    qsizetype position = 0;
    qsizetype length = 0; // colon included
    QString name;
};

// The ":name" placeholders of an SQL text, in order of appearance. String literals, quoted
// identifiers, comments and dollar-quoted bodies are skipped; "::" casts and ":=" are not
// placeholders.
QList<SqlParamRef> FindSqlParams(QStringView sql);

// The distinct placeholder names in order of first appearance (case-insensitive).
QStringList SqlParamNames(QStringView sql);

// Rebuilds the text with each placeholder replaced by what the function returns for it.
QString ReplaceSqlParams(QStringView sql, const std::function<QString(const SqlParamRef &)> &replacement);

// Whether the statement starts or ends a transaction or works with savepoints (BEGIN, START
// TRANSACTION, COMMIT, END, ROLLBACK, ABORT, SAVEPOINT, RELEASE, PREPARE TRANSACTION).
bool isTransactionControl(QStringView sql);
