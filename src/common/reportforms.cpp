/*
 * Decides whether a report parameter may become part of a query's text, by matching it against
 * fixed forms.
 */
#include "common/reportforms.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

// The patterns cover the text from start to end and leave just the integers open: " -3 " passes,
// "17 or 1=1" does not. Case and inner spacing must match exactly.
bool IsReportPredicate(const QString &text)
{
    // The forms the report parameter dialog builds; nothing else may reach an SQL text.
    static const QList<QRegularExpression> forms{
        QRegularExpression(QStringLiteral(
            "^select id from pl_orgbox where type=1 and company_id in \\(select id from pl_company where "
            "domain_id=-?\\d+ and is_vendor=1\\) ?$")),
        QRegularExpression(QStringLiteral("^select id from pl_orgbox where type=1 and company_id=-?\\d+ ?$")),
        QRegularExpression(QStringLiteral(
            "^select id from pl_orgbox where type=1 and id in \\(select child_orgbox_id from "
            "pl_orgbox_relationship where parent_orgbox_id=-?\\d+\\) ?$")),
        QRegularExpression(QStringLiteral("^\\s*-?\\d+\\s*$")),
    };
    if (text.isEmpty())
        return true;
    return std::any_of(forms.cbegin(), forms.cend(), [&](const QRegularExpression &re) { return re.match(text).hasMatch(); });
}

// An exact comparison: "1,0" and "0, 1" are refused.
bool IsReportCodeList(const QString &text)
{
    return text == u"0" || text == u"1" || text == u"0,1";
}
