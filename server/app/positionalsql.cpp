#include "app/positionalsql.h"

#include "app/pgparser.h"

PositionalSql toPositionalParameters(QStringView sql)
{
    PositionalSql out;
    if (!sql.contains(QLatin1Char(':'))) {
        out.sql = sql.toString();
        return out;
    }
    const QByteArray text = sql.toUtf8();
    const std::optional<QList<PgParser::Token>> tokens = PgParser::scan(text);
    if (!tokens) {
        // Unreadable to the database as well: the statement gate refuses it with the reason.
        out.sql = sql.toString();
        return out;
    }
    // A placeholder is a ":" token followed at once by a word (a name or a keyword, not a
    // quoted name); "::" and ":=" are tokens of their own and never match.
    QByteArray rewritten;
    rewritten.reserve(text.size());
    int copied = 0;
    for (qsizetype i = 0; i + 1 < tokens->size(); ++i) {
        const PgParser::Token &colon = tokens->at(i);
        const PgParser::Token &word = tokens->at(i + 1);
        if (colon.kind != ':' || word.start != colon.end || text.at(word.start) == '"'
            || (word.kind != PgParser::kIdentifier && !word.keyword))
            continue;
        const QString name = QString::fromUtf8(text.constData() + word.start, word.end - word.start);
        qsizetype slot = -1;
        for (qsizetype k = 0; k < out.names.size() && slot < 0; ++k) {
            if (out.names.at(k).compare(name, Qt::CaseInsensitive) == 0)
                slot = k;
        }
        if (slot < 0) {
            out.names.append(name);
            slot = out.names.size() - 1;
        }
        rewritten.append(text.constData() + copied, colon.start - copied);
        rewritten.append('$').append(QByteArray::number(slot + 1));
        copied = word.end;
        ++i;
    }
    rewritten.append(text.constData() + copied, text.size() - copied);
    out.sql = QString::fromUtf8(rewritten);
    return out;
}
