#include "positionalsql.h"

#include "common/sqlparams.h"

PositionalSql toPositionalParameters(QStringView sql)
{
    PositionalSql out;
    out.sql = ReplaceSqlParams(sql, [&out](const SqlParamRef &ref) -> QString {
        qsizetype slot = -1;
        for (qsizetype k = 0; k < out.names.size() && slot < 0; ++k) {
            if (out.names.at(k).compare(ref.name, Qt::CaseInsensitive) == 0)
                slot = k;
        }
        if (slot < 0) {
            out.names.append(ref.name);
            slot = out.names.size() - 1;
        }
        return QLatin1Char('$') + QString::number(slot + 1);
    });
    return out;
}
