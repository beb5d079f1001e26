#include "app/statementgate.h"

#include "app/pgparser.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

namespace {

// Statements a client may send, by their parse-tree node; any other statement node anywhere in
// the tree is refused.
const QSet<QString> kDataStatements = {
    QStringLiteral("SelectStmt"), QStringLiteral("InsertStmt"), QStringLiteral("UpdateStmt"),
    QStringLiteral("DeleteStmt"), QStringLiteral("MergeStmt"),  QStringLiteral("CallStmt"),
};

// Schemas of the built-in functions: PostgreSQL's and orafce's (public holds orafce's and the
// extensions' functions). orafce's packages (dbms_sql runs any text, dbms_pipe and dbms_alert
// signal other sessions, utl_file reaches files) are in schemas of their own and never pass.
const QSet<QString> kBuiltinSchemas = {QStringLiteral("oracle"), QStringLiteral("pg_catalog"), QStringLiteral("public")};
const QString kOwnerSchema = QStringLiteral("quendrix");

struct Allowed
{
    QMutex mutex;
    SessionFunctions functions;
    bool set = false;
};

Allowed &allowed()
{
    static Allowed instance;
    return instance;
}

// Relations no client text may name: updating the settings view changes settings.
const QSet<QString> kRefusedRelations = {QStringLiteral("pg_settings")};

// How a refused statement node is named to the client.
QString statementKind(const QString &node)
{
    static const QHash<QString, QString> kNames = {
        {QStringLiteral("VariableSetStmt"), QStringLiteral("SET")},
        {QStringLiteral("VariableShowStmt"), QStringLiteral("SHOW")},
        {QStringLiteral("TransactionStmt"), QStringLiteral("transaction control")},
        {QStringLiteral("CreateStmt"), QStringLiteral("CREATE TABLE")},
        {QStringLiteral("CreateTableAsStmt"), QStringLiteral("CREATE TABLE AS")},
        {QStringLiteral("DropStmt"), QStringLiteral("DROP")},
        {QStringLiteral("DoStmt"), QStringLiteral("DO")},
    };
    if (const auto known = kNames.constFind(node); known != kNames.cend())
        return *known;
    // AlterRoleSetStmt -> ALTER ROLE SET
    QString words;
    const QString stem = node.endsWith(QLatin1String("Stmt")) ? node.chopped(4) : node;
    for (const QChar c : stem) {
        if (c.isUpper() && !words.isEmpty())
            words += QLatin1Char(' ');
        words += c.toUpper();
    }
    return words;
}

QString refusedStatement(const QString &kind)
{
    return QStringLiteral("Only data statements may be sent: \"%1\" is not allowed").arg(kind);
}

QString refusedName(const QString &name)
{
    return QStringLiteral("%1 may not be used in a client's statement").arg(name);
}

QString functionRefusal(const QStringList &parts)
{
    if (parts.isEmpty())
        return refusedName(QStringLiteral("An unnamed function"));
    const QString name = parts.constLast().toLower();
    const QString shown = parts.join(QLatin1Char('.'));
    Allowed &list = allowed();
    const QMutexLocker lock(&list.mutex);
    bool known = false;
    if (parts.size() == 1) {
        known = list.functions.builtins.contains(name) || list.functions.own.contains(name);
    } else if (parts.size() == 2) {
        const QString schema = parts.constFirst().toLower();
        known = kBuiltinSchemas.contains(schema) ? list.functions.builtins.contains(name)
                                                 : list.functions.own.contains(schema + QLatin1Char('.') + name);
    }
    return known ? QString() : refusedName(shown);
}

// Reads the parser's JSON parse tree in one pass, without building it: nodes are objects of one
// member named after the node type (capitalised), fields are lower case, and the members that
// matter are "stmt" (the statement), "funcname" (a function named anywhere: a call, a CALL),
// "relname" (a relation) and "intoClause" (of a query).
class TreeReader
{
public:
    explicit TreeReader(const QByteArray &json)
        : m_at(json.constData())
        , m_end(json.constData() + json.size())
    {
    }

