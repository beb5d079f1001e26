#pragma once

// What the auctions database tests read and write directly: a statement that says why it failed,
// and the first row of a query as text. Header-only, for the auctions tests.
#include "testdb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

// Runs the statement as the cluster's superuser; a failure is logged with the statement.
inline bool ExecLogged(TestDb &db, const QString &sql)
{
    const bool ok = db.exec(sql);
    if (!ok)
        qWarning("%s: %s", qPrintable(sql), qPrintable(db.error()));
    return ok;
}

// The first row's values joined by commas ("null" for NULL); "<none>" without a row.
inline QString FirstRowText(TestDb &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none>");
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
        values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
    return values.join(u',');
}
