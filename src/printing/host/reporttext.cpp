/*
 * Splits, quotes and checks the texts that reach a report as items, variables or parameters. The
 * functions share no state. CheckReportParam picks the rule by the parameter's name and answers
 * with a message instead of throwing, so its caller has to test for an empty result.
 */
#include "printing/host/reporttext.h"

#include "printing/engine/layout.h"

#include <QRegularExpression>

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isSeparator = [](QChar c) { return c == u',' || c.isSpace(); };
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        // The text a b,"c, ""d""" gives the three items a, b and c, "d". An item may end up empty:
        // a,,b gives a, an empty item and b, because the second comma is met before any character
        // is taken.
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && !isSeparator(text.at(i)))
                item += text.at(i++);
        }
        items << item;
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i < n && text.at(i) == u',') {
            ++i;
            // A comma at the very end still ends an (empty) item.
            if (i >= n)
                items << QString();
        }
    }
    return items;
}

QString QuoteVariableValue(const QString &value)
{
    if (value.isEmpty())
        return value;
    // The quotes a caller put around the value are its own; everything between them is text,
    // so an apostrophe inside (O'Brien) is doubled rather than ending the text early.
    QString inner = value;
    // A lone quote is removed here and leaves an empty text, so the test at the end does not
    // remove it twice.
    if (inner.startsWith(u'\''))
        inner.remove(0, 1);
    if (inner.endsWith(u'\''))
        inner.chop(1);
    return quotedExpression(inner);
}

bool IsReportIdList(const QString &text)
{
    // "1, -2,3" matches, while "1,,2" and "1," do not, because a number must follow each comma.
    static const QRegularExpression list(QStringLiteral("^\\s*-?\\d+\\s*(,\\s*-?\\d+\\s*)*$"));
    return list.match(text).hasMatch();
}

QString CheckReportParam(const QString &name, const QString &value)
{
    const QString key = name.trimmed().toLower();
    const bool idList = key == u"assignment_id" || key.endsWith(u"_ids") || key == u"items";
    // An empty id list passes, but an empty predicate still goes to IsReportPredicate below.
    if (idList && !value.isEmpty() && !IsReportIdList(value))
        return QStringLiteral("The report parameter \"%1\" must be a list of numbers separated by commas; "
                              "the report was not run.")
            .arg(name);
    if (key == u"predicate" && !IsReportPredicate(value))
        return QStringLiteral("The report parameter \"%1\" is not one of the vendor selections the report "
                              "accepts; the report was not run.")
            .arg(name);
    return QString();
}
