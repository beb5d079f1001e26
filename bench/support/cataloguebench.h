#pragma once

// What the catalogue benchmarks share: a report's stored SQL and shared layout, the answers of
// its dialog left at their defaults (every vendor office of the pool's domain, every item, yard
// and company type), the same statement for psql as a session of the pool, and the process's
// peak memory. Header-only, beside poolbench.h.
#include "poolbench.h"

#include "common/paramlist.h"
#include "printing/engine/layout.h"
#include "printing/engine/layoutformat.h"

#include <QDate>
#include <QDir>
#include <QLocale>

#include <sys/resource.h>

#include <algorithm>
#include <optional>

namespace PoolBench {

// A day as the report dialogs send it: 05-NOV-2026.
inline QString DayText(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toUpper();
}

// The SQL stored for a layout file (type 18, every domain).
inline QString CatalogueSql(TestDb &db, const QString &file)
{
    const QString sql = db.value(QStringLiteral("SELECT concat_ws(' ', svalue, svalue1, svalue2, svalue3) FROM quendrix.qx_string "
                                                "WHERE stringtype = 18 AND skey = '*' AND sdesc = upper('%1')").arg(file))
                            .toString();
    if (sql.isEmpty())
        fail(file + QStringLiteral(": no SQL"));
    return sql;
}

// The layout of the shared report folder.
inline Layout SharedLayout(const QString &file)
{
    LayoutReader reader;
    std::optional<Layout> layout = reader.read(QDir(QStringLiteral(ZELTO_SHARED_LAYOUTS)).filePath(file));
    if (!layout)
        fail(QStringLiteral("%1:%2: %3").arg(file).arg(reader.errorLine()).arg(reader.errorString()));
    return *layout;
}

// A catalogue dialog's answers left as they open: every vendor office of the pool's domain, every
// item, yard and company type, the two days as given (empty when the dialog asks none).
inline ParamList CatalogueDefaults(TestDb &db, int pool, const QString &startDate, const QString &endDate)
{
    ParamList params;
    params.add(QStringLiteral("pool_id"), qint64(pool));
    params.add(QStringLiteral("vendor_type"), qint64(0));
    params.add(QStringLiteral("yard_id"), qint64(0));
    params.add(QStringLiteral("predicate"),
               QStringLiteral("select id from pl_orgbox where type=1 and company_id in (select id from pl_company where "
                              "domain_id=%1 and is_vendor=1) ")
                   .arg(db.value(QStringLiteral("SELECT vendor_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(pool)).toInt()));
    params.add(QStringLiteral("items"), QStringLiteral("0,1"));
    params.add(QStringLiteral("start_date"), startDate);
    params.add(QStringLiteral("end_date"), endDate);
    params.add(QStringLiteral("saleline_id"), qint64(0));
    return params;
}

// The statement for psql: run as a session of the pool, the parameters written in (numbers bare,
// texts quoted), longer names first so that one name never eats the head of another.
inline QString SessionSqlForPsql(int pool, QString sql, const ParamList &params)
{
    QList<const ParamItem *> items;
    for (const ParamItem &item : params)
        items << &item;
    std::sort(items.begin(), items.end(), [](const ParamItem *a, const ParamItem *b) { return a->name().size() > b->name().size(); });
    for (const ParamItem *item : std::as_const(items)) {
        const QString value = item->type() == ParamType::Integer
                                  ? item->toString()
                                  : u'\'' + QString(item->toString()).replace(u'\'', QStringLiteral("''")) + u'\'';
        sql.replace(u':' + item->name(), value);
    }
    return QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'u', %1, 'DEMO', 1, false); "
                          "SET ROLE zelto_session_user; ")
               .arg(pool)
        + sql;
}

// The most memory the process has held so far, in MB.
inline double PeakMemoryMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace PoolBench