    // The refusal, or an empty string when the tree holds exactly one admitted statement (or none).
    QString read()
    {
        if (!value(QByteArrayView()) || !m_refusal.isEmpty())
            return m_refusal.isEmpty() ? QStringLiteral("The statement cannot be read") : m_refusal;
        if (m_statements > 1)
            return QStringLiteral("Only one statement may be sent at a time");
        return {};
    }

private:
    static constexpr int kMaxDepth = 2000;

    void skipBlanks()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\t' || *m_at == '\r'))
            ++m_at;
    }

    bool take(char c)
    {
        skipBlanks();
        if (m_at < m_end && *m_at == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool peek(char c)
    {
        skipBlanks();
        return m_at < m_end && *m_at == c;
    }

    // A JSON string, decoded (member names and most values have no escapes and are only viewed).
    bool string(QByteArrayView *out)
    {
        if (!take('"'))
            return false;
        const char *start = m_at;
        while (m_at < m_end && *m_at != '"' && *m_at != '\\')
            ++m_at;
        if (m_at < m_end && *m_at == '"') {
            *out = QByteArrayView(start, m_at - start);
            ++m_at;
            return true;
        }
        m_decoded = QByteArray(start, m_at - start);
        while (m_at < m_end && *m_at != '"') {
            if (*m_at != '\\') {
                m_decoded.append(*m_at++);
                continue;
            }
            if (++m_at >= m_end)
                return false;
            const char e = *m_at++;
            switch (e) {
            case 'b': m_decoded.append('\b'); break;
            case 'f': m_decoded.append('\f'); break;
            case 'n': m_decoded.append('\n'); break;
            case 'r': m_decoded.append('\r'); break;
            case 't': m_decoded.append('\t'); break;
            case 'u': {
                if (m_end - m_at < 4)
                    return false;
                bool ok = false;
                const uint code = QByteArray(m_at, 4).toUInt(&ok, 16);
                if (!ok)
                    return false;
                m_decoded.append(QString(QChar(char16_t(code))).toUtf8());
                m_at += 4;
                break;
            }
            default: m_decoded.append(e); break;
            }
        }
        if (m_at >= m_end)
            return false;
        ++m_at;
        *out = m_decoded;
        return true;
    }

    // Numbers, true, false, null.
    bool scalar()
    {
        const char *start = m_at;
        while (m_at < m_end && *m_at != ',' && *m_at != '}' && *m_at != ']' && *m_at != ' ' && *m_at != '\n')
            ++m_at;
        return m_at > start;
    }

    bool value(QByteArrayView key)
    {
        skipBlanks();
        if (m_at >= m_end)
            return false;
        if (*m_at == '{')
            return object(key);
        if (*m_at == '[')
            return array(key);
        if (*m_at == '"') {
            QByteArrayView text;
            if (!string(&text))
                return false;
            if (m_names && key == "sval")
                m_names->append(QString::fromUtf8(text));
            if (key == "relname" && kRefusedRelations.contains(QString::fromUtf8(text).toLower()))
                m_refusal = refusedName(QString::fromUtf8(text).toLower());
            return true;
        }
        return scalar();
    }

    bool array(QByteArrayView key)
    {
        take('[');
        QStringList names;
        QStringList *outer = m_names;
        if (key == "funcname")
            m_names = &names;
        bool ok = true;
        if (!take(']')) {
            do {
                ok = value(key) && m_refusal.isEmpty();
            } while (ok && take(','));
            ok = ok && take(']');
        }
        m_names = outer;
        if (ok && key == "funcname")
            m_refusal = functionRefusal(names);
        return ok;
    }

    bool object(QByteArrayView key)
    {
        take('{');
        if (++m_depth > kMaxDepth) {
            m_refusal = QStringLiteral("The statement is nested too deeply");
            return false;
        }
        bool first = true;
        if (!take('}')) {
            do {
                QByteArrayView member;
                if (!string(&member) || !take(':'))
                    return false;
                // A node type (capitalised) that is a statement: the statement itself, or one
                // within it; only data statements pass.
                const bool statement = !member.isEmpty() && member.at(0) >= 'A' && member.at(0) <= 'Z'
                    && member.endsWith("Stmt");
                if (first && key == "stmt")
                    ++m_statements;
                if ((first && key == "stmt") || statement) {
                    const QString name = QString::fromLatin1(member);
                    if (!kDataStatements.contains(name)) {
                        m_refusal = refusedStatement(statementKind(name));
                        return true;
                    }
                }
                first = false;
                if (member == "intoClause" && key == "SelectStmt") {
                    m_refusal = refusedStatement(QStringLiteral("SELECT INTO"));
                    return true;
                }
                if (!value(member) || !m_refusal.isEmpty())
                    return m_refusal.isEmpty() ? false : true;
            } while (take(','));
            if (!take('}'))
                return false;
        }
        --m_depth;
        return true;
    }

    const char *m_at;
    const char *m_end;
    QString m_refusal;
    QByteArray m_decoded;
    QStringList *m_names = nullptr;
    int m_statements = 0;
    int m_depth = 0;
};

} // namespace

QString statementRefusal(QStringView sql)
{
    const QByteArray text = sql.toUtf8();
    if (text.contains('\0'))
        return QStringLiteral("The statement holds a NUL character");
    QString error;
    const QByteArray json = PgParser::parseToJson(text, &error);
    if (!error.isEmpty())
        return error;
    return TreeReader(json).read();
}

namespace {

// Verdicts of recent texts, bounded by the characters kept (the text and its rewritten form);
// longer texts are not kept. They hold for one list of allowed functions.
constexpr qsizetype kCacheChars = 4 * 1024 * 1024;
constexpr qsizetype kLongestKept = 64 * 1024;
QMutex verdictMutex;
QCache<QString, GatedStatement> verdicts(kCacheChars);

} // namespace

void setSessionFunctions(const SessionFunctions &functions)
{
    {
        Allowed &list = allowed();
        const QMutexLocker lock(&list.mutex);
        list.functions = functions;
        list.set = true;
    }
    const QMutexLocker lock(&verdictMutex);
    verdicts.clear();
}

bool sessionFunctionsSet()
{
    Allowed &list = allowed();
    const QMutexLocker lock(&list.mutex);
    return list.set;
}

QString sessionFunctionsSql()
{
    return QStringLiteral(
        "SELECT 'b', b.name FROM quendrix.app_session_builtin b "
        "UNION SELECT 'o', n.nspname || '.' || p.proname "
        "FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
        "WHERE (n.nspname = 'quendrix' OR n.nspname LIKE 'pkg\\_%') "
        "AND (pg_catalog.has_function_privilege($1, p.oid, 'EXECUTE') "
        "OR pg_catalog.has_function_privilege($2, p.oid, 'EXECUTE'))");
}

void addSessionFunction(SessionFunctions &functions, QStringView kind, const QString &name)
{
    const QString lower = name.toLower();
    if (kind == u"b") {
        functions.builtins.insert(lower);
        return;
    }
    functions.own.insert(lower);
    if (lower.startsWith(kOwnerSchema + QLatin1Char('.')))
        functions.own.insert(lower.mid(kOwnerSchema.size() + 1));
}

GatedStatement gateClientStatement(QStringView sql)
{
    const QString key = sql.toString();
    {
        const QMutexLocker lock(&verdictMutex);
        if (const GatedStatement *known = verdicts.object(key))
            return *known;
    }
    GatedStatement gated;
    gated.positional = toPositionalParameters(sql);
    gated.refusal = statementRefusal(gated.positional.sql);
    if (key.size() <= kLongestKept) {
        const QMutexLocker lock(&verdictMutex);
        verdicts.insert(key, new GatedStatement(gated), key.size() + gated.positional.sql.size());
    }
    return gated;
}
