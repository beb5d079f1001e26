/*
 * Joins the pieces of an export's query and writes three named parameters into it as text, leaving
 * other markers in place for binding. A value that fails its form check ends the work with a
 * refusal and an empty sql.
 */
#include "app/storedexport.h"

#include "common/reportforms.h"

#include <QRegularExpression>

StoredExportText ComposeStoredExport(const QString &svalue, const QString &svalue1, const QString &svalue3,
                                     const ParamList &params)
{
    StoredExportText result;
    QString sql = svalue;
    if (svalue1.trimmed().toUpper() != u"NO_COLUMN_NAMES")
        sql += u'\n' + svalue1;
    sql += u'\n' + svalue3;

    const std::pair<const char *, bool (*)(const QString &)> written[] = {
        {"predicate", &IsReportPredicate}, {"items", &IsReportCodeList}, {"parties", &IsReportCodeList}};
    for (const auto &[name, fixedForm] : written) {
        // The \b keeps longer names apart: :items matches in "IN (:ITEMS)" but not in ":items2".
        const QRegularExpression marker(QStringLiteral(":%1\\b").arg(QLatin1String(name)),
                                        QRegularExpression::CaseInsensitiveOption);
        if (!sql.contains(marker))
            continue;
        const ParamItem *item = params.find(QLatin1String(name));
        // A missing parameter counts as empty: it skips the form check, and "IN (:items)" becomes
        // "IN (NULL)".
        const QString value = item ? item->toString().trimmed() : QString();
        if (!value.isEmpty() && !fixedForm(value)) {
            result.refusal = QStringLiteral("The export's parameter %1 is not in a form it accepts").arg(QLatin1String(name));
            return result;
        }
        sql.replace(marker, value.isEmpty() ? QStringLiteral("NULL") : value);
    }
    result.sql = sql;
    return result;
}
