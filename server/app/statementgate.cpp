#include "statementgate.h"

#include <QStringList>

namespace {

// The words a client's statement may start with.
const QStringList kDataStatements = {
    QStringLiteral("select"), QStringLiteral("with"),   QStringLiteral("insert"), QStringLiteral("update"),
    QStringLiteral("delete"), QStringLiteral("merge"),  QStringLiteral("values"), QStringLiteral("table"),
    QStringLiteral("call"),
};

// Names no client text may use, whatever their schema: set_config and the pg_settings view
// (whose update calls it) change the session's settings.
const QStringList kRefusedNames = {QStringLiteral("set_config"), QStringLiteral("pg_settings")};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The identifiers of the text in order (unquoted ones in lower case, quoted ones as written),
// past comments, string literals and dollar-quoted bodies; false when one of those is not
// closed.
bool identifiers(QStringView sql, QStringList *words)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            // Block comments nest.
            int depth = 0;
            do {
                if (i + 1 < n && sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (i + 1 < n && sql[i] == QLatin1Char('*') && sql[i + 1] == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    ++i;
                }
            } while (depth > 0 && i < n);
            if (depth > 0)
                return false;
        } else if (c == QLatin1Char('\'')) {
            // E'..' strings take backslash escapes; a doubled quote is a quote either way.
            // Only an "e" that stands alone is the prefix: in name'..' the quote opens a plain string.
            const bool escapes = i > 0 && (sql[i - 1] == QLatin1Char('e') || sql[i - 1] == QLatin1Char('E'))
                                 && (i < 2 || !isWordChar(sql[i - 2]));
            ++i;
            bool closed = false;
            while (i < n) {
                if (escapes && sql[i] == QLatin1Char('\\')) {
                    i += 2;
                } else if (sql[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) {
                        i += 2;
                    } else {
                        ++i;
                        closed = true;
                        break;
                    }
                } else {
                    ++i;
                }
            }
            if (!closed)
                return false;
        } else if (c == QLatin1Char('"')) {
            // U&"..." spells a name in escapes that could hide a refused one.
            if (i > 0 && sql[i - 1] == QLatin1Char('&'))
                return false;
            QString word;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql[i] == QLatin1Char('"')) {
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word += sql[i++];
            }
            if (!closed)
                return false;
            words->append(word);
        } else if (c == QLatin1Char('$') && !(i > 0 && isWordChar(sql[i - 1]))) {
            // $tag$ ... $tag$, or a $1 parameter.
            qsizetype end = i + 1;
            while (end < n && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
                ++end;
            if (end < n && sql[end] == QLatin1Char('$') && !(end > i + 1 && sql[i + 1].isDigit())) {
                const QStringView tag = sql.mid(i, end - i + 1);
                const qsizetype close = sql.indexOf(tag, end + 1);
                if (close < 0)
                    return false;
                i = close + tag.size();
            } else {
                i = end;
            }
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            words->append(sql.mid(start, i - start).toString().toLower());
        } else {
            ++i;
        }
    }
    return true;
}

} // namespace

QString statementRefusal(QStringView sql)
{
    QStringList words;
    if (!identifiers(sql, &words))
        return QStringLiteral("The statement has an unclosed quote or comment, or a name in escapes");
    if (words.isEmpty())
        return {};
    // The first identifier is the statement's own word; a leading "(" of a query is passed over.
    if (!kDataStatements.contains(words.constFirst()))
        return QStringLiteral("Only data statements may be sent: \"%1\" is not allowed").arg(words.constFirst().toUpper().left(40));
    for (const QString &word : std::as_const(words)) {
        if (kRefusedNames.contains(word))
            return QStringLiteral("%1 may not be used in a client's statement").arg(word);
    }
    return {};
}
