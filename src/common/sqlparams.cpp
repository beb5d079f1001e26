#include "sqlparams.h"

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Skips a dollar-quoted body starting at i ("$tag$ ... $tag$"); returns the position after it,
// or i when the text at i does not open one.
qsizetype skipDollarQuote(QStringView sql, qsizetype i)
{
    qsizetype j = i + 1;
    while (j < sql.size() && (isIdentPart(sql[j]) && sql[j] != QLatin1Char('$')))
        ++j;
    if (j >= sql.size() || sql[j] != QLatin1Char('$'))
        return i;
    if (j > i + 1 && sql[i + 1].isDigit())
        return i; // $1 is a positional parameter, not a quote
    const QStringView tag = sql.mid(i, j - i + 1);
    const qsizetype end = sql.indexOf(tag, j + 1);
    return end < 0 ? sql.size() : end + tag.size();
}

} // namespace

QList<SqlParamRef> FindSqlParams(QStringView sql)
{
    QList<SqlParamRef> refs;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays inside.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('$')) {
            const qsizetype after = skipDollarQuote(sql, i);
            i = after > i ? after : i + 1;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) {
                i += 2;
                continue;
            }
            if (i > 0 && sql[i - 1] == QLatin1Char(':')) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            if (j < n && isIdentStart(sql[j])) {
                while (j < n && isIdentPart(sql[j]))
                    ++j;
                refs.append({i, j - i, sql.mid(i + 1, j - i - 1).toString()});
            }
            i = j;
        } else {
            ++i;
        }
    }
    return refs;
}

QStringList SqlParamNames(QStringView sql)
{
    QStringList names;
    for (const SqlParamRef &ref : FindSqlParams(sql)) {
        if (!names.contains(ref.name, Qt::CaseInsensitive))
            names << ref.name;
    }
    return names;
}

QString ReplaceSqlParams(QStringView sql, const std::function<QString(const SqlParamRef &)> &replacement)
{
    QString out;
    out.reserve(sql.size());
    qsizetype pos = 0;
    for (const SqlParamRef &ref : FindSqlParams(sql)) {
        out += sql.mid(pos, ref.position - pos);
        out += replacement(ref);
        pos = ref.position + ref.length;
    }
    out += sql.mid(pos);
    return out;
}
