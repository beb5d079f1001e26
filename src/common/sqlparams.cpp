/*
 * Finds :name parameters in SQL text by one scan from left to right that jumps over quoted text,
 * comments and dollar-quoted bodies, where a colon means nothing. FindSqlParams does the scan, and
 * the name list and the replacement are both built on its result, so they agree on what a
 * parameter is. The transaction check stands apart: it reads only the leading words of the text.
 * The helpers that look for an end return a position one past it, or the text's size when the
 * construct is never closed.
 */
#include "common/sqlparams.h"

namespace {

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The end (one past) of a quoted run starting at a quote character; a doubled quote stays
// inside, and in escape strings (E'...') so does a backslash with the character after it.
qsizetype quotedEnd(QStringView sql, qsizetype start, bool backslashEscapes)
{
    const QChar quote = sql.at(start);
    qsizetype i = start + 1;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (backslashEscapes && c == QLatin1Char('\\')) {
            // This may step beyond the text after a trailing backslash; the loop then ends and the
            // size is returned instead of i.
            i += 2;
        } else if (c == quote) {
            if (i + 1 < sql.size() && sql.at(i + 1) == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    return sql.size();
}

// The end of a block comment, which nests in PostgreSQL.
qsizetype blockCommentEnd(QStringView sql, qsizetype start)
{
    int depth = 0;
    qsizetype i = start;
    while (i + 1 < sql.size()) {
        if (sql.at(i) == QLatin1Char('/') && sql.at(i + 1) == QLatin1Char('*')) {
            ++depth;
            i += 2;
        } else if (sql.at(i) == QLatin1Char('*') && sql.at(i + 1) == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return sql.size();
}

// The end of a dollar-quoted body ($$...$$ or $tag$...$tag$) starting at a "$", or -1 when
// the "$" opens none (as in "$1").
qsizetype dollarQuotedEnd(QStringView sql, qsizetype start)
{
    qsizetype i = start + 1;
    if (i < sql.size() && isIdentStart(sql.at(i))) {
        while (i < sql.size() && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_')))
            ++i;
    }
    if (i >= sql.size() || sql.at(i) != QLatin1Char('$'))
        return -1;
    // The tag includes both dollar signs, so "$a$" is closed only by another "$a$" and a "$$" in
    // the body is passed over.
    const QStringView tag = sql.sliced(start, i - start + 1);
    const qsizetype close = sql.indexOf(tag, i + 1);
    return close < 0 ? sql.size() : close + tag.size();
}

// Skips blanks and comments from i; returns where the next word begins.
qsizetype skipBlanksAndComments(QStringView sql, qsizetype i)
{
    // Loops because blanks and comments can follow each other in any order.
    while (i < sql.size()) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (sql.sliced(i).startsWith(QLatin1String("--"))) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (sql.sliced(i).startsWith(QLatin1String("/*"))) {
            i = blockCommentEnd(sql, i);
        } else {
            break;
        }
    }
    return i;
}

// Reads letters only, so "BEGIN;" gives "BEGIN"; a digit or sign in front gives an empty word. The
// position moves past the word, which lets a second call read the next one.
QString wordAt(QStringView sql, qsizetype *pos)
{
    qsizetype i = skipBlanksAndComments(sql, *pos);
    const qsizetype start = i;
    while (i < sql.size() && sql.at(i).isLetter())
        ++i;
    *pos = i;
    return sql.sliced(start, i - start).toString().toUpper();
}

} // namespace

QList<SqlParamRef> FindSqlParams(QStringView sql)
{
    QList<SqlParamRef> refs;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // At the last character this is a null QChar, which matches none of the tests below.
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        const bool afterIdentifier = i > 0 && isIdentPart(sql.at(i - 1));
        if (c == QLatin1Char('\'')) {
            // E'...' (not the end of a longer word such as "TYPE'...") allows backslash escapes.
            const bool escapeString = i > 0 && (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e'))
                && !(i > 1 && isIdentPart(sql.at(i - 2)));
            i = quotedEnd(sql, i, escapeString);
        } else if (c == QLatin1Char('"')) {
            i = quotedEnd(sql, i, false);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i = blockCommentEnd(sql, i);
        } else if (c == QLatin1Char('$') && !afterIdentifier && dollarQuotedEnd(sql, i) >= 0) {
            i = dollarQuotedEnd(sql, i);
        } else if (c == QLatin1Char(':') && (next == QLatin1Char(':') || next == QLatin1Char('='))) {
            // Both characters are passed at once; otherwise the second colon of "a::int" would
            // start a parameter named "int".
            i += 2;
        } else if (c == QLatin1Char(':') && isIdentStart(next)) {
            qsizetype end = i + 1;
            while (end < n && isIdentPart(sql.at(end)))
                ++end;
            // Position and length include the colon, the name does not: "a = :id" gives position
            // 4, length 3 and "id".
            refs.append({i, end - i, sql.sliced(i + 1, end - i - 1).toString()});
            i = end;
        } else {
            ++i;
        }
    }
    return refs;
}

// Names come in order of first appearance; ":Id" and ":ID" are one name, kept in the spelling met
// first.
QStringList SqlParamNames(QStringView sql)
{
    QStringList names;
    for (const SqlParamRef &ref : FindSqlParams(sql)) {
        if (!names.contains(ref.name, Qt::CaseInsensitive))
            names << ref.name;
    }
    return names;
}

// The callback runs once per occurrence, from left to right, so a name used twice is asked for
// twice. Positions refer to the original text, which is why the result is built separately;
// inserted text is not scanned again.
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

bool isTransactionControl(QStringView sql)
{
    qsizetype pos = 0;
    const QString first = wordAt(sql, &pos);
    static const QStringList kWords = {QStringLiteral("BEGIN"),    QStringLiteral("START"),
                                       QStringLiteral("COMMIT"),   QStringLiteral("END"),
                                       QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),
                                       QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    if (kWords.contains(first))
        return true;
    // PREPARE alone also begins an ordinary prepared statement, so the second word decides:
    // "PREPARE TRANSACTION 'x'" is true, "PREPARE p AS ..." is false.
    return first == QLatin1String("PREPARE") && wordAt(sql, &pos) == QLatin1String("TRANSACTION");
}
