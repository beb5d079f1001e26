#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// PostgreSQL's own lexer and grammar (the server's version), for reading client texts exactly as
// the database will. Both take the text as UTF-8 and assume standard_conforming_strings = on,
// which every session connection sets.
namespace PgParser {

// One token of the text: its byte range, its kind (the grammar's token number: a character
// stands for itself, IDENT is kIdentifier) and whether it is a keyword.
struct Token
{
    int start = 0;
    int end = 0;
    int kind = 0;
    bool keyword = false;
};
constexpr int kIdentifier = 258;

// The tokens in order (comments and blanks are not tokens); nothing when the text cannot be
// scanned (an unclosed quote or comment).
std::optional<QList<Token>> scan(const QByteArray &utf8);

// The parse tree as JSON ({"stmts": [{"stmt": {"SelectStmt": {...}}}, ...]}), or the grammar's
// error message in *error.
QByteArray parseToJson(const QByteArray &utf8, QString *error);

} // namespace PgParser
