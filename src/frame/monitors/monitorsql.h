/*
 * Holds the SQL texts that the sessions window gives to its data sets, one for each grid. The
 * grids and the chart find their columns by the aliases used here, so a renamed alias has to be
 * renamed in the window too.
 */
#pragma once

#include <QString>

// The read-only queries of the database sessions monitor. Database-internal sessions (program
// names beginning with ORACLE) are left out of every count.
namespace MonitorSql {

// The total is repeated on each row, so the chart can read it from whichever row is current. The
// condition on :id holds for any value but null; the window sets 0 before opening.
inline const QString Programs = QStringLiteral(
    "select upper(program) as program, count(1) as sessions,\n"
    "  (select count(1) from v_db_sessions where upper(program) not like 'ORACLE%') as total\n"
    "from v_db_sessions\n"
    "where upper(program) not like 'ORACLE%' and (:id = :id)\n"
    "group by upper(program) order by upper(program)");

inline const QString Computers = QStringLiteral(
    "select upper(nvl(machine,terminal)) as computer, count(1)as sessions,\n"
    "  (select count(1) from v_db_sessions where program not like 'ORACLE%') as total\n"
    "from v_db_sessions\n"
    "where program not like 'ORACLE%'\n"
    "group by upper(nvl(machine,terminal)) order by upper(nvl(machine,terminal))");

// A server with null users adds 0 to the total: 5, null and 7 give 12.
inline const QString Servers = QStringLiteral(
    "select N.*, nvl((select sum(nvl(users,0)) from orvik_servers),0) as total\n"
    "from orvik_servers N order by N.address,N.port");

inline const QString Jobs = QStringLiteral(
    "select J.job,J.schema_user,J.last_date,J.next_date,J.what from dba_jobs J where J.log_user='QUENDRIX'");

// Both dates are cut to the day, so the time of an auction does not matter. A null is_sold counts
// as unsold, and a null willcall is not counted as a will-call.
inline const QString TodaysAuctions = QStringLiteral(
    "select A.id,A.pool_id,P.code as pool_code, A.the_date,A.code as auction_code,A.type,\n"
    "  (select count(1) from pl_auction_inventory AI where AI.auction_id=A.id) as cars_total,\n"
    "  (select count(1) from pl_auction_inventory AI where AI.auction_id=A.id and nvl(AI.is_sold,0)>0) as cars_sold,\n"
    "  (select count(1) from pl_auction_inventory AI where AI.auction_id=A.id and nvl(AI.is_sold,0)=0\n"
    "     and AI.willcall<>'No') as cars_willcall\n"
    "from pl_auction A, pl_pool P\n"
    "where P.id=A.pool_id and trunc(A.the_date)=trunc(sysdate())\n"
    "order by P.id,A.the_date");

} // namespace MonitorSql
